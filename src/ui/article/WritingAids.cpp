/*
 * Runs the edit-mode writing aids for one editor. Each text change cancels the running spell check
 * and restarts a pause timer; when the timer fires, runChecks() does the markup check on the
 * window's thread, starts a spell check on a worker and updates the preview. The results land in
 * problems_ and unknown_. refreshMarks() turns them into extra selections near the visible lines,
 * and only while positionsCurrent_ says their offsets still match the text. The context menu reads
 * those underlines to offer corrections, and the two toggle actions store their state in the
 * writing settings.
 */
#include "WritingAids.h"

#include "ArticleBrowser.h"
#include "ArticleEditor.h"
#include "ArticlePreview.h"
#include "EditorBytes.h"
#include "MarkupProblemsPanel.h"
#include "SpellingService.h"
#include "WritingSettings.h"
#include "common/FailureReason.h"
#include "common/UserPrompts.h"
#include "zelmara/data/Error.h"
#include "zelmara/writing/SpellChecker.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

namespace {

// Long enough that typing a word runs nothing, short enough to feel live.
constexpr int kPauseMs = 400;
// Marks are made for the lines on screen and this many characters around them.
constexpr int kMarkMargin = 4000;

std::filesystem::path personalWordListPath() {
    return std::filesystem::path(
               QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString()) /
           "words.txt";
}

// WidgetWithChildrenShortcut keeps F7 and F9 live only while focus is inside the widget the action
// is added to.
QAction* toggleAction(QObject* parent, const char* name, const QString& text, const QKeySequence& key) {
    auto* action = new QAction(text, parent);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
    return action;
}

// The selection runs from begin to end, so the mark covers [begin, end) in document positions.
QTextEdit::ExtraSelection mark(QTextDocument* document, int begin, int end, const QTextCharFormat& format) {
    QTextCursor cursor(document);
    cursor.setPosition(begin);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return {cursor, format};
}

} // namespace

WritingAids::WritingAids(ArticleEditor& editor, ArticleBrowser& preview, MarkupProblemsPanel& problems,
                         UserPrompts& prompts, QObject* parent)
    : QObject(parent), editor_(editor), previewBrowser_(preview), problemsPanel_(problems), prompts_(prompts),
      preview_(new ArticlePreview(editor, preview, this)),
      spelling_(new SpellingService(personalWordListPath(), this)),
      previewAction_(
          toggleAction(this, "previewAction", QStringLiteral("Страница"), QKeySequence(Qt::Key_F9))),
      spellingAction_(
          toggleAction(this, "spellingAction", QStringLiteral("Орфография"), QKeySequence(Qt::Key_F7))),
      nodeCount_([] { return std::numeric_limits<int>::max(); }) {
    // Single-shot: each restart in onTextChanged pushes the run back, so checks follow only the
    // last of a burst of keystrokes.
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, &WritingAids::runChecks);
    connect(&editor_, &QPlainTextEdit::textChanged, this, &WritingAids::onTextChanged);
    // Moving the caret scrolls the preview along only while the preview is visible in edit mode.
    connect(&editor_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (active_ && previewAction_->isChecked())
            preview_->followCaret();
    });
    // Scrolling brings new lines into range, so the marks near them are rebuilt.
    connect(editor_.verticalScrollBar(), &QScrollBar::valueChanged, this, &WritingAids::refreshMarks);
    connect(&editor_, &ArticleEditor::contextMenuOpening, this, &WritingAids::addSpellingEntries);
    connect(&problemsPanel_, &MarkupProblemsPanel::problemChosen, this, [this](int position) {
        QTextCursor cursor = editor_.textCursor();
        // characterCount() counts the closing paragraph separator, so the last valid position is
        // one less. For "ab" the count is 3 and the cursor goes at most to 2.
        cursor.setPosition(std::min(position, editor_.document()->characterCount() - 1));
        editor_.setTextCursor(cursor);
        editor_.centerCursor();
        editor_.setFocus();
    });
    connect(spelling_, &SpellingService::loaded, this, &WritingAids::onSpellingLoaded);
    connect(spelling_, &SpellingService::checked, this, &WritingAids::onSpellingChecked);

    // The stored toggles are applied before their toggled handlers are connected. Setting them
    // here therefore neither writes the settings back nor runs setPreviewShown or setSpellingOn.
    const std::unique_ptr<QSettings> settings = writingSettings();
    previewAction_->setChecked(settings->value(kPreviewSetting, false).toBool());
    spellingAction_->setChecked(settings->value(kSpellingSetting, true).toBool());
    previewBrowser_.setVisible(false);
    connect(previewAction_, &QAction::toggled, this, [this](bool shown) {
        writingSettings()->setValue(kPreviewSetting, shown);
        setPreviewShown(shown);
    });
    connect(spellingAction_, &QAction::toggled, this, [this](bool on) {
        writingSettings()->setValue(kSpellingSetting, on);
        setSpellingOn(on);
    });
}

WritingAids::~WritingAids() = default;

