// Reshaping both trees in edit mode: the context menu's commands and renaming in place.
#include "WindowFixture.h"
#include "article/ArticleBrowser.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>

using zelmara::ArticleNode;

class TreeEditingTest : public QObject {
    Q_OBJECT

private slots:
    // Each test and each data row starts from a new window and a new fixture book.
    void init() { f_ = std::make_unique<WindowFixture>(); }
    void cleanup() { f_.reset(); }

    // Первая is selected after opening, and the text typed into it is still uncommitted when the
    // right click lands on Вторая.
    void rightClick_selectsNodeFirst_commitsPendingEdit_menuActsOnIt() {
        f_->open();
        f_->editOn(0);
        f_->typeAtEnd(QStringLiteral(" дописано"));
        ArticleTreeView* tree = f_->tree(0);
        const ArticleNode& second = f_->node(0, 5);
        // The menu opens modally; close it as soon as it is up.
        connect(f_->treeMenu(), &QMenu::aboutToShow, f_->treeMenu(), [menu = f_->treeMenu()] {
            // The queued close runs once the menu's modal loop has started, so sending the event
            // returns instead of blocking.
            QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
        });
        // The spy proves that the menu really opened, exactly once.
        QSignalSpy shown(f_->treeMenu(), &QMenu::aboutToShow);

        const QPoint point = tree->visualRect(tree->articleModel()->indexOf(&second)).center();
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, point);
        // The platform follows a right click with a context menu event; QTest does not.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, point, tree->viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(tree->viewport(), &menuEvent);

