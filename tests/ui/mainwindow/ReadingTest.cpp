// The reading aids in the running window: the whole-book search bar, back and forward, the page's zoom.
#include "PdfWords.h"
#include "WindowFixture.h"
#include "reading/BookSearch.h"
#include "reading/PageZoom.h"
#include "reading/SearchBar.h"
#include "reading/SearchResultsModel.h"

#include <algorithm>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

using zelmara::ArticleNode;

// Each test builds a fresh WindowFixture in init and drops it in cleanup. The helpers at the end
// look up the search bar's widgets by object name on every call, so they always reach the current
// window's widgets.
class ReadingTest : public QObject {
    Q_OBJECT

private slots:
    // The temporary directory must exist before any window runs. From here on, INI-format user
    // settings are read and written under it for the whole test case.
    void initTestCase() {
        QVERIFY(settingsDir_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
    }
    void init() {
        // The settings file is deleted before each test, so every test starts with nothing
        // remembered. Without this, the zoom stored by the zoom test would carry into later tests.
        QFile::remove(settingsDir_.filePath(QStringLiteral("Zelmara/Zelmara.ini")));
        f_ = std::make_unique<WindowFixture>();
    }
    void cleanup() { f_.reset(); }

    void typing_findsCaptionsFirstThenTexts_ignoringCaseAndYo() {
        f_->open(kSearchBook);
        QVERIFY(!bar()->isVisible());
        f_->action("searchBookAction")->trigger();
        QVERIFY(bar()->isVisible());
        QVERIFY(field()->hasFocus());

        // Both spellings must give the same four results in the same order, which shows that case
        // and ё/е are folded before matching.
        for (const QString& query : {QStringLiteral("ЁЖ"), QStringLiteral("еж")}) {
            field()->setText(query);
            // The count is polled rather than read once, because the results may arrive only after
            // setText has returned.
            QTRY_COMPARE(count()->text(), QStringLiteral("Найдено: 4"));
            // The results show as the query is typed, with no other key.
            QVERIFY(f_->child<QListView>("searchResults")->isVisible());
            // Then the texts, the shorter one with the same words first.
            QCOMPARE(resultPaths(),
                     (QStringList{QStringLiteral("Остров › Ежевика"), QStringLiteral("Дорв › Ёжкин двор"),
                                  QStringLiteral("Погода"), QStringLiteral("Остров")}));
        }
        // The snippet of the fourth result, "Остров", comes in three pieces: the text before the
        // match, the match as the book writes it (upper case here, though the query was "еж"), and
        // the text after it.
        const QStringList snippet = results()->index(3).data(SearchResultsModel::SnippetRole).toStringList();
        QCOMPARE(snippet,
                 (QStringList{QStringLiteral("Живут "), QStringLiteral("ЁЖИКИ"), QStringLiteral(" и лисы")}));

        // A query with no hits changes the count line and also empties the model, so no old rows
        // are left behind.
        field()->setText(QStringLiteral("ничего такого"));
        QTRY_COMPARE(count()->text(), QStringLiteral("Ничего не найдено"));
        QCOMPARE(results()->rowCount(), 0);
    }

    // A long article clicked in the tree shows its first lines at once, then the whole page where the
    // reader has scrolled to, under its heading; the next click's page is never replaced by it.
    void longArticle_clicked_showsItsStartThenTheWholePage() {
        // The 30,000 lines, each ending in an escaped <br>, make an article long enough that the
        // page is shown in two steps. The first step shows only its opening lines.
        QString lines;
        for (int i = 0; i < 30'000; ++i)
            lines += QStringLiteral("строка %1&lt;br&gt;").arg(i);
        f_->open(
            QStringLiteral("<Morlenka><Item><Caption>Короткая</Caption><Text>коротко</Text></Item>"
                           "<Item><Caption>Длинная</Caption><Text>%1</Text></Item></Morlenka><Dorv></Dorv>")
                .arg(lines));
        ArticleBrowser* page = f_->browser();
        QTest::mouseClick(f_->tree(0)->viewport(), Qt::LeftButton, {}, f_->rowOf(0, 1));
        // Right after the click only the start is there; the last line must be missing at this
        // point.
        QVERIFY(page->toPlainText().contains(QStringLiteral("строка 0\nстрока 1\n")));
        QVERIFY(!page->toPlainText().contains(QStringLiteral("строка 29999")));
        // Scrolling makes the whole page arrive. The value 40 is checked afterwards, to show the
        // full page replaced the start without moving the reader.
        page->verticalScrollBar()->setValue(40);
        QTRY_VERIFY(page->toPlainText().contains(QStringLiteral("строка 29999")));
        QCOMPARE(page->verticalScrollBar()->value(), 40);

        // Three quick clicks (short, long, short) leave a long page possibly still on its way. The
        // 1.5 s wait processes events, so a late long page would land before the checks; the short
        // article must still be the one shown.
        QTest::mouseClick(f_->tree(0)->viewport(), Qt::LeftButton, {}, f_->rowOf(0, 0));
        QTest::mouseClick(f_->tree(0)->viewport(), Qt::LeftButton, {}, f_->rowOf(0, 1));
        QTest::mouseClick(f_->tree(0)->viewport(), Qt::LeftButton, {}, f_->rowOf(0, 0));
        QTest::qWait(1500);
        QVERIFY(page->toPlainText().contains(QStringLiteral("коротко")));
        QVERIFY(!page->toPlainText().contains(QStringLiteral("строка")));
    }

    // The path is built from plain caption text: the <i> markup is dropped, &amp; becomes &, and
    // ancestor and node are joined with " › ".
    void resultPath_showsTheCaptionsAsTheHeadingsDo() {
        f_->open(QStringLiteral("<Morlenka><Item><Caption>Ёж <i>морской</i> &amp; рак</Caption>"
                                "<Text> </Text><Item><Caption>Малёк</Caption><Text> </Text></Item></Item>"
                                "</Morlenka><Dorv></Dorv>"));
        f_->action("searchBookAction")->trigger();
        typeText(field(), QStringLiteral("малек"));
        QTRY_COMPARE(resultPaths(), QStringList{QStringLiteral("Ёж морской & рак › Малёк")});
    }

    void enter_selectsTheNodeOnItsTab_andMarksTheMatches() {
        f_->open(kSearchBook);
        f_->action("searchBookAction")->trigger();
        field()->setText(QStringLiteral("ёж"));
        QTRY_COMPARE(results()->rowCount(), 4);
        QVERIFY(f_->child<QListView>("searchResults")->isVisible());

        // The Down keys move through the list while focus stays in the field. Return lands on node
        // 1 of the second tree, so the window switches tabs to show it.
        QTest::keyClick(field(), Qt::Key_Down);
        QTest::keyClick(field(), Qt::Key_Down);
        QTest::keyClick(field(), Qt::Key_Return);
        QCOMPARE(f_->tabs()->currentIndex(), 1);
        QCOMPARE(f_->tree(1)->selectedNode(), &f_->node(1, 1));
        f_->expectShown(1, 1);
        QVERIFY(f_->tree(1)->isNodeExpanded(f_->node(1, 1)));
        // A yellow background in the page's HTML is taken as proof that the matched words are
        // marked.
        QVERIFY2(f_->browser()->toHtml().contains(QStringLiteral("background-color:#ffff00")), "no mark");

        // F3 goes on to the next result, here in the first tree; Shift+F3 comes back.
        f_->action("nextResultAction")->trigger();
        QCOMPARE(f_->tabs()->currentIndex(), 0);
        f_->expectShown(0, 2);
        QCOMPARE(f_->page(), QStringLiteral("ПОГОДА\nЗима без ежей"));
        f_->action("previousResultAction")->trigger();
        f_->expectShown(1, 1);

        // A click picks a result too.
        QListView* list = f_->child<QListView>("searchResults");
        // Showing a result folds the list away, so a Down key is needed to bring its rows back
        // before they can be clicked.
        QTest::keyClick(field(), Qt::Key_Down); // the list folded away when a result was shown
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(results()->index(3)).center());
        f_->expectShown(0, 0);
    }

    void typing_showsTheResultsAtOnce_aboveThePage_andEscapeStillClosesAfterAClick() {
        f_->open(kSearchBook);
        f_->select(0, 0);
        QTest::keyClick(f_->window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(bar()->isVisible());
        // Typing into whatever widget has focus, rather than into field(), checks that
        // Ctrl+Shift+F put the focus in the search field.
        typeText(QApplication::focusWidget(), QStringLiteral("ёж"));
        QCOMPARE(field()->text(), QStringLiteral("ёж"));
        QTRY_COMPARE(count()->text(), QStringLiteral("Найдено: 4"));
        QTRY_VERIFY(list()->isVisible());
        // The unfolded list must be tall enough for all four results.
        QVERIFY(list()->height() >= 4 * list()->sizeHintForRow(0));
        // The page moves down below the bar, its heading uncovered.
        QTRY_VERIFY(pageTop(f_->browser()) >= bar()->geometry().bottom());

        // A click shows the result and folds the list; Escape, wherever the focus went, closes the bar.
        const zelmara::ArticleNode* clicked = results()->article(2)->node;
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualRect(results()->index(2)).center());
        QCOMPARE(f_->tree(0)->selectedNode(), clicked);
        QTRY_VERIFY(!list()->isVisible());
        QTRY_VERIFY(pageTop(f_->browser()) >= bar()->geometry().bottom());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!bar()->isVisible());
        // Once the bar closes, the page moves back up to the very top of the article panel.
        QTRY_COMPARE(pageTop(f_->browser()), 0);

        // In edit mode the red banner stays in view below the bar.
        f_->editOn(0);
        QTest::keyClick(f_->window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(bar()->isVisible());
        auto* banner = f_->child<QLabel>("editModeBanner");
        // In edit mode the check is on the banner rather than the page: it must stay visible and
        // start below the bar.
        QTRY_VERIFY(banner->isVisible() && pageTop(banner) >= bar()->geometry().bottom());
    }

    void queryThatCannotFind_saysWhy() {
        f_->open(kSearchBook);
        QTest::keyClick(f_->window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        // Each query is paired with the note expected in the count line. The note names a
        // character of the query that the book does not contain. The empty query expects an empty
        // count line.
        const std::pair<QString, QString> cases[] = {
            {QStringLiteral("   "), QStringLiteral("Введите слово для поиска")},
            {QStringLiteral("остров😀"), QStringLiteral("Символ «😀» не встречается в книге")},
            {QStringLiteral("€ и ∑"), QStringLiteral("Символ «∑» не встречается в книге")},
            {QString(), QString()},
        };
        // Each query is pasted through the clipboard with Ctrl+V, not set directly. For none of
        // them is the result list shown.
        for (const auto& [query, note] : cases) {
            // Pasted, as a reader brings such text in.
            field()->clear();
            QApplication::clipboard()->setText(query);
            QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(field()->text(), query);
            QTRY_COMPARE(count()->text(), note);
            QVERIFY(!list()->isVisible());
        }
    }

    void manyResults_theListShowsEightWholeRows() {
        QString book = QStringLiteral("<Morlenka>");
        // Twelve items with captions far wider than the list give more rows than the list shows at
        // once, and rows that would overflow sideways.
        for (int i = 0; i < 12; ++i)
            book += QStringLiteral("<Item><Caption>Ёж %1 с очень длинным названием, которое не помещается в "
                                   "ширину списка результатов поиска</Caption><Text>ежи</Text></Item>")
                        .arg(i);
        f_->open(book + QStringLiteral("</Morlenka><Dorv></Dorv>"));
        QTest::keyClick(f_->window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        typeText(field(), QStringLiteral("еж"));
        QTRY_COMPARE(count()->text(), QStringLiteral("Найдено: 12"));
        QTRY_VERIFY(list()->isVisible());
        // After scrolling to the end, the last row must lie wholly inside the viewport with no
        // horizontal scroll bar. On failure, the message gives the row's position and size, the
        // viewport's height and the panel's height.
        list()->scrollToBottom();
        const QRect last = list()->visualRect(results()->index(results()->rowCount() - 1));
        QVERIFY(!list()->horizontalScrollBar()->isVisible());
        QVERIFY2(last.top() >= 0 && last.top() + last.height() <= list()->viewport()->height(),
                 qPrintable(QStringLiteral("the last row %1+%2 in a view %3 high, %4 panel")
                                .arg(last.top())
                                .arg(last.height())
                                .arg(list()->viewport()->height())
                                .arg(f_->articlePanel()->height())));
        // The viewport must be tall enough for at least eight rows.
        QVERIFY(list()->viewport()->height() >= 8 * list()->sizeHintForRow(0));
    }

    void escape_closesTheBar_ctrlF_opensItInViewModeOnly() {
        f_->open(kSearchBook);
        // findInBookAction opens the bar only in view mode. In edit mode it leaves the bar hidden,
        // while searchBookAction still opens it.
        f_->action("findInBookAction")->trigger();
        QVERIFY(bar()->isVisible());
        QTest::keyClick(field(), Qt::Key_Escape);
        QVERIFY(!bar()->isVisible());

        f_->editOn(0);
        f_->action("findInBookAction")->trigger();
        QVERIFY(!bar()->isVisible());
        f_->action("searchBookAction")->trigger();
        QVERIFY(bar()->isVisible());
    }

    void deletingAnArticle_searchesAgainWithoutIt() {
        f_->open(kSearchBook);
        f_->action("searchBookAction")->trigger();
        field()->setText(QStringLiteral("еж"));
        QTRY_COMPARE(count()->text(), QStringLiteral("Найдено: 4"));

        f_->editOn(0);
        f_->select(0, 2);
        // Deleting "Погода", node 2, must make the open search run again without being retyped:
        // four results become three.
        f_->deleteBranch();
        QTRY_COMPARE(count()->text(), QStringLiteral("Найдено: 3"));
        QVERIFY(!resultPaths().contains(QStringLiteral("Погода")));

        // An edited article is searched as it now reads.
        f_->select(0, 0);
        // The typed words go into node 0, "Остров". Another node is chosen before the new query,
        // and the only result is the edited article.
        f_->typeAtEnd(QStringLiteral(" и ежевика"));
        f_->select(0, 1);
        field()->setText(QStringLiteral("и ежевика"));
        QTRY_COMPARE(count()->text(), QStringLiteral("Найдено: 1"));
        QCOMPARE(resultPaths(), QStringList{QStringLiteral("Остров")});
    }

    void backAndForward_crossTabs_andSkipDeletedArticles() {
        f_->open();
        f_->select(0, 1);
        f_->tabs()->setCurrentIndex(1);
        f_->select(1, 2);
        QAction* back = f_->action("goBackAction");
        QAction* forward = f_->action("goForwardAction");

        // The history runs (0,0) at open, then (0,1), then (1,0) when the tab is switched, then
        // (1,2). Three steps back reach (0,0). A fourth back stays there, because there is nothing
        // earlier. Two steps forward then return to (1,0).
        const std::pair<QAction*, std::pair<int, int>> steps[] = {
            {back, {1, 0}}, {back, {0, 1}},    {back, {0, 0}},
            {back, {0, 0}}, {forward, {0, 1}}, {forward, {1, 0}},
        };
        for (const auto& [action, where] : steps) {
            action->trigger();
            QCOMPARE(f_->tabs()->currentIndex(), where.first);
            f_->expectShown(where.first, where.second);
            QCOMPARE(f_->tree(where.first)->selectedNode(), &f_->node(where.first, where.second));
        }

        // Going somewhere new drops what lay ahead; the mouse's back button goes back.
        f_->tabs()->setCurrentIndex(0);
        f_->select(0, 4);
        forward->trigger();
        f_->expectShown(0, 4);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5),
                          f_->browser()->viewport()->mapToGlobal(QPointF(5, 5)), Qt::BackButton,
                          Qt::BackButton, Qt::NoModifier);
        QApplication::sendEvent(f_->browser()->viewport(), &press);
        f_->expectShown(0, 1);
        forward->trigger();

        // "Сын" with "Младший" goes: back from "Младший"'s place skips both.
        f_->editOn(0);
        f_->select(0, 5);
        f_->select(0, 3);
        f_->deleteBranch();
        back->trigger();
        QCOMPARE(f_->selectedCaption(0), QStringLiteral("Вторая"));
        back->trigger();
        QCOMPARE(f_->selectedCaption(0), QStringLiteral("Дочь"));
    }

    void pageMenu_offersHistoryAndPrinting_whereThereIsSomewhereToGo() {
        f_->open();
        QStringList offered;
        QStringList enabled;
        // The context menu runs its own event loop inside sendEvent. The zero-delay timer fires
        // inside that loop, reads the menu's actions and closes it, which lets sendEvent return
        // with both lists filled.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                offered.append(action->text());
                if (action->isEnabled())
                    enabled.append(action->text());
            }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                f_->browser()->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(f_->browser()->viewport(), &event);
        for (const QString& text :
             {QStringLiteral("Назад"), QStringLiteral("Вперёд"), QStringLiteral("Печать…"),
              QStringLiteral("Сохранить в PDF…"), QStringLiteral("Сохранить в PDF со всеми подразделами…")})
            QVERIFY2(offered.contains(text), qPrintable(text));
        // Right after opening there is no earlier page, so "Назад" is listed but disabled.
        QVERIFY(!enabled.contains(QStringLiteral("Назад")));
        QVERIFY(enabled.contains(QStringLiteral("Сохранить в PDF…")));

        // Back is offered once there is somewhere to go.
        f_->select(0, 1);
        QVERIFY(f_->action("goBackAction")->isEnabled());
        f_->action("goBackAction")->trigger();
        f_->expectShown(0, 0);
        // Going back to the first page disables back and enables forward.
        QVERIFY(!f_->action("goBackAction")->isEnabled());
        QVERIFY(f_->action("goForwardAction")->isEnabled());
    }

