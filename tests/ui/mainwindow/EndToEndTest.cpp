// A working session on the sample book: reshape both trees, edit articles, close with Yes, and read
// the written file back as the next start would.
#include "WindowFixture.h"
#include "article/EditorToolbar.h"

#include "zelmara/data/DataFileLocation.h"

#include <QFile>
#include <QLineEdit>
#include <QToolButton>

namespace {

// A tree as the window holds it: one line per node, indented by level, with its caption and text.
QString dump(const QAbstractItemModel& model, const QModelIndex& parent = {}, int level = 0) {
    QString out;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        out += QString(level * 2, QLatin1Char(' ')) + index.data().toString() + QStringLiteral(" | ") +
               textOf(ArticleTreeModel::nodeOf(index)) + QLatin1Char('\n');
        out += dump(model, index, level + 1);
    }
    return out;
}

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    void sessionOnSampleBook_writtenFileReadsBackAsTheWindowShowedIt() {
        const QString book = QDir(f_->dir.path()).filePath(QStringLiteral("Morlenka.dat"));
        QVERIFY(QFile::copy(QStringLiteral(ZELMARA_SAMPLE_BOOK), book));
        QVERIFY(QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner));
        f_->openOnFolder();
        QVERIFY(f_->prompts.errors.isEmpty());
        QVERIFY(f_->nodes(0).count() > 10 && f_->nodes(1).count() > 5);
        w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w()));

        // First subject: a new branch after the first root, renamed in place and given a text.
        f_->editOn(0);
        f_->select(0, 0);
        f_->addBranch();
        f_->rename(QStringLiteral("Заметки редактора"));
        f_->editor()->setFocus();
        f_->typeAtEnd(QStringLiteral("<p>Первая <b>заметка</b></p>\r\n"));
        // A branch below the node at index 1, then the node at index 2 dropped onto the new root.
        f_->select(0, 1);
        f_->addSubBranch();
        f_->typeAtEnd(QStringLiteral("Вложенная статья"));
        f_->select(0, 2);
        ArticleTreeView* tree = f_->tree(0);
        const QModelIndex notes = tree->articleModel()->indexOf(f_->nodes(0).root(1));
        tree->scrollTo(notes);
        f_->drop(tree->visualRect(notes).center());
        QCOMPARE(f_->nodes(0).root(1)->childCount(), 1);
        // An article rewritten, with a character the code page lacks; the last node deleted.
        f_->select(0, 3);
        f_->editor()->selectAll();
        f_->editor()->replaceSelection(QStringLiteral("Переписано: «кавычки», знак 中"));
        f_->select(0, f_->nodes(0).count() - 1);
        f_->deleteBranch();

        // Second subject: a node with children deleted, a text edited with the markup buttons.
        f_->showTab(1);
        ArticleNode* withChildren = nullptr;
        for (int i = f_->nodes(1).count() - 1; i > 0 && !withChildren; --i)
            if (f_->node(1, i).hasChildren())
                withChildren = &f_->node(1, i);
        QVERIFY(withChildren);
        f_->tree(1)->selectNode(*withChildren);
        f_->deleteBranch();
        f_->select(1, 1);
        f_->editor()->selectAll();
        f_->editor()->replaceSelection(QStringLiteral("текст"));
        f_->editor()->selectAll();
        QTest::mouseClick(f_->child<QToolButton>("boldButton"), Qt::LeftButton);
        f_->showTab(0);
        f_->typeAtEnd(QStringLiteral(" и ещё")); // left in the editor: the save commits it
        f_->prompts.answers = {true};

        QVERIFY(w().close());
        QCOMPARE(f_->prompts.questions.last(), QStringLiteral("Сохранить изменения?"));
        QVERIFY(f_->prompts.errors.isEmpty());
        // The closed window still holds its trees, the pending edit committed by the save.
        const QString shownFirst = dump(*f_->tree(0)->articleModel());
        const QString shownSecond = dump(*f_->tree(1)->articleModel());

        zelmara::ArticleTree first;
        zelmara::ArticleTree second;
        QVERIFY(zelmara::loadBookFromFolder(folderPath(f_->dir), first, second));
        const QString readFirst = dump(ArticleTreeModel(first));
        const QString readSecond = dump(ArticleTreeModel(second));
        QCOMPARE(readFirst, shownFirst);
        QCOMPARE(readSecond, shownSecond);
        QVERIFY(readFirst.contains(QStringLiteral(" и ещё\n")));
        QVERIFY(readFirst.contains(QStringLiteral("Заметки редактора | <p>Первая <b>заметка</b></p>")));
        QVERIFY(readFirst.contains(QStringLiteral("Переписано: «кавычки», знак &#20013;")));
        QVERIFY(readSecond.contains(QStringLiteral("<b>текст</b>")));
    }

private:
    using ArticleNode = zelmara::ArticleNode;
    MainWindow& w() { return f_->w(); }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(EndToEndTest)
#include "EndToEndTest.moc"