        QCOMPARE(shown.count(), 1);
        QCOMPARE(tree->selectedNode(), &second);
        // The click selected Вторая before the menu appeared, so the editor shows Вторая's
        // article. The edit of Первая was committed after its stored markup.
        QCOMPARE(f_->editor()->articleText(), QStringLiteral("Вторая статья"));
        QCOMPARE(textOf(&f_->node(0, 0)), QStringLiteral("<p>Текст первой статьи</p> дописано"));
        QVERIFY(f_->action("deleteBranchAction")->isEnabled());
        QVERIFY(f_->action("addSubBranchAction")->isEnabled());
        // Answering no to the delete question leaves the tree as it was. The test only checks that
        // the question names the node chosen by the right click.
        f_->prompts.answers = {false};
        f_->action("deleteBranchAction")->trigger();
        QCOMPARE(f_->prompts.questions, QStringList{QStringLiteral("Удалить \"Вторая\"?")});
    }

    // With both trees empty, the menu offers no delete action and only adding is enabled. After
    // one branch is added, the menu works and every action is enabled.
    void popup_withoutNodes_offersOnlyAdding() {
        f_->open(QStringLiteral("<Morlenka></Morlenka><Dorv></Dorv>"));
        f_->editOn(0);
        QVERIFY(!chooseFromTreeMenu(f_->tree(0), "deleteBranchAction"));
        QVERIFY(f_->action("addBranchAction")->isEnabled());
        QVERIFY(!f_->action("addSubBranchAction")->isEnabled());
        QVERIFY(!f_->action("deleteBranchAction")->isEnabled());

        f_->addBranch();
        QCOMPARE(f_->shape(0), QStringLiteral("Новая ветвь"));
        QCOMPARE(f_->selectedCaption(0), QStringLiteral("Новая ветвь"));
        // A new branch has no text, so the page holds only its caption in upper case.
        QCOMPARE(f_->page(), QStringLiteral("НОВАЯ ВЕТВЬ"));
        QVERIFY(chooseFromTreeMenu(f_->tree(0), nullptr));
        QVERIFY(f_->action("deleteBranchAction")->isEnabled());
        QVERIFY(f_->action("addSubBranchAction")->isEnabled());
    }

    // With below false, the new branch is added as the next sibling of the selected node; with
    // below true, it is added as its last child. For example, Дочь (1) is collapsed, yet its new
    // child still goes after Внучка.
    void addBranch_putsNewNodeAfterOrBelowSelected_andShowsIt_data() {
        QTest::addColumn<int>("tree");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("below");
        QTest::addColumn<QString>("shape");
        QTest::newRow("after a middle child")
            << 0 << 1 << false << QStringLiteral("Первая(Дочь(Внучка) Новая ветвь Сын(Младший)) Вторая");
        QTest::newRow("after the last child")
            << 0 << 3 << false << QStringLiteral("Первая(Дочь(Внучка) Сын(Младший) Новая ветвь) Вторая");
        QTest::newRow("after the last root")
            << 0 << 5 << false << QStringLiteral("Первая(Дочь(Внучка) Сын(Младший)) Вторая Новая ветвь");
        QTest::newRow("below a collapsed node with children")
            << 0 << 1 << true << QStringLiteral("Первая(Дочь(Внучка Новая ветвь) Сын(Младший)) Вторая");
        QTest::newRow("below a leaf")
            << 0 << 5 << true << QStringLiteral("Первая(Дочь(Внучка) Сын(Младший)) Вторая(Новая ветвь)");
        QTest::newRow("second tree, after a child")
            << 1 << 1 << false << QStringLiteral("Дорв(Раздел А Новая ветвь Раздел Б)");
        // The root Дорв is selected here, so the new branch follows its existing children.
        QTest::newRow("second tree, below the root")
            << 1 << 0 << true << QStringLiteral("Дорв(Раздел А Раздел Б Новая ветвь)");
    }
    void addBranch_putsNewNodeAfterOrBelowSelected_andShowsIt() {
        QFETCH(int, tree);
        QFETCH(int, selected);
        QFETCH(bool, below);
        QFETCH(QString, shape);
        f_->open();
        f_->editOn(tree);
        f_->select(tree, selected);
        // An uncommitted edit on the selected node must be committed before the new node takes the
        // selection.
        f_->typeAtEnd(QStringLiteral("!"));

        below ? f_->addSubBranch() : f_->addBranch();

        QCOMPARE(f_->shape(tree), shape);
        ArticleNode* added = f_->tree(tree)->selectedNode();
        QCOMPARE(captionOf(added), QStringLiteral("Новая ветвь"));
        QVERIFY(textOf(added).isEmpty());
        QCOMPARE(f_->page(), QStringLiteral("НОВАЯ ВЕТВЬ"));
        // The new node is selected, so its empty article replaces the editor's text.
        QVERIFY(f_->editor()->articleText().isEmpty());
        QVERIFY(f_->closeAsksToSave(true));
        const auto saved = f_->savedBook();
        QCOMPARE(saved->shape(tree), shape);
        // In every row the new node comes after the selected one in preorder, so index `selected`
        // still names the originally selected node in the saved book.
        QVERIFY(saved->text(tree, selected).endsWith(QLatin1Char('!'))); // committed first
    }

    // The question adds the words about nested branches only for a node with children. The rows
    // show where the selection goes afterwards: to the next sibling (Дочь→Сын), else to the
    // previous sibling (Вторая→Первая, Раздел Б→Раздел А), else to the parent (Младший→Сын).
    void delete_asksWithCaption_andNestedBranchesWhenThereAreAny_data() {
        QTest::addColumn<int>("tree");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("shapeAfter");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("leaf root") << 0 << 5 << QStringLiteral("Удалить \"Вторая\"?")
                                   << QStringLiteral("Первая(Дочь(Внучка) Сын(Младший))")
                                   << QStringLiteral("Первая");
        QTest::newRow("with children")
            << 0 << 1 << QStringLiteral("Удалить \"Дочь\" и все вложенные ветви?")
            << QStringLiteral("Первая(Сын(Младший)) Вторая") << QStringLiteral("Сын");
        QTest::newRow("only child") << 0 << 4 << QStringLiteral("Удалить \"Младший\"?")
                                    << QStringLiteral("Первая(Дочь(Внучка) Сын) Вторая")
                                    << QStringLiteral("Сын");
        QTest::newRow("second tree") << 1 << 2 << QStringLiteral("Удалить \"Раздел Б\"?")
                                     << QStringLiteral("Дорв(Раздел А)") << QStringLiteral("Раздел А");
    }
    void delete_asksWithCaption_andNestedBranchesWhenThereAreAny() {
        QFETCH(int, tree);
        QFETCH(int, selected);
        QFETCH(QString, question);
        QFETCH(QString, shapeAfter);
        QFETCH(QString, shownAfter);
        f_->open();
        f_->editOn(tree);
        f_->select(tree, selected);

        f_->deleteBranch(true);
        QCOMPARE(f_->prompts.questions, QStringList{question});
        QCOMPARE(f_->shape(tree), shapeAfter);
        QCOMPARE(f_->selectedCaption(tree), shownAfter);
        QVERIFY(f_->page().startsWith(shownAfter.toUpper()));
        QCOMPARE(f_->editor()->articleText(), textOf(f_->tree(tree)->selectedNode()));
        QVERIFY(f_->closeAsksToSave(true));
        QCOMPARE(f_->savedBook()->shape(tree), shapeAfter);
    }

    void deleteRefused_changesNothing_data() {
        // The refusal test reuses the same rows and fetches only the columns it needs.
        delete_asksWithCaption_andNestedBranchesWhenThereAreAny_data();
    }
    void deleteRefused_changesNothing() {
        QFETCH(int, tree);
        QFETCH(int, selected);
        QFETCH(QString, question);
        f_->open();
        f_->editOn(tree);
        f_->select(tree, selected);
        const QString shapeBefore = f_->shape(tree);

        // Answering no must leave both the tree and the unsaved state untouched.
        f_->deleteBranch(false);
        QCOMPARE(f_->prompts.questions, QStringList{question});
        QCOMPARE(f_->shape(tree), shapeBefore);
        QVERIFY(!f_->closeAsksToSave());
    }

    void deleteCurrentWithUncommittedEdit_dropsTheEdit_nextPageNumbersNodesAfterTheDelete() {
        f_->open();
        f_->editOn(0);
        f_->select(0, 1); // Дочь, with Внучка below
        f_->typeAtEnd(QStringLiteral(" правка"));
        // The deleted node carried the uncommitted edit, so the edit must not reach any other
        // node.
        f_->deleteBranch();

        // Сын, which has no text, lists its child under the index it has now that Дочь is gone.
        QCOMPARE(f_->selectedCaption(0), QStringLiteral("Сын"));
        // Сын has no text, so its page lists its child. Младший was index 4 and is index 2 once
        // the three rows of Дочь and Внучка before it are reduced by two, so the link target is
        // tree2.
        QVERIFY2(f_->browser()->toHtml().contains(QStringLiteral("href=\"tree2\"")),
                 qPrintable(f_->browser()->toHtml()));
        QCOMPARE(captionOf(&f_->node(0, 2)), QStringLiteral("Младший"));
        QVERIFY(!f_->editor()->isArticleModified());
        for (int i = 0; i < f_->nodes(0).count(); ++i)
            QVERIFY(!textOf(&f_->node(0, i)).contains(QStringLiteral("правка")));
    }

    // Deleting the only node leaves an empty tree with nothing selected, an empty page and an
    // empty editor. The deletion still counts as a change to save.
    void deleteLastNodeOfTree_leavesEmptyTreeAndEmptyPage() {
        f_->open(QStringLiteral("<Morlenka><Item><Caption>Один</Caption><Text>Т</Text></Item></Morlenka>"
                                "<Dorv></Dorv>"));
        f_->editOn(0);
        f_->typeAtEnd(QStringLiteral("правка"));
        f_->deleteBranch();
        QCOMPARE(f_->nodes(0).count(), 0);
        QVERIFY(f_->selectedCaption(0).isEmpty());
        QVERIFY(f_->page().isEmpty());
        QVERIFY(f_->editor()->articleText().isEmpty());
        QVERIFY(f_->closeAsksToSave(true));
        QCOMPARE(f_->savedBook()->first.count(), 0);
    }

    // The comparison is case-sensitive, so "дочь" counts as a change. An empty caption is
    // accepted, and so is markup that is not one of the file's own tags.
    void rename_marksChangeOnlyWhenCaptionDiffers_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("changed");
        QTest::newRow("same caption") << QStringLiteral("Дочь") << false;
        QTest::newRow("another caption") << QStringLiteral("Старшая дочь") << true;
        QTest::newRow("one letter in another case") << QStringLiteral("дочь") << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("markup that is no tag of the file") << QStringLiteral("<b>Дочь</b> & Co") << true;
    }
    void rename_marksChangeOnlyWhenCaptionDiffers() {
        QFETCH(QString, caption);
        QFETCH(bool, changed);
        f_->open();
        f_->editOn(0);
        f_->select(0, 1);
        const QString page = f_->page();
        ArticleNode& node = f_->node(0, 1);

        f_->rename(caption);

        QCOMPARE(captionOf(&node), caption);
        QCOMPARE(f_->page(), page); // the heading waits for the page to be composed again
        QVERIFY(f_->prompts.notices.isEmpty());
        QCOMPARE(f_->closeAsksToSave(), changed);
    }

    // Captions holding a tag of the file format, a character the code page cannot encode, or a
    // line break are refused. The single notice must contain the `named` text.
    void rename_toWhatTheFileCannotHold_isRefused_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("named");
        QTest::newRow("item tag") << QStringLiteral("Дочь<Item>") << QStringLiteral("<Item>");
        QTest::newRow("closing caption tag")
            << QStringLiteral("a</Caption>b") << QStringLiteral("</Caption>");
        QTest::newRow("text tag") << QStringLiteral("<Text>") << QStringLiteral("<Text>");
        QTest::newRow("section tag") << QStringLiteral("Про </Dorv>") << QStringLiteral("</Dorv>");
        QTest::newRow("character outside the code page") << QStringLiteral("Дочь 中") << QStringLiteral("中");
        QTest::newRow("line break") << QStringLiteral("Дочь\nвторая") << QStringLiteral("строку");
    }
    void rename_toWhatTheFileCannotHold_isRefused() {
        QFETCH(QString, caption);
        QFETCH(QString, named);
        f_->open();
        f_->editOn(0);
        f_->select(0, 1);
        ArticleNode& node = f_->node(0, 1);
        f_->rename(caption);

        // After a refusal, the caption stays as it was and nothing is marked unsaved.
        QCOMPARE(captionOf(&node), QStringLiteral("Дочь"));
        QCOMPARE(f_->prompts.notices.size(), 1);
        QVERIFY2(f_->prompts.notices.first().contains(named), qPrintable(f_->prompts.notices.first()));
        QVERIFY(!f_->closeAsksToSave());
    }

    void renameInPlace_inBothTrees_confirmedByEnter_cancelledByEscape_data() {
        QTest::addColumn<int>("tree");
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("oldCaption");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("first tree, Enter") << 0 << 5 << QStringLiteral("Вторая") << true;
        QTest::newRow("first tree, Escape") << 0 << 5 << QStringLiteral("Вторая") << false;
        QTest::newRow("second tree, Enter") << 1 << 1 << QStringLiteral("Раздел А") << true;
        QTest::newRow("second tree, Escape") << 1 << 1 << QStringLiteral("Раздел А") << false;
    }
    void renameInPlace_inBothTrees_confirmedByEnter_cancelledByEscape() {
        QFETCH(int, tree);
        QFETCH(int, node);
        QFETCH(QString, oldCaption);
        QFETCH(bool, confirmed);
        f_->open();
        f_->editOn(tree);
        ArticleTreeView* view = f_->tree(tree);
        f_->select(tree, node);
        // The index is kept so that the model's caption can be read after the line edit has gone.
        const QModelIndex index = view->currentIndex();

        // F2 opens a QLineEdit inside the view, filled with the current caption. Enter commits the
        // new text; Escape drops it.
        QTest::keyClick(view, Qt::Key_F2);
        auto* editor = view->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), oldCaption);
        editor->setText(QStringLiteral("Переименована"));
        QTest::keyClick(editor, confirmed ? Qt::Key_Return : Qt::Key_Escape);
        const QString caption = confirmed ? QStringLiteral("Переименована") : oldCaption;
        QTRY_COMPARE(index.data().toString(), caption); // committed from the event loop
        QCOMPARE(captionOf(&f_->node(tree, node)), caption);
        // Only a confirmed rename makes closing ask to save. In both cases the saved book holds
        // the caption that is shown.
        QCOMPARE(f_->closeAsksToSave(true), confirmed);
        QCOMPARE(captionOf(&f_->savedBook()->tree(tree).nodeAt(node)), caption);
    }

    void leavingEditMode_confirmsAnOpenRenaming() {
        f_->open();
        f_->editOn(0);
        f_->select(0, 5);
        QTest::keyClick(f_->tree(0), Qt::Key_F2);
        auto* editor = f_->tree(0)->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("Переименована"));
        // Leaving edit mode while the line edit is open must commit its text, not drop it.
        f_->toggleEditMode(); // Ctrl+E in the line edit
        QCOMPARE(captionOf(&f_->node(0, 5)), QStringLiteral("Переименована"));
        // The line edit is removed by a deferred delete, so that delete must be processed before
        // findChild can show it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f_->tree(0)->findChild<QLineEdit*>());
        QVERIFY(f_->closeAsksToSave(true));
        QCOMPARE(captionOf(&f_->savedBook()->first.nodeAt(5)), QStringLiteral("Переименована"));
    }

    // Outside edit mode, F2 must not open a line edit in the tree.
    void viewMode_treesCannotBeRenamed() {
        f_->open();
        QTest::keyClick(f_->tree(0), Qt::Key_F2);
        QVERIFY(!f_->tree(0)->findChild<QLineEdit*>());
    }

private:
    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(TreeEditingTest)
#include "TreeEditingTest.moc"
