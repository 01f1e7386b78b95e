// Every kind of edit, made as the user makes it, recorded in the recovery journal, the program killed,
// and the journal replayed at the next start ("Да"): the book saved then is byte for byte the one that
// saving right after the edit writes. And a renaming still open when the window closes is saved.
#include "WindowFixture.h"

#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>

#include <functional>
#include <memory>

namespace {

using Edit = std::function<void(WindowFixture&)>;

QPoint centreOf(WindowFixture& f, int tree, int node) {
    return f.tree(tree)->visualRect(f.tree(tree)->articleModel()->indexOf(&f.node(tree, node))).center();
}

// A click on the node's row, as the user chooses an article.
void click(WindowFixture& f, int tree, int node) {
    QTest::mouseClick(f.tree(tree)->viewport(), Qt::LeftButton, {}, centreOf(f, tree, node));
}

void trigger(WindowFixture& f, const char* action) {
    f.w().findChild<QAction*>(QLatin1String(action))->trigger();
}

void press(WindowFixture& f, const QKeySequence& keys) {
    f.tree(0)->setFocus();
    QTest::keySequence(f.tree(0), keys);
}

// F2 on the selected node and a new caption typed; Enter confirms it unless told otherwise.
QLineEdit* typeCaption(WindowFixture& f, const QString& caption) {
    QTest::keyClick(f.tree(0), Qt::Key_F2);
    auto* editor = f.tree(0)->findChild<QLineEdit*>();
    if (!editor)
        return nullptr;
    editor->selectAll();
    QTest::keyClicks(editor, caption);
    return editor;
}

// The view's drop handler, reached without a running drag (which the platform owns).
struct ViewEvents : ArticleTreeView {
    static constexpr void (ArticleTreeView::*drop)(QDropEvent*) = &ViewEvents::dropEvent;
};

// The node dragged onto the middle of another one's row: it becomes that node's last child.
void drop(WindowFixture& f, int node, int onto) {
    click(f, 0, node);
    ArticleTreeModel* model = f.tree(0)->articleModel();
    const std::unique_ptr<QMimeData> data(model->mimeData({model->indexOf(&f.node(0, node))}));
    QDropEvent event(centreOf(f, 0, onto), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    (f.tree(0)->*ViewEvents::drop)(&event);
}

void addBelowSecond(WindowFixture& f) {
    click(f, 0, 5);
    trigger(f, "addBranchAction");
}

} // namespace

Q_DECLARE_METATYPE(Edit)

class RecoveredEditsTest : public QObject {
    Q_OBJECT

private slots:
    void everyKindOfEdit_replayedAfterAKill_savesTheSameBook_data() {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("add a branch") << Edit(addBelowSecond);
        QTest::newRow("add a subordinate branch") << Edit([](WindowFixture& f) {
            click(f, 0, 1);
            trigger(f, "addSubBranchAction");
        });
        QTest::newRow("delete a branch") << Edit([](WindowFixture& f) {
            click(f, 0, 3);
            f.prompts.answers.append(true);
            trigger(f, "deleteBranchAction");
        });
        QTest::newRow("move a branch") << Edit([](WindowFixture& f) { drop(f, 1, 5); });
        QTest::newRow("rename") << Edit([](WindowFixture& f) {
            click(f, 0, 3);
            QTest::keyClick(typeCaption(f, QStringLiteral("Renamed")), Qt::Key_Return);
            QCoreApplication::processEvents(); // Enter is taken from the event loop
        });
        QTest::newRow("commit the editor's text") << Edit([](WindowFixture& f) {
            click(f, 0, 3);
            f.editor()->setFocus();
            QTest::keyClicks(f.editor(), QStringLiteral("typed"));
            click(f, 0, 0);
        });
        QTest::newRow("undo") << Edit([](WindowFixture& f) {
            addBelowSecond(f);
            click(f, 0, 0);
            trigger(f, "addSubBranchAction");
            press(f, QKeySequence(Qt::CTRL | Qt::Key_Z));
        });
        QTest::newRow("redo") << Edit([](WindowFixture& f) {
            addBelowSecond(f);
            press(f, QKeySequence(Qt::CTRL | Qt::Key_Z));
            press(f, QKeySequence(Qt::CTRL | Qt::Key_Y));
        });
        // The link written to Вторая follows it when the move is undone.
        QTest::newRow("undo of a move a link follows") << Edit([](WindowFixture& f) {
            drop(f, 1, 5);
            click(f, 0, 0);
            f.editor()->setFocus();
            QTest::keyClicks(f.editor(), QStringLiteral("<a href=\"tree2\">link</a>"));
            click(f, 0, 1);
            drop(f, 1, 0);
            press(f, QKeySequence(Qt::CTRL | Qt::Key_Z));
        });
    }
    void everyKindOfEdit_replayedAfterAKill_savesTheSameBook() {
        QFETCH(Edit, edit);
        WindowFixture saved;
        saved.open();
        saved.editOn(0);
        edit(saved);
        saved.prompts.answers.append(true);
        QVERIFY(saved.w().close());
        const QByteArray expected = dataFile(saved);
        QVERIFY(expected != fixtureBytes());

        WindowFixture killed;
        killed.open();
        killed.editOn(0);
        edit(killed);
        killed.window.reset(); // no question, no save
        killed.prompts.questions.clear();
        killed.prompts.answers = {true};
        killed.openOnFolder();
        QCOMPARE(killed.prompts.questions.size(), 1);
        killed.prompts.answers = {true};
        QVERIFY(killed.w().close());
        QCOMPARE(killed.prompts.questions.last(), QStringLiteral("Сохранить изменения?"));
        QCOMPARE(dataFile(killed), expected);
        QVERIFY(killed.prompts.errors.isEmpty());
    }

