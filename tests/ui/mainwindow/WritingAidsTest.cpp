// The writing aids of edit mode as the author meets them: the page beside the editor (F9), red wavy
// underlines and the corrections of the editor's context menu, and the markup problems panel.
#include "WindowFixture.h"

#include "article/MarkupProblemsPanel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Every snippet ends with a word no dictionary knows, so its underline says that the check is done.
const QString kLastWord = QStringLiteral(" сабака");

} // namespace

// Each test builds its own WindowFixture in init() and drops it in cleanup(). The settings file
// and the personal word list persist across reopen() within a test, and init() deletes both so the
// next test starts with none of its choices.
class WritingAidsTest : public QObject {
    Q_OBJECT

private slots:
    // Test mode moves the standard locations, including the one for the personal word list, away
    // from the user's own folders. INI settings for the user scope go into settingsDir_, which
    // lasts for the whole run.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(settingsDir_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
    }
    void init() {
        // The remembered choices (preview on, spelling off) and the added words of one test would
        // otherwise carry into the next; reopen() inside a test keeps them because it does not
        // pass through here.
        QFile::remove(settingsDir_.filePath(QStringLiteral("Zelmara/Zelmara.ini")));
        QFile::remove(personalWordList());
        f_ = std::make_unique<WindowFixture>();
    }
    void cleanup() {
        f_.reset();
        // Unset here rather than only at the end of the no-dictionary test, because a failed
        // QVERIFY returns from that test early and would leave every later window without
        // dictionaries.
        qunsetenv("DICPATH");
    }

    void preview_offAtFirst_F9ShowsItAndIsRemembered() {
        f_->open();
        f_->editOn(0);
        // The preview starts hidden only because init() deleted the settings file.
        QVERIFY(!preview()->isVisible());
        QTest::keyClick(f_->editor(), Qt::Key_F9);
        QVERIFY(preview()->isVisible());
        QVERIFY(f_->child<QToolButton>("previewButton")->isChecked());
        QTest::keyClick(f_->editor(), Qt::Key_E, Qt::ControlModifier);
        // Leaving edit mode hides the preview along with the editor, but does not switch it off:
        // after reopen() it comes back on its own.
        QVERIFY(!preview()->isVisible());

        reopen();
        f_->editOn(0);
        QVERIFY(preview()->isVisible());
        f_->child<QToolButton>("previewButton")->click();
        QVERIFY(!preview()->isVisible());
    }

    // Each article of the sample book, changed by a trailing space that the commit trims: the page
    // beside the editor is the page the browser shows after leaving edit mode.
    void preview_equalsPageShownAfterLeavingEditMode_sampleBook() {
        openSampleBook();
        for (int treeIndex : {0, 1}) {
            // Sets the tab directly instead of clicking it, because the loop only needs the tree
            // on show.
            f_->tabs()->setCurrentIndex(treeIndex);
            for (int index = 0; index < f_->nodes(treeIndex).count(); ++index) {
                f_->select(treeIndex, index);
                // Ctrl+E goes to the tree, since the editor is hidden outside edit mode.
                QTest::keyClick(f_->tree(treeIndex), Qt::Key_E, Qt::ControlModifier);
                QVERIFY(f_->w().isEditMode());
                // The preview's state carries from one article to the next. Pressing F9 every time
                // would toggle it off again on the second article.
                if (!preview()->isVisible())
                    QTest::keyClick(f_->editor(), Qt::Key_F9);
                // The trailing space makes the text differ from the saved article, so leaving edit
                // mode commits it.
                f_->typeAtEnd(QStringLiteral(" "));
                // The page is composed afresh after the pause, even when it looks the same.
                QSignalSpy composed(preview(), &QTextEdit::textChanged);
                QVERIFY(composed.wait(3000));
                const QString shown = preview()->toHtml();
                QTest::keyClick(f_->editor(), Qt::Key_E, Qt::ControlModifier);
                QVERIFY(!f_->w().isEditMode());
                // Compares the whole HTML, not the visible text, so styling differences also fail
                // the test.
                QCOMPARE(f_->browser()->toHtml(), shown);
            }
        }
    }

    void preview_linkHoverShowsTargetCaption() {
        f_->open();
        f_->editOn(0);
        QTest::keyClick(f_->editor(), Qt::Key_F9);
        // The text replaces the whole article: one link to an article that exists and one to an
        // article number that does not.
        replaceText(QStringLiteral("<a href=\"tree3\">ссылка</a> и <a href=\"tree99\">никуда</a>"));
        QSignalSpy composed(preview(), &QTextEdit::textChanged);
        QVERIFY(composed.wait(3000));
        // The hover text is the linked article's caption, read from the book.
        QCOMPARE(hoverText(QStringLiteral("ссылка")), QStringLiteral("Сын"));
        QCOMPARE(hoverText(QStringLiteral("никуда")), QStringLiteral("Нет статьи с номером 99"));
    }

    // Each row gives the article text and the words expected to be underlined, in document order.
    // The test appends kLastWord itself.
    void spelling_underlinesUnknownWordsOfTheVisibleText_data() {
        QTest::addColumn<QString>("snippet");
        QTest::addColumn<QStringList>("underlined");
        QTest::newRow("russian") << QStringLiteral("<p>Превед, мир</p>")
                                 << QStringList{QStringLiteral("Превед")};
        QTest::newRow("english") << QStringLiteral("good wrod here") << QStringList{QStringLiteral("wrod")};
        QTest::newRow("tag names and attributes")
            << QStringLiteral("<font face=\"Arialx\" class=кошкка>кошка</font>") << QStringList{};
        QTest::newRow("word across an inline tag")
            << QStringLiteral("при<b>мерр</b>") << QStringList{QStringLiteral("при<b>мерр")};
        QTest::newRow("character references")
            << QStringLiteral("&#1105;лка &nbsp;&amp; ёлка") << QStringList{};
        // A word written with е where ё belongs is accepted, and so is the ё spelling itself.
        QTest::newRow("yo written as e") << QStringLiteral("елка ёжик ежик") << QStringList{};
        QTest::newRow("script and style")
            << QStringLiteral("<script>var qwzx;</script><style>p{fnt:0}</style>текст") << QStringList{};
        QTest::newRow("second line") << QStringLiteral("строка\nвторая строкка")
                                     << QStringList{QStringLiteral("строкка")};
    }
    void spelling_underlinesUnknownWordsOfTheVisibleText() {
        QFETCH(QString, snippet);
        QFETCH(QStringList, underlined);
        f_->open();
        f_->editOn(0);
        replaceText(snippet + kLastWord);
        // The expected list always ends with kLastWord. An expected empty list would otherwise
        // match at once, before the check has even started.
        QTRY_COMPARE_WITH_TIMEOUT(underlinedWords(), underlined + QStringList{kLastWord.trimmed()}, 10000);
    }

    void spelling_suggestionFromTheContextMenuReplacesTheWord() {
        f_->open();
        f_->editOn(0);
        replaceText(QStringLiteral("<p>Большая") + kLastWord + QStringLiteral("</p>"));
        // Waits for the underline first, so the context menu is opened on a word already known to
        // be wrong.
        QTRY_COMPARE_WITH_TIMEOUT(underlinedWords(), QStringList{kLastWord.trimmed()}, 10000);
        chooseFromMenuAt(QStringLiteral("сабака"), [](QMenu* menu) {
            for (QAction* action : menu->actions())
                if (action->objectName() == QLatin1String("suggestionAction") &&
                    action->text() == QStringLiteral("собака"))
                    return action;
            // The cast gives both return statements the type QAction*, so the lambda's return type
            // can be deduced. A null return makes chooseFromMenuAt fail the test.
            return static_cast<QAction*>(nullptr);
        });
        QCOMPARE(f_->editor()->toPlainText(), QStringLiteral("<p>Большая собака</p>"));
        // QTRY_COMPARE retries with its default timeout; the corrected word must lose its
        // underline.
        QTRY_COMPARE(underlinedWords(), QStringList{});
    }

    void spelling_wordAddedToDictionaryIsKnownInTheNextRun_ignoredOnlyInThisOne() {
        f_->open();
        f_->editOn(0);
        const QString text = QStringLiteral("Морленка и Дорвеги");
        replaceText(text + kLastWord);
        QTRY_COMPARE_WITH_TIMEOUT(
            underlinedWords(),
            (QStringList{QStringLiteral("Морленка"), QStringLiteral("Дорвеги"), kLastWord.trimmed()}), 10000);
        chooseFromMenuAt(QStringLiteral("Морленка"),
                         [](QMenu* menu) { return childNamed<QAction>(menu, "addWordAction"); });
        QTRY_COMPARE(underlinedWords(), (QStringList{QStringLiteral("Дорвеги"), kLastWord.trimmed()}));
        chooseFromMenuAt(QStringLiteral("Дорвеги"),
                         [](QMenu* menu) { return childNamed<QAction>(menu, "ignoreWordAction"); });
        QTRY_COMPARE(underlinedWords(), QStringList{kLastWord.trimmed()});
        // No error prompt appeared, so writing the personal word list did not report a failure.
        QVERIFY(f_->prompts.errors.isEmpty());

        reopen();
        f_->editOn(0);
        replaceText(text + kLastWord);
        QTRY_COMPARE_WITH_TIMEOUT(underlinedWords(),
                                  (QStringList{QStringLiteral("Дорвеги"), kLastWord.trimmed()}), 10000);
    }

    void spelling_switchedOffFromTheToolbar_underlinesGoAndTheChoiceIsRemembered() {
        f_->open();
        f_->editOn(0);
        replaceText(QStringLiteral("текст") + kLastWord);
        QTRY_COMPARE_WITH_TIMEOUT(underlinedWords(), QStringList{kLastWord.trimmed()}, 10000);
        QTest::keyClick(f_->editor(), Qt::Key_F7);
        // A plain QCOMPARE: switching spelling off clears the underlines at once, without waiting.
        QCOMPARE(underlinedWords(), QStringList{});
        QVERIFY(!f_->child<QToolButton>("spellingButton")->isChecked());

        reopen();
        f_->editOn(0);
        replaceText(QStringLiteral("текст") + kLastWord);
        // A fixed wait, because this step proves that something does not happen: after 1.5 s a
        // running check would already have underlined kLastWord.
        QTest::qWait(1500);
        QCOMPARE(underlinedWords(), QStringList{});
        // The button turns the check back on, and the underlines return within the timeout.
        f_->child<QToolButton>("spellingButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(underlinedWords(), QStringList{kLastWord.trimmed()}, 10000);
    }

    void problems_listedWithLine_clickMovesTheCaret_leavingSaysHowMany() {
        f_->open();
        f_->editOn(0);
        replaceText(
            QStringLiteral("<p>первая строка</p>\n<p>вторая <b>строка</p>\n<a href=\"tree42\">ссылка</a>"));
        QListWidget* list = f_->child<QListWidget>("markupProblems");
        QTRY_VERIFY(list->isVisible());
        QStringList rows;
        for (int row = 0; row < list->count(); ++row)
            rows << list->item(row)->text();
        // Exactly two rows; the first line's markup is sound, so it is not listed.
        QCOMPARE(rows.size(), 2);
        QVERIFY2(rows[0].startsWith(QStringLiteral("Строка 2: ")) && rows[0].contains(QStringLiteral("<b>")),
                 qPrintable(rows.join(QLatin1Char('|'))));
        QVERIFY2(rows[1].startsWith(QStringLiteral("Строка 3: ")) && rows[1].contains(QStringLiteral("42")),
                 qPrintable(rows.join(QLatin1Char('|'))));

        // The caret starts at 0, so a click that moved it cannot go unnoticed.
        f_->editor()->moveCaretToStart();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        // The unclosed <b> is marked where its paragraph ends, on line 2.
        const QString text = f_->editor()->toPlainText();
        QCOMPARE(f_->editor()->textCursor().position(),
                 static_cast<int>(text.indexOf(QStringLiteral("</p>"), text.indexOf(QStringLiteral("<b>")))));

        // Leaving edit mode asks nothing; a notice under the page says how many.
        QTest::keyClick(f_->editor(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!f_->w().isEditMode());
        QVERIFY(!list->isVisible());
        auto* notice = f_->child<QLabel>("markupNotice");
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("Ошибок разметки в статье: 2"));
        QVERIFY(f_->prompts.questions.isEmpty());
        // Once: entering and leaving again without a change says nothing.
        QTest::keyClick(f_->tree(0), Qt::Key_E, Qt::ControlModifier);
        QTest::keyClick(f_->editor(), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!notice->isVisible());
    }

    void spelling_withoutARussianDictionary_theButtonSaysSo_andTheChoiceWaitsForOne() {
        QTemporaryDir noDictionaries;
        // DICPATH names an empty folder, so no Russian dictionary can be found there. The folder
        // lives until the end of this function.
        qputenv("DICPATH", QFile::encodeName(noDictionaries.path()));
        // The window is reopened after the variable is set, so the new window reads it.
        reopen();
        f_->editOn(0);
        auto* button = f_->child<QToolButton>("spellingButton");
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("Нет словаря"), 10000);
        QVERIFY(!button->isEnabled());
        QVERIFY(!button->isChecked());
        QCOMPARE(button->toolTip(), QStringLiteral("Русский словарь не установлен (пакет hunspell-ru)"));
        replaceText(QStringLiteral("текст") + kLastWord);
        // A fixed wait, as in the spelling-switch test: there must be no underlines even after the
        // check would have finished.
        QTest::qWait(1000);
        QCOMPARE(underlinedWords(), QStringList{});
        QVERIFY(f_->prompts.errors.isEmpty());

        // Installed later, the dictionary is used: the switch was never turned off.
        qunsetenv("DICPATH");
        // The button was disabled, never unchecked by the user, so the remembered choice is still
        // on and the new window checks the spelling.
        reopen();
        f_->editOn(0);
        replaceText(QStringLiteral("текст") + kLastWord);
        QTRY_COMPARE_WITH_TIMEOUT(underlinedWords(), QStringList{kLastWord.trimmed()}, 10000);
    }

    void closing_withProblemsInTheEditedArticle_saysHowManyAndStillAsksOnlyToSave_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("notice");
        QTest::newRow("two problems")
            << QStringLiteral("<p>вторая <b>строка</p>\n<a href=\"tree42\">ссылка</a>")
            << QStringLiteral("Ошибок разметки в статье: 2");
        // Sound markup: closing then shows no notice at all.
        QTest::newRow("sound markup") << QStringLiteral("<p>вторая <b>строка</b></p>") << QString();
    }
    void closing_withProblemsInTheEditedArticle_saysHowManyAndStillAsksOnlyToSave() {
        QFETCH(QString, text);
        QFETCH(QString, notice);
        f_->open();
        f_->editOn(0);
        replaceText(text);
        // Answers "no" to the save question. closeAsksToSave is true only when a question was
        // actually asked.
        QVERIFY(f_->closeAsksToSave(false));
        // The only question is the save question; markup problems add no question of their own.
        QCOMPARE(f_->prompts.questions, QStringList{QStringLiteral("Сохранить изменения?")});
        auto* label = f_->child<QLabel>("markupNotice");
        // The notice is on show exactly when the row expects a text for it.
        QCOMPARE(!label->isHidden(), !notice.isEmpty());
        if (!notice.isEmpty())
            QCOMPARE(label->text(), notice);
    }

