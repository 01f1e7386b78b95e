// Links in an article that are not article links, followed in the window: a local file is shown in
// the article panel until a node is chosen, and what cannot be opened is said in an error box.
#include "WindowFixture.h"

#include <QDir>

class OtherLinksTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        f_ = std::make_unique<WindowFixture>();
        QFile notes(QDir(f_->dir.path()).filePath(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write(QStringLiteral("Заметки к книге").toUtf8());
        notes.close();
        f_->open();
    }
    void cleanup() { f_.reset(); }

    void localFile_shownInPanel_choosingAnotherNodeBringsArticles() {
        zelmara::ArticleNode* current = f_->tree(0)->selectedNode();
        f_->browser()->followLink(QStringLiteral("notes.txt"));
        QCOMPARE(f_->page(), QStringLiteral("Заметки к книге"));
        QCOMPARE(f_->tree(0)->selectedNode(), current);
        QVERIFY(f_->prompts.errors.isEmpty());

        f_->select(0, 5);
        QVERIFY(f_->page().contains(QStringLiteral("Вторая статья")));
    }

    void localFile_clickingTheCurrentNodeBringsItsArticleBack() {
        const QString article = f_->page();
        f_->browser()->followLink(QStringLiteral("notes.txt"));
        ArticleTreeView* tree = f_->tree(0);
        const QRect row = tree->visualRect(tree->currentIndex());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(f_->page(), article);
    }

    void missingFile_errorBoxNamesTheAddress_pageStays() {
        const QString article = f_->page();
        f_->browser()->followLink(QStringLiteral("missing.txt"));
        QCOMPARE(f_->prompts.errors.size(), 1);
        QVERIFY2(f_->prompts.errors[0].contains(QStringLiteral("«missing.txt»")),
                 qPrintable(f_->prompts.errors[0]));
        QCOMPARE(f_->page(), article);
    }

private:
    MainWindow& w() { return f_->w(); }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(OtherLinksTest)
#include "OtherLinksTest.moc"