// Every switch, in or out, clears edited_. Leaving also drops all results and marks, so nothing
// stale shows on return.
void WritingAids::setActive(bool active) {
    active_ = active;
    edited_ = false;
    previewBrowser_.setVisible(active && previewAction_->isChecked());
    if (!active) {
        pause_.stop();
        spelling_->cancel();
        problems_.clear();
        unknown_.clear();
        problemsPanel_.showProblems(problems_);
        editor_.setExtraSelections({});
        return;
    }
    if (spellingAction_->isChecked())
        spelling_->load();
    // Runs at once rather than after the pause, so marks appear as soon as edit mode is entered.
    runChecks();
}

std::size_t WritingAids::problemCountNow() const {
    // Checks the current text synchronously, ignoring both the pause and the cached problems_.
    return zelmara::checkMarkup(editorBytes(editor_.toPlainText()), nodeCount_()).size();
}

// A keystroke costs a timer restart and a stop request, whatever the article's size.
void WritingAids::onTextChanged() {
    if (!active_)
        return;
    // From here on, refreshMarks leaves the existing selections alone, since problems_ and
    // unknown_ no longer match the text.
    positionsCurrent_ = false;
    edited_ = true;
    spelling_->cancel();
    pause_.start();
}

void WritingAids::runChecks() {
    pause_.stop();
    if (!active_)
        return;
    std::string text = editorBytes(editor_.toPlainText());
    problems_ = zelmara::checkMarkup(text, nodeCount_());
    problemsPanel_.showProblems(problems_);
    // The old unknown words are cleared so they are not placed again at stale positions. The new
    // ones arrive through onSpellingChecked.
    unknown_.clear();
    positionsCurrent_ = true;
    // Without a loaded checker no check starts here; onSpellingLoaded calls runChecks once loading
    // is done.
    if (spellingAction_->isChecked() && spelling_->checker())
        spelling_->check(std::move(text));
    if (previewAction_->isChecked())
        preview_->update();
    refreshMarks();
}

void WritingAids::onSpellingChecked(const std::vector<zelmara::TextWord>& unknown) {
    // The list is taken as given. The binary search in refreshMarks needs it ordered by position.
    unknown_ = unknown;
    refreshMarks();
}

void WritingAids::onSpellingLoaded() {
    zelmara::SpellChecker* checker = spelling_->checker();
    // A checker without a Russian dictionary counts as unusable, as does a failed load, which
    // leaves the checker null.
    if (!checker || !checker->hasRussian()) {
        // Off for this run only: the choice stays for when the dictionary is installed.
        const QSignalBlocker quiet(spellingAction_);
        spellingAction_->setChecked(false);
        spellingAction_->setEnabled(false);
        // The button is narrow: it says the short form, its hint the whole reason.
        spellingAction_->setText(QStringLiteral("Нет словаря"));
        spellingAction_->setToolTip(checker ? QString::fromUtf8(zelmara::kNoRussianDictionary.data(),
                                                                zelmara::kNoRussianDictionary.size())
                                            : spelling_->failure());
        return;
    }
    // Checks that were waiting for the dictionaries run now.
    if (active_ && spellingAction_->isChecked())
        runChecks();
}

void WritingAids::setPreviewShown(bool shown) {
    previewBrowser_.setVisible(active_ && shown);
    if (active_ && shown)
        preview_->update();
}

void WritingAids::setSpellingOn(bool on) {
    if (!on) {
        spelling_->cancel();
        unknown_.clear();
        refreshMarks();
        return;
    }
    // load() does nothing once loading has begun. If the checker is not ready yet,
    // onSpellingLoaded runs the checks later.
    spelling_->load();
    if (active_ && spelling_->checker())
        runChecks();
}

// Only the marks near the lines on screen are made, so a megabyte of old markup or of unknown words
// costs no more to paint than a page of it.
void WritingAids::refreshMarks() {
    if (!active_ || !positionsCurrent_)
        return;
    // Takes the document positions at the viewport's top-left and bottom-right corners and widens
    // them by kMarkMargin. first may be negative, which only widens the comparisons below.
    const int first = editor_.cursorForPosition(QPoint(0, 0)).position() - kMarkMargin;
    const QPoint corner(editor_.viewport()->width(), editor_.viewport()->height());
    const int last = editor_.cursorForPosition(corner).position() + kMarkMargin;
    QTextDocument* document = editor_.document();
    // This is one past the last character, since the closing paragraph separator cannot be marked.
    const int end = document->characterCount() - 1;
    QList<QTextEdit::ExtraSelection> marks;

    QTextCharFormat problemFormat;
    problemFormat.setBackground(QColor(255, 220, 200));
    problemFormat.setUnderlineStyle(QTextCharFormat::DashUnderline);
    problemFormat.setUnderlineColor(QColor(230, 120, 0));
    for (const zelmara::MarkupProblem& problem : problems_) {
        const int begin = static_cast<int>(problem.offset);
        // A problem is kept when it overlaps [first, last] and starts inside the text. For
        // example, with last at 5000, an offset of 5200 is skipped.
        if (begin > last || begin + static_cast<int>(problem.length) < first || begin >= end)
            continue;
        // A zero-length problem still gets one character: offset 10 with length 0 gives 10 to 11,
        // clamped to end.
        marks.append(mark(document, begin,
                          std::min(end, begin + std::max(1, static_cast<int>(problem.length))),
                          problemFormat));
    }

    QTextCharFormat wordFormat;
    wordFormat.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    wordFormat.setUnderlineColor(Qt::red);
    // unknown_ must be ordered by position. This finds the first word ending at or after first,
    // and the loop stops at the first word beginning after last.
    const auto from =
        std::lower_bound(unknown_.begin(), unknown_.end(), first, [](const zelmara::TextWord& word, int at) {
            return static_cast<int>(word.end) < at;
        });
    for (auto word = from; word != unknown_.end() && static_cast<int>(word->begin) <= last; ++word) {
        // Words that reach past the document's end are skipped rather than clamped.
        if (static_cast<int>(word->end) <= end)
            marks.append(
                mark(document, static_cast<int>(word->begin), static_cast<int>(word->end), wordFormat));
    }
    editor_.setExtraSelections(marks);
}

