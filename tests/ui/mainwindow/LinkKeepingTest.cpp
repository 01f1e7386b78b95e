// Links that keep their target in the window: the delete question names the articles linking into the
// branch, those links lead to the parent afterwards, the list of the articles linking to one, and the
// article on display showing its rewritten links.
#include "LinkedBook.h"
#include "WindowFixture.h"
#include "editing/LinkedArticlesDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using zelmara::ArticleNode;

class LinkKeepingTest : public QObject {
    Q_OBJECT

private slots:
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    void deleteQuestion_namesTheArticlesLinkingIntoTheBranch_andTheLinksFollow_data() {
        QTest::addColumn<int>("tree");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("linking");      // caption of an article linking into the branch
        QTest::addColumn<QString>("linkingAfter"); // its text after the delete
        // Дочь (1) holds Внучка (2). Первая links to Внучка and Младший to Дочь, both from outside
        // the branch. Because Дочь has a parent, Младший's "tree1" becomes "tree0", which is
        // Первая.
        QTest::newRow("a branch with a parent")
            << 0 << 1
            << QStringLiteral("Удалить \"Дочь\" и все вложенные ветви?\nНа эту ветвь ссылаются 2 статьи: "
                              "\"Первая\", \"Младший\" — ссылки будут вести на \"Первая\".")
            << QStringLiteral("Младший") << QStringLiteral("<a href=\"tree0\">К дочери</a>");
        // Вторая (5) has no parent, so Первая's link to it loses its tag. The link to Внучка keeps
        // "tree2", since nothing before Внучка moved.
        QTest::newRow("a top-level branch")
            << 0 << 5
            << QStringLiteral("Удалить \"Вторая\"?\nНа эту ветвь ссылается 1 статья: \"Первая\" — ссылки "
                              "станут простым текстом.")
            << QStringLiteral("Первая") << QStringLiteral("<p>См. <a href=\"tree2\">внучку</a> и вторую</p>");
        // Сын (3) holds Младший (4). Дочь links to Младший and Вторая to Сын, so both count and
        // both links end on "tree0". Младший's own link to Дочь comes from inside the branch.
        QTest::newRow("links from inside the branch do not count")
            << 0 << 3
            << QStringLiteral("Удалить \"Сын\" и все вложенные ветви?\nНа эту ветвь ссылаются 2 статьи: "
                              "\"Дочь\", \"Вторая\" — ссылки будут вести на \"Первая\".")
            << QStringLiteral("Вторая")
            << QStringLiteral("<a href=\"tree0\">к первой</a> и <a href=\"tree0\">к сыну</a>");
        // Nobody links to Раздел А. The question is just the caption, without the part about
        // nested branches, because Раздел А has no children.
        QTest::newRow("nobody links there") << 1 << 1 << QStringLiteral("Удалить \"Раздел А\"?")
                                            << QStringLiteral("Раздел Б") << QStringLiteral("Текст Б");
    }
    void deleteQuestion_namesTheArticlesLinkingIntoTheBranch_andTheLinksFollow() {
        QFETCH(int, tree);
        QFETCH(int, selected);
        QFETCH(QString, question);
        QFETCH(QString, linking);
        QFETCH(QString, linkingAfter);
        f_->open(kLinkedBook);
        f_->editOn(tree);
        f_->select(tree, selected);
        f_->deleteBranch();
        QCOMPARE(f_->prompts.questions, QStringList{question});
        // The article is looked up by caption because the delete has shifted indices.
        QCOMPARE(textOf(nodeCaptioned(tree, linking)), linkingAfter);
    }

    void addedNode_shiftsTheLinksAfterIt() {
        f_->open(kLinkedBook);
        f_->editOn(0);
        // After Дочь's branch: the new node comes at 3, and Сын, Младший and Вторая move on by one.
        f_->select(0, 1);
        f_->addBranch();
        // Младший moved from 4 to 5, so Дочь's link follows it.
        QCOMPARE(textOf(nodeCaptioned(0, QStringLiteral("Дочь"))),
                 QStringLiteral("Текст дочери, <a href=\"tree5\">младший</a>"));
        // Вторая moved from 5 to 6. Its link to Сын goes from 3 to 4, and the link to Первая at 0
        // stays.
        f_->select(0, 6);
        QCOMPARE(f_->selectedCaption(0), QStringLiteral("Вторая"));
        QCOMPARE(f_->editor()->articleText(),
                 QStringLiteral("<a href=\"tree0\">к первой</a> и <a href=\"tree4\">к сыну</a>"));
    }

