#include "ArticleEditor.h"

#include "EditorClipboard.h"
#include "TagHighlighter.h"
#include "TextFinder.h"
#include "common/FailureReason.h"
#include "common/UserPrompts.h"

#include "zelmara/data/Error.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The document knows one line break, the block break; any other style coming in becomes one.
// One pass, as an article of a megabyte comes through here on every click.
QString toEditorBreaks(const QString& text) {
    QString out(text.size(), Qt::Uninitialized);
    QChar* o = out.data();
    const QChar* const end = text.constEnd();
    for (const QChar* c = text.constBegin(); c != end; ++c) {
        switch (c->unicode()) {
        case '\r':
            if (c + 1 != end && c[1] == QLatin1Char('\n'))
                ++c;
            [[fallthrough]];
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            *o++ = QLatin1Char('\n');
            break;
        default:
            *o++ = *c;
        }
    }
    out.truncate(o - out.constData());
    return out;
}

// Raw document text separates blocks by U+2029; the article text separates lines by CR LF.
QString toCrLf(QString text) {
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), CrLf);
    return text;
}

bool isBuiltInClipboardKey(const QKeyEvent* event) {
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
           event->matches(QKeySequence::Paste);
}

bool isShiftEnter(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           event->modifiers().testFlag(Qt::ShiftModifier);
}

} // namespace

ArticleEditor::ArticleEditor(UserPrompts& prompts, EditorClipboard& clipboard, QWidget* parent)
    : QPlainTextEdit(parent), prompts_(prompts), clipboard_(clipboard), menu_(new QMenu(this)),
      copyAction_(new QAction(QStringLiteral("Копировать"), this)),
      cutAction_(new QAction(QStringLiteral("Вырезать"), this)),
      pasteAction_(new QAction(QStringLiteral("Вставить"), this)) {
    setObjectName(QStringLiteral("articleEditor"));
    // Tags are marked only while the editor is on screen (see showEvent).
    highlighter_ = new TagHighlighter(document());
    highlighter_->setDocument(nullptr);

    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);

    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setOverwriteMode(false);

    // The selection keeps the focused look, so a search result stays visible while the search box has focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);

    copyAction_->setObjectName(QStringLiteral("copyAction"));
    cutAction_->setObjectName(QStringLiteral("cutAction"));
    pasteAction_->setObjectName(QStringLiteral("pasteAction"));
    copyAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    cutAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    pasteAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    for (QAction* action : {copyAction_, cutAction_, pasteAction_})
        action->setShortcutContext(Qt::WidgetShortcut);
    // The keys themselves are caught in keyPressEvent, which runs updateClipboardCommands before each press.
    addActions({copyAction_, cutAction_, pasteAction_});
    menu_->setObjectName(QStringLiteral("editorMenu"));
    menu_->addActions({copyAction_, cutAction_, pasteAction_});
    connect(menu_, &QMenu::aboutToShow, this, &ArticleEditor::updateClipboardCommands);
    connect(copyAction_, &QAction::triggered, this, &ArticleEditor::copyToClipboard);
    connect(cutAction_, &QAction::triggered, this, &ArticleEditor::cutToClipboard);
    connect(pasteAction_, &QAction::triggered, this, &ArticleEditor::pasteFromClipboard);

    // The document's own modified flag is reset by setPlainText; ours is set by every change of text.
    // Format changes of the highlighter are no change of text: they come with nothing removed or added.
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (removed || added)
            modified_ = true;
    });
}

QString ArticleEditor::articleText() const {
    return toCrLf(document()->toRawText());
}

void ArticleEditor::setArticleText(const QString& text) {
    setPlainText(toEditorBreaks(text));
    // Loading an empty text into an empty editor changes no character but still counts as a change.
    modified_ = true;
}

QString ArticleEditor::selectedArticleText() const {
    return toCrLf(textCursor().selectedText());
}

void ArticleEditor::replaceSelection(const QString& text) {
    QTextCursor cursor = textCursor();
    cursor.insertText(toEditorBreaks(text));
    setTextCursor(cursor);
    modified_ = true;
}

void ArticleEditor::wrapSelection(const QString& open, const QString& close) {
    replaceSelection(open + textCursor().selectedText() + close);
}