// The word under the click, when spell-checking called it unknown: its corrections, "Добавить в
// словарь" and "Пропустить" go first in the menu.
void WritingAids::addSpellingEntries(QMenu* menu, QPoint position) {
    // Deleted now, not later: the menu's own loop would keep them until after it closes. No entry's
    // handler is running, as the menu opens from the editor's event.
    for (QAction* entry : spellingEntries_) {
        menu->removeAction(entry);
        delete entry;
    }
    spellingEntries_.clear();
    zelmara::SpellChecker* checker = spelling_->checker();
    if (!active_ || !checker || !spellingAction_->isChecked())
        return;
    const int at = editor_.cursorForPosition(position).position();
    // The underlines move with the text, so they say where the word is even after a keystroke.
    const QList<QTextEdit::ExtraSelection> marks = editor_.extraSelections();
    // Only wavy underlines are spelling marks. Both ends are inclusive, so a click just after a
    // word's last letter still finds it.
    const auto word = std::find_if(marks.begin(), marks.end(), [at](const QTextEdit::ExtraSelection& m) {
        return m.format.underlineStyle() == QTextCharFormat::WaveUnderline &&
               m.cursor.selectionStart() <= at && at <= m.cursor.selectionEnd();
    });
    if (word == marks.end())
        return;
    const int begin = word->cursor.selectionStart();
    const int end = word->cursor.selectionEnd();
    const QString source = word->cursor.selectedText();
    const auto found = std::find_if(unknown_.begin(), unknown_.end(), [begin](const zelmara::TextWord& w) {
        return static_cast<int>(w.begin) == begin;
    });
    // Once the text has changed, the offsets in unknown_ may be stale, so the word is taken from
    // the underlined text instead.
    const std::string text =
        found != unknown_.end() && positionsCurrent_ ? found->text : source.toStdString();

    // value(0) gives null on an empty menu, and inserting before null appends. The entries
    // therefore go first, or stand alone.
    QAction* before = menu->actions().value(0);
    auto add = [&](QAction* entry) {
        menu->insertAction(before, entry);
        spellingEntries_.append(entry);
    };
    // A word written across tags or with references is corrected by hand: replacing it would lose them.
    const bool plain = !source.contains(QLatin1Char('<')) && !source.contains(QLatin1Char('&'));
    if (plain) {
        const std::vector<std::string> suggestions = checker->suggestions(text);
        for (const std::string& suggestion : suggestions) {
            auto* entry = new QAction(QString::fromStdString(suggestion), menu);
            entry->setObjectName(QStringLiteral("suggestionAction"));
            connect(entry, &QAction::triggered, this, [this, begin, end, replacement = entry->text()] {
                replaceWord(begin, end, replacement);
            });
            add(entry);
        }
        // On no suggestions, a disabled entry says so instead of leaving the section empty.
        if (suggestions.empty()) {
            auto* none = new QAction(QStringLiteral("Нет вариантов"), menu);
            none->setEnabled(false);
            add(none);
        }
    }
    auto* addWord = new QAction(QStringLiteral("Добавить в словарь"), menu);
    addWord->setObjectName(QStringLiteral("addWordAction"));
    connect(addWord, &QAction::triggered, this, [this, text] {
        // The one place a failed write of the personal list reaches the user.
        try {
            spelling_->checker()->addWord(text);
        } catch (const zelmara::Error& error) {
            prompts_.showError(errorText(error));
            return;
        }
        runChecks();
    });
    add(addWord);
    auto* ignore = new QAction(QStringLiteral("Пропустить"), menu);
    ignore->setObjectName(QStringLiteral("ignoreWordAction"));
    connect(ignore, &QAction::triggered, this, [this, text] {
        spelling_->checker()->ignoreWord(text);
        runChecks();
    });
    add(ignore);
    // The separator is tracked too, so the next opening removes it together with the entries.
    spellingEntries_.append(menu->insertSeparator(before));
}

void WritingAids::replaceWord(int begin, int end, const QString& word) {
    QTextCursor cursor(editor_.document());
    cursor.setPosition(begin);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // Inserting over the selection replaces the word and fires textChanged, which schedules new
    // checks.
    cursor.insertText(word);
}
