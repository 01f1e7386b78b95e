/*
 * Builds a fixed-height strip of absolutely placed controls over an ArticleEditor. Markup buttons
 * made from kMarkupButtons edit the editor's selection, the search box and find button drive find,
 * and a panel holding the view-mode button is pinned to the right edge on every resize. The editor
 * and the prompts are held by reference, so both must outlive the toolbar.
 */
#include "EditorToolbar.h"

#include "ArticleEditor.h"
#include "common/UserPrompts.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

// Pixel geometry shared by the buttons; kViewButtonPanelWidth both places the right-hand panel and
// reserves room for it in minimumSizeHint.
constexpr int kButtonTop = 6;
constexpr int kButtonHeight = 22;
constexpr int kViewButtonPanelWidth = 71;
// The least room between the find button and the view button's panel.
constexpr int kMinimumGap = 4;

// A markup button puts its opening tag, the selected text and its closing tag in place of the
// selection; a button without a closing tag discards the selected text.
struct MarkupButton {
    const char* name;
    const char* openingTag; // also the caption
    const char* closingTag;
    const char* hint;
    int left;
    int width;
};

// Left to right.
constexpr MarkupButton kMarkupButtons[] = {
    {"centerButton", "<center>", "</center>", "Выравнивание по центру", 6, 58},
    {"listButton", "<ul>", "</ul>", "Неупорядоченный список", 70, 38},
    {"listItemButton", "<li>", "</li>", "Элемент списка", 107, 38},
    {"italicButton", "<i>", "</i>", "Наклонный шрифт", 150, 38},
    {"boldButton", "<b>", "</b>", "Жирный шрифт", 187, 38},
    {"lineBreakButton", "<br>", nullptr, "Навая строка", 230, 38},
};

// Creates a button owned by `parent`; `top` differs only for the view button, which sits inside
// its own panel.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                        int left, int width, int top = kButtonTop) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(left, top, width, kButtonHeight);
    return button;
}

void insertMarkup(ArticleEditor& editor, const MarkupButton& markup) {
    const QString opening = QString::fromUtf8(markup.openingTag);
    if (markup.closingTag)
        editor.wrapSelection(opening, QString::fromUtf8(markup.closingTag));
    else
        editor.replaceSelection(opening);
}

} // namespace

EditorToolbar::EditorToolbar(ArticleEditor& editor, UserPrompts& prompts, QWidget* parent)
    : QWidget(parent), editor_(editor), prompts_(prompts) {
    setObjectName(QStringLiteral("editorToolbar"));
    setFixedHeight(34);

    for (const MarkupButton& markup : kMarkupButtons) {
        QToolButton* button = toolButton(this, markup.name, QString::fromUtf8(markup.openingTag),
                                         QString::fromUtf8(markup.hint), markup.left, markup.width);
        // `markup` refers into the static kMarkupButtons array, so capturing it by reference stays
        // valid for the toolbar's whole life.
        connect(button, &QToolButton::clicked, this, [this, &markup] { insertMarkup(editor_, markup); });
    }

    searchText_ = new QLineEdit(this);
    searchText_->setObjectName(QStringLiteral("searchText"));
    searchText_->setToolTip(QStringLiteral("Текст для поиска"));
    searchText_->setGeometry(307, kButtonTop, 102, 21);

    QToolButton* findButton = toolButton(this, "findButton", QStringLiteral("Найти"),
                                         QStringLiteral("Поиск текста в открытой статье"), 415, 65);
    connect(findButton, &QToolButton::clicked, this, &EditorToolbar::onFindClicked);
    // Kept only so minimumSizeHint can read the find button's right edge.
    findButton_ = findButton;

    // Left unplaced here: resizeEvent gives it its geometry once the toolbar's width is known.
    viewButtonPanel_ = new QWidget(this);
    viewButtonPanel_->setObjectName(QStringLiteral("viewButtonPanel"));
    QToolButton* viewButton = toolButton(viewButtonPanel_, "viewModeButton", QStringLiteral("Просмотр"),
                                         QStringLiteral("Переход в режим просмотра"), 2, 65, 5);
    connect(viewButton, &QToolButton::clicked, this, &EditorToolbar::viewModeRequested);
}

void EditorToolbar::onFindClicked() {
    // Focus moves to the editor before searching, so the match is selected in the widget that has
    // focus.
    editor_.setFocus();
    find(searchText_->text());
}

// Each search starts at the selection's anchor, which a match leaves at its end.
void EditorToolbar::find(const QString& text) {
    if (text.isEmpty() || editor_.findNext(text))
        return;
    // Example: searching "ab" with no further match shows Поиск "ab" завершен, then the caret goes
    // back to the start.
    prompts_.notify(QStringLiteral("Поиск \"") + text + QStringLiteral("\" завершен"));
    editor_.moveCaretToStart();
}

QSize EditorToolbar::minimumSizeHint() const {
    // Example: the find button spans 415 to 479, so right() + 1 is 480; adding the 4-pixel gap and
    // the 71-pixel panel gives a minimum width of 555.
    return {findButton_->geometry().right() + 1 + kMinimumGap + kViewButtonPanelWidth, height()};
}

void EditorToolbar::resizeEvent(QResizeEvent*) {
    // Keeps the panel flush with the right edge at full height; at the minimum width of 555 it
    // starts at 484, exactly kMinimumGap past the find button.
    viewButtonPanel_->setGeometry(width() - kViewButtonPanelWidth, 0, kViewButtonPanelWidth, height());
}