    // As when the renaming is confirmed with Enter: the question comes and the new caption is saved.
    void renamingOpenAtClose_isAskedAboutAndSaved() {
        WindowFixture f;
        f.open();
        f.editOn(0);
        click(f, 0, 5);
        QVERIFY(typeCaption(f, QStringLiteral("Renamed")));
        f.prompts.answers = {true};
        QVERIFY(f.w().close());
        QCOMPARE(f.prompts.questions, QStringList{QStringLiteral("Сохранить изменения?")});
        QVERIFY(dataFile(f).contains("<Caption>Renamed</Caption>"));
    }

    // A change undone back to the book as read or last saved leaves nothing to save or recover.
    void changeUndoneToTheSavedBook_closesWithoutAQuestion() {
        for (const bool savedBetween : {false, true}) {
            WindowFixture f;
            f.open();
            f.editOn(0);
            if (savedBetween) {
                addBelowSecond(f);
                f.prompts.answers = {true};
                QVERIFY(f.w().close());
                f.openOnFolder();
                f.editOn(0);
            }
            const QByteArray before = dataFile(f);
            f.prompts.questions.clear();
            addBelowSecond(f);
            press(f, QKeySequence(Qt::CTRL | Qt::Key_Z));
            QVERIFY(f.w().close());
            QVERIFY2(f.prompts.questions.isEmpty(), qPrintable(f.prompts.questions.join(u'|')));
            QCOMPARE(dataFile(f), before);
            // Nothing is offered back at the next start either.
            QVERIFY(!QFile::exists(QDir(f.dir.path()).filePath(QStringLiteral("Morlenka.dat.journal"))));
        }
    }

private:
    static QByteArray fixtureBytes() {
        WindowFixture f;
        writeDataFile(f.dir, kFixtureBook);
        return dataFile(f);
    }
    static QByteArray dataFile(WindowFixture& f) {
        QFile file(QDir(f.dir.path()).filePath(QStringLiteral("Morlenka.dat")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

QTEST_MAIN(RecoveredEditsTest)
#include "RecoveredEditsTest.moc"