private:
    MainWindow& w() { return f_->w(); }
    // The preview is the ArticleBrowser beside the editor, not the main reading browser.
    ArticleBrowser* preview() { return f_->child<ArticleBrowser>("previewBrowser"); }
    QString personalWordList() const {
        // Under the application's config location, which test mode has moved into a test folder;
        // init() deletes this file.
        return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
               QStringLiteral("/words.txt");
    }

    void openSampleBook() {
        // Opens through openOnFolder(), since open() would copy the small fixture book into the
        // folder.
        const QString book = QDir(f_->dir.path()).filePath(QStringLiteral("Morlenka.dat"));
        QVERIFY(QFile::copy(QStringLiteral(ZELMARA_SAMPLE_BOOK), book));
        // Makes the copy owner read-write, whatever permissions the source file had.
        QVERIFY(QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner));
        f_->openOnFolder();
    }

    // A new window on the same settings and personal word list, as the next run of the program.
    void reopen() {
        // The old window is destroyed before the new one is built, so the two never exist side by
        // side. The new fixture has a new folder and a new book copy; only the settings and the
        // word list carry over.
        f_.reset();
        f_ = std::make_unique<WindowFixture>();
        f_->open();
    }

    // Select all (Ctrl+A), then the text typed over it.
    void replaceText(const QString& text) {
        // Focus first, so the Ctrl+A key event reaches the editor and selects all of its text;
        // insertText then replaces that selection.
        f_->editor()->setFocus();
        QTest::keyClick(f_->editor(), Qt::Key_A, Qt::ControlModifier);
        QTextCursor cursor = f_->editor()->textCursor();
        cursor.insertText(text);
        f_->editor()->setTextCursor(cursor);
    }

    QStringList underlinedWords() {
        // Keeps only wave-underlined extra selections that cover text. selectedText() returns the
        // source text, tags included, which is why a word across a tag is expected with its tag.
        QStringList words;
        for (const QTextEdit::ExtraSelection& mark : f_->editor()->extraSelections())
            if (mark.format.underlineStyle() == QTextCharFormat::WaveUnderline && mark.cursor.hasSelection())
                words << mark.cursor.selectedText();
        return words;
    }

    // Right-clicks the first `word` in the editor and triggers the entry `pick` finds in the menu.
    void chooseFromMenuAt(const QString& word, const std::function<QAction*(QMenu*)>& pick) {
        ArticleEditor* editor = f_->editor();
        QTextCursor cursor(editor->document());
        // One character past the word's start, so the point falls inside the word and not on the
        // boundary with the text before it.
        cursor.setPosition(static_cast<int>(editor->toPlainText().indexOf(word)) + 1);
        const QPoint at = editor->cursorRect(cursor).center();
        bool picked = false;
        // A zero-delay timer on this object, started just before the right-click event is sent,
        // picks the menu through QApplication::activePopupWidget() and presses the chosen entry.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* action = menu ? pick(menu) : nullptr;
            if (action) {
                picked = true;
                action->trigger();
            }
            // Closes the menu even when nothing was picked; picked stays false and the check below
            // fails with the word.
            if (menu)
                menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, editor->viewport()->mapToGlobal(at));
        QApplication::sendEvent(editor->viewport(), &event);
        QVERIFY2(picked, qPrintable(word));
    }

    QString hoverText(const QString& linkText) {
        ArticleBrowser* browser = preview();
        const QTextCursor found = browser->document()->find(linkText);
        QTextCursor inside(browser->document());
        // One character past the match's start, so the pointer rests inside the link text.
        inside.setPosition(found.selectionStart() + 1);
        const QPoint at = browser->cursorRect(inside).center();
        QTest::mouseMove(browser->viewport(), at);
        // An empty string when no tooltip appears within 3 s. The QCOMPARE on the result then
        // shows the failure.
        if (!QTest::qWaitFor([browser] { return !browser->toolTip().isEmpty(); }, 3000))
            return {};
        const QString text = browser->toolTip();
        // Moves the pointer off the link, near the bottom-left corner, so the next call starts
        // away from any link.
        QTest::mouseMove(browser->viewport(), QPoint(1, browser->viewport()->height() - 2));
        return text;
    }

    // Holds the INI settings for the whole run; init() removes only the file inside it.
    QTemporaryDir settingsDir_;
    std::unique_ptr<WindowFixture> f_;
};

QTEST_MAIN(WritingAidsTest)
#include "WritingAidsTest.moc"