    void savePdf_offersTheCaptionsVisibleText_andWritesThePagesTextSize() {
        f_->open(QStringLiteral("<Morlenka><Item><Caption>a/b: \"x\" &lt;i&gt;</Caption>"
                                "<Text>Берег моря</Text></Item></Morlenka><Dorv></Dorv>"));
        f_->select(0, 0);
        // The page's pixel size is converted to points at 96 dpi; for example, 16 px gives 12 pt.
        // The height of the word "моря" in the PDF must fall between 0.9 and 1.6 times that.
        const double pagePoints = f_->browser()->font().pixelSize() * 72.0 / 96.0;
        for (const char* name : {"savePdfAction", "saveBranchPdfAction"}) {
            // The name is typed without its ending, as a reader may; the file gets it all the same.
            const QString typed = f_->dir.filePath(QLatin1String(name));
            // The offered name comes from the caption's visible text, with each of / : " < >
            // replaced by "_". So a/b: "x" <i> becomes "a_b_ _x_ _i_.pdf".
            QCOMPARE(typeInPdfDialog(name, typed), QStringLiteral("a_b_ _x_ _i_.pdf"));
            const QVector<PdfWord> words = pdfWords(typed + QStringLiteral(".pdf"));
            QVERIFY2(!words.isEmpty(), name);
            for (const PdfWord& word : words) {
                if (word.text == QStringLiteral("моря"))
                    QVERIFY2(word.box.height() > pagePoints * 0.9 && word.box.height() < pagePoints * 1.6,
                             qPrintable(QStringLiteral("%1 pt").arg(word.box.height())));
            }
            // This check is needed because the loop above passes without testing anything if the
            // word is missing.
            QVERIFY(std::any_of(words.begin(), words.end(),
                                [](const PdfWord& word) { return word.text == QStringLiteral("моря"); }));
        }
    }