    void draggedArticle_itsTypedLinksAreStoredBeforeTheMove_andRewrittenWithTheOthers() {
        f_->open(kLinkedBook);
        f_->editOn(0);
        ArticleTreeView* tree = f_->tree(0);
        f_->select(0, 3); // Сын, dragged below the last node: Вторая moves from 5 to 3
        // The link is typed but not yet stored when the drag begins.
        f_->typeAtEnd(QStringLiteral(" <a href=\"tree5\">вторая</a>"));
        f_->drop(belowLastRow(tree));
        // The new order is Первая 0, Дочь 1, Внучка 2, Вторая 3, Сын 4, Младший 5. The typed
        // "tree5" becomes "tree3", and Вторая's "tree3" becomes "tree4".
        QCOMPARE(f_->shape(0), QStringLiteral("Первая(Дочь(Внучка)) Вторая Сын(Младший)"));
        QCOMPARE(textOf(nodeCaptioned(0, QStringLiteral("Сын"))),
                 QStringLiteral("<a href=\"tree3\">вторая</a>"));
        QCOMPARE(f_->editor()->articleText(), QStringLiteral("<a href=\"tree3\">вторая</a>"));
        QCOMPARE(textOf(nodeCaptioned(0, QStringLiteral("Вторая"))),
                 QStringLiteral("<a href=\"tree0\">к первой</a> и <a href=\"tree4\">к сыну</a>"));
    }

    void linkedArticles_listsPathAndSnippet_andChoosingOneShowsIt() {
        f_->open(kLinkedBook);
        ArticleTreeView* tree = f_->tree(0);
        f_->select(0, 0); // Первая: Вторая links to it
        f_->choose("linkedArticlesAction");
        auto* dialog = f_->child<LinkedArticlesDialog>("linkedArticlesDialog");
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Ссылки на статью \"Первая\""));
        auto* list = childNamed<QTreeWidget>(dialog, "linkedArticles");
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Вторая"));
        // The snippet is the article's text without markup, with the text of the link to this
        // article set in «».
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("«к первой» и к сыну"));

        // Activating the row selects Вторая and shows its page. QTRY_VERIFY polls, so the dialog
        // may disappear after the activation returns.
        emit list->itemActivated(list->topLevelItem(0), 0);
        QCOMPARE(captionOf(tree->selectedNode()), QStringLiteral("Вторая"));
        QVERIFY2(f_->page().contains(QStringLiteral("к первой")), qPrintable(f_->page()));
        QTRY_VERIFY(!w().findChild<LinkedArticlesDialog*>());
    }

    void linkedArticles_pathsFromTheRoot_inTreeOrder_typedLinksCount() {
        f_->open(kLinkedBook);
        ArticleTreeView* tree = f_->tree(0);
        // Дочь: Младший links to it; a second link, typed into Внучка and not yet stored, counts too.
        f_->editOn(0);
        f_->select(0, 2);
        f_->typeAtEnd(QStringLiteral(" <a href=\"tree1\">мать</a>"));
        // The typed link from Внучка points at "tree1", Дочь's row, which the context menu is
        // opened on.
        QVERIFY(chooseFromTreeMenu(tree, f_->rowOf(0, 1), "linkedArticlesAction"));
        auto* list = childNamed<QTreeWidget>(f_->child<LinkedArticlesDialog>("linkedArticlesDialog"),
                                             "linkedArticles");
        QCOMPARE(list->topLevelItemCount(), 2);
        // Rows come in tree order, Внучка (2) before Младший (4). Each path runs from the root
        // with " / " between captions, and the unstored typed text shows in the snippet.
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Первая / Дочь / Внучка"));
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("Текст внучки «мать»"));
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("Первая / Сын / Младший"));
    }

    void linkedArticles_noneLinking_saysSo() {
        f_->open(kLinkedBook);
        f_->showTab(1);
        // Row 1 of the second tree is Раздел А, which nothing links to.
        QVERIFY(chooseFromTreeMenu(f_->tree(1), f_->rowOf(1, 1), "linkedArticlesAction"));
        auto* dialog = f_->child<LinkedArticlesDialog>("linkedArticlesDialog");
        // isVisibleTo checks against the dialog, whether or not the dialog itself is on screen.
        QVERIFY(childNamed<QLabel>(dialog, "noLinkedArticles")->isVisibleTo(dialog));
        QVERIFY(!childNamed<QPushButton>(dialog, "showLinkedArticle")->isEnabled());
    }

    void linkedArticles_offeredByTheTreesMenusInBothModes_andByThePage() {
        f_->open(kLinkedBook);
        QAction* linked = f_->action("linkedArticlesAction");
        // The same action object sits in both the view-mode and the edit-mode tree menus. The page
        // has its own action.
        QVERIFY(f_->child<QMenu>("viewTreeMenu")->actions().contains(linked));
        QVERIFY(f_->treeMenu()->actions().contains(linked));
        QVERIFY(f_->browser()->actions().contains(f_->action("pageLinkedArticlesAction")));

        // The page's entry lists the links to the article on display: Вторая links to Первая.
        f_->select(0, 0);
        f_->action("pageLinkedArticlesAction")->trigger();
        auto* list = childNamed<QTreeWidget>(f_->child<LinkedArticlesDialog>("linkedArticlesDialog"),
                                             "linkedArticles");
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Вторая"));
    }

private:
    MainWindow& w() { return f_->w(); }
    // Walks the tree in pre-order and returns the first node with the caption, or nullptr.
    // Captions in kLinkedBook are unique within each tree.
    ArticleNode* nodeCaptioned(int tree, const QString& caption) {
        for (int i = 0; i < f_->nodes(tree).count(); ++i)
            if (captionOf(&f_->node(tree, i)) == caption)
                return &f_->node(tree, i);
        return nullptr;
    }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(LinkKeepingTest)
#include "LinkKeepingTest.moc"