void ArticleEditor::moveCaretToStart() {
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}

bool ArticleEditor::findNext(const QString& text) {
    if (text.isEmpty())
        return false;
    QTextDocument* doc = document();
    QStringList lines;
    lines.reserve(doc->blockCount());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        lines.append(block.text());

    const int anchor = textCursor().anchor();
    const QTextBlock anchorBlock = doc->findBlock(anchor);
    const auto match = findForward(lines, {anchorBlock.blockNumber(), anchor - anchorBlock.position()}, text);
    if (!match)
        return false;

    const int start = doc->findBlockByNumber(match->line).position() + match->column;
    const int end = start + static_cast<int>(text.size());
    QTextCursor cursor(doc);
    // The end goes into view first; the caret then sits at the start, which is on the same line.
    cursor.setPosition(end);
    setTextCursor(cursor);
    cursor.setPosition(start, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

void ArticleEditor::updateClipboardCommands() {
    const bool hasSelection = textCursor().hasSelection();
    cutAction_->setEnabled(hasSelection);
    copyAction_->setEnabled(hasSelection);
    pasteAction_->setEnabled(true);
}

void ArticleEditor::copySelection() {
    clipboard_.copyText(selectedArticleText());
}

// The clipboard's error ends the command here, shown to the user, so no exception leaves a Qt slot.
void ArticleEditor::copyToClipboard() {
    try {
        copySelection();
    } catch (const zelmara::Error& error) {
        prompts_.showError(errorText(error));
    }
}

void ArticleEditor::cutToClipboard() {
    try {
        copySelection();
        replaceSelection(QString());
    } catch (const zelmara::Error& error) {
        prompts_.showError(errorText(error));
    }
}

void ArticleEditor::pasteFromClipboard() {
    try {
        replaceSelection(clipboard_.text());
    } catch (const zelmara::Error& error) {
        prompts_.showError(errorText(error));
    }
}

QAction* ArticleEditor::commandForKey(const QKeyEvent* event) const {
    const QKeySequence pressed(event->keyCombination());
    for (QAction* action : {copyAction_, cutAction_, pasteAction_}) {
        if (action->shortcut() == pressed)
            return action;
    }
    return nullptr;
}

bool ArticleEditor::event(QEvent* event) {
    // Claiming the clipboard keys keeps them from the shortcut system; they arrive in keyPressEvent.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (commandForKey(key) || isBuiltInClipboardKey(key)) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void ArticleEditor::keyPressEvent(QKeyEvent* event) {
    if (QAction* command = commandForKey(event)) {
        updateClipboardCommands();
        if (command->isEnabled())
            command->trigger();
        event->accept();
        return;
    }
    // The editor's own clipboard keys (Ctrl+Insert, Shift+Insert, Shift+Delete) are switched off.
    if (isBuiltInClipboardKey(event)) {
        event->accept();
        return;
    }
    // Shift+Enter would put a line separator inside the line; the article text knows only line breaks.
    if (isShiftEnter(event)) {
        QKeyEvent plainEnter(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                             event->text(), event->isAutoRepeat(), static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&plainEnter);
        event->setAccepted(plainEnter.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ArticleEditor::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuOpening(menu_, event->pos());
    menu_->exec(event->globalPos());
}

// In view mode the hidden editor still receives every article shown; marking the tags of a large one
// would cost more than loading it, so the marks are made when the editor comes on screen.
void ArticleEditor::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    if (highlighter_->document())
        return;
    // Marks coming and going are no change of the text.
    const bool modified = modified_;
    highlighter_->setDocument(document());
    // The highlighter marks the whole text in a queued call; made now, the first paint has the marks.
    QCoreApplication::sendPostedEvents(highlighter_, QEvent::MetaCall);
    modified_ = modified;
}

void ArticleEditor::hideEvent(QHideEvent* event) {
    QPlainTextEdit::hideEvent(event);
    const bool modified = modified_;
    highlighter_->setDocument(nullptr);
    modified_ = modified;
}

void ArticleEditor::insertFromMimeData(const QMimeData* source) {
    // Dropped or middle-click pasted text arrives as plain text with the document's line breaks.
    if (source->hasText())
        replaceSelection(source->text());
}