    // The dialog asks before replacing the name typed; the name with the ending added is asked here.
    void savePdf_typedWithoutItsEnding_asksBeforeReplacingAFileOfThatName() {
        f_->open();
        f_->select(0, 0);
        const QString typed = f_->dir.filePath(QStringLiteral("заметки"));
        QFile existing(typed + QStringLiteral(".pdf"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("kept");
        existing.close();

        // The first answer, no, must leave the existing file's bytes "kept" untouched. The second
        // answer, yes, must replace them with a PDF that has words in it.
        f_->prompts.answers = {false};
        typeInPdfDialog("savePdfAction", typed);
        QCOMPARE(f_->prompts.questions,
                 QStringList{QStringLiteral("Файл «заметки.pdf» уже есть. Заменить его?")});
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("kept"));
        existing.close();

        f_->prompts.answers = {true};
        typeInPdfDialog("savePdfAction", typed);
        QCOMPARE(f_->prompts.questions.size(), 2);
        QVERIFY(!pdfWords(existing.fileName()).isEmpty());
    }

    void zoom_isRememberedBetweenRuns_andLeavesTheTreesAlone() {
        f_->open();
        const int normal = f_->browser()->font().pixelSize();
        const QFont treeFont = f_->tree(0)->font();
        f_->action("zoomInAction")->trigger();
        f_->action("zoomInAction")->trigger();
        const int larger = f_->browser()->font().pixelSize();
        QVERIFY(larger > normal);
        QCOMPARE(f_->tree(0)->font(), treeFont);

        // A new fixture stands for the next run. init does not run in between, so the zoom stored
        // in the settings file is still there.
        f_.reset();
        f_ = std::make_unique<WindowFixture>();
        f_->open();
        QCOMPARE(f_->browser()->font().pixelSize(), larger);
        f_->action("zoomResetAction")->trigger();
        QCOMPARE(f_->browser()->font().pixelSize(), normal);
        // Zooming out from the reset size must go below the normal size, not just back to it.
        f_->action("zoomOutAction")->trigger();
        QVERIFY(f_->browser()->font().pixelSize() < normal);
    }

private:
    SearchBar* bar() { return f_->child<SearchBar>("searchBar"); }
    QLineEdit* field() { return f_->child<QLineEdit>("searchField"); }
    QLabel* count() { return f_->child<QLabel>("searchCount"); }
    QListView* list() { return f_->child<QListView>("searchResults"); }
    // Where a widget of the article panel begins, in the panel.
    int pageTop(QWidget* widget) { return widget->mapTo(f_->articlePanel(), QPoint(0, 0)).y(); }
    SearchResultsModel* results() { return bar()->results(); }
    // The display text of every row, in the model's order.
    QStringList resultPaths() {
        QStringList paths;
        for (int row = 0; row < results()->rowCount(); ++row)
            paths.append(results()->index(row).data().toString());
        return paths;
    }

    // Holds the settings for the whole test case and is removed together with the test object.
    QTemporaryDir settingsDir_;
    // Triggers the action, types `typed` into the file dialog it opens and presses Enter; returns the
    // name the dialog offered.
    QString typeInPdfDialog(const char* action, const QString& typed) {
        QString offered;
        QTimer poll;
        // trigger() does not return while the modal dialog is open, so the timer's checks run
        // inside the dialog's own event loop. Ticks before the dialog appears do nothing. Once it
        // is found, the timer is stopped first, so the dialog is filled only once.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // The offered name is read before it is overwritten, and it is what the function
            // returns. Pressing Return accepts the dialog, and any replace question follows inside
            // the same trigger.
            offered = edit->text();
            edit->setText(typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        poll.start(50);
        f_->action(action)->trigger();
        return offered;
    }

    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(ReadingTest)
#include "ReadingTest.moc"
