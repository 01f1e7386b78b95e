/*
 * Builds the article panel and switches it between view and edit mode. The widgets are stacked
 * from top to bottom: the banner, a splitter holding the editor and its preview, the markup
 * problems panel, the view browser, the toolbar and a notice line. Edit mode shows the splitter,
 * banner and toolbar and hides the browser; view mode does the reverse. An article's source waits
 * in textToLoad_ while the panel is in view mode and goes into the editor only when edit mode
 * starts. Most other methods pass the call on to the browser, the editor or the writing aids.
 */
#include "ArticlePanel.h"

#include "ArticleBrowser.h"
#include "ArticleEditor.h"
#include "ArticlePreview.h"
#include "EditorToolbar.h"
#include "MarkupProblemsPanel.h"
#include "WritingAids.h"
#include "common/UiLooks.h"
#include "common/UserPrompts.h"

#include <QAction>
#include <QLabel>
#include <QSplitter>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <QVBoxLayout>

#include <utility>

ArticlePanel::ArticlePanel(UserPrompts& prompts, EditorClipboard& clipboard, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("articlePanel"));
    fillBackground(this, windowColour());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    banner_ = new QLabel(QStringLiteral("РЕЖИМ РЕДАКТИРОВАНИЯ"), this);
    banner_->setObjectName(QStringLiteral("editModeBanner"));
    banner_->setFixedHeight(20);
    banner_->setAlignment(Qt::AlignCenter);
    banner_->setFont(boldFont(13));
    setTextColour(banner_, kRed);
    banner_->hide();
    layout->addWidget(banner_);

    // The editor and, when asked for, the page beside it.
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("editorSplitter"));
    splitter_->setChildrenCollapsible(false);
    editor_ = new ArticleEditor(prompts, clipboard, splitter_);
    // The editor starts hidden, and isEditMode reads only its flag, so the panel starts in view
    // mode.
    editor_->hide();
    preview_ = new ArticleBrowser(splitter_);
    splitter_->addWidget(editor_);
    splitter_->addWidget(preview_);
    splitter_->hide();
    layout->addWidget(splitter_, 1);
    problems_ = new MarkupProblemsPanel(this);
    layout->addWidget(problems_);

    browser_ = new ArticleBrowser(this);
    layout->addWidget(browser_, 1);

    toolbar_ = new EditorToolbar(*editor_, prompts, this);
    toolbar_->hide();
    layout->addWidget(toolbar_);

    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("markupNotice"));
    notice_->setContentsMargins(6, 2, 6, 2);
    setTextColour(notice_, kRed);
    notice_->hide();
    layout->addWidget(notice_);

    // Built after the editor, preview and problems panel, since it keeps references to all three.
    aids_ = new WritingAids(*editor_, *preview_, *problems_, prompts, this);
    for (QAction* action : {aids_->previewAction(), aids_->spellingAction()})
        addAction(action);
    // The toggles sit at the right of the banner: the toolbar has no room left within the window's
    // least width.
    auto* toggles = new QHBoxLayout(banner_);
    toggles->setContentsMargins(0, 1, 4, 1);
    toggles->setSpacing(4);
    toggles->addStretch(1);
    for (auto [action, name] : {std::pair{aids_->previewAction(), "previewButton"},
                                std::pair{aids_->spellingAction(), "spellingButton"}}) {
        auto* button = new QToolButton(banner_);
        button->setObjectName(QLatin1String(name));
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedHeight(18);
        // The buttons are children of the banner, which has a bold 13-pixel font and red text;
        // they take the panel's own font and palette instead.
        button->setFont(font());
        button->setPalette(palette());
        toggles->addWidget(button);
    }

    connect(browser_, &ArticleBrowser::beforeNavigate, this, &ArticlePanel::beforeNavigate);
    connect(browser_, &ArticleBrowser::cannotOpen, this,
            [&prompts](const QString& message) { prompts.showError(message); });
    connect(toolbar_, &EditorToolbar::viewModeRequested, this, &ArticlePanel::viewModeRequested);
    connect(editor_, &ArticleEditor::textChanged, this, &ArticlePanel::editorTextChanged);
}

bool ArticlePanel::isEditMode() const {
    return !editor_->isHidden();
}

void ArticlePanel::setEditMode(bool editing) {
    notice_->hide();
    // Only a real switch from edit to view mode counts the problems, and it does so before the
    // editor is emptied below, while the text is still there to count.
    if (!editing && isEditMode())
        noteProblemsLeft();
    if (!editing) {
        // setArticleText sets the modified flag even for empty text, so the flag is cleared right
        // after.
        editor_->setArticleText(QString());
        editor_->clearArticleModified();
    } else if (!isEditMode()) {
        // std::exchange hands the waiting source to the editor and leaves textToLoad_ empty.
        // Entering edit mode again without a new loadArticle therefore loads empty text.
        loadIntoEditor(std::exchange(textToLoad_, QString()));
    }
    toolbar_->setVisible(editing);
    banner_->setVisible(editing);
    splitter_->setVisible(editing);
    if (editing) {
        editor_->show();
        browser_->hide();
    } else {
        browser_->show();
        editor_->hide();
    }
    aids_->setActive(editing);
}

void ArticlePanel::noteProblemsLeft() {
    if (!aids_->articleEdited())
        return;
    const std::size_t count = aids_->problemCountNow();
    if (count == 0)
        return;
    notice_->setText(QStringLiteral("Ошибок разметки в статье: %1").arg(count));
    notice_->show();
    // A notice, not a question: it goes by itself.
    QTimer::singleShot(10000, notice_, &QWidget::hide);
}

void ArticlePanel::setBookLookup(std::function<int()> nodeCount,
                                 std::function<QString(const QString& address)> linkCaption) {
    aids_->setNodeCount(std::move(nodeCount));
    aids_->preview().setLinkCaption(std::move(linkCaption));
}

void ArticlePanel::showPage(std::string_view body) {
    browser_->showPage(body);
}

void ArticlePanel::showPages(const std::vector<std::string>& bodies) {
    browser_->showPages(bodies);
}

void ArticlePanel::setLinkFolder(const QString& folder) {
    browser_->setLinkFolder(folder);
}

bool ArticlePanel::showsArticlePage() const {
    return browser_->showsArticlePage();
}

void ArticlePanel::loadArticle(const QString& text) {
    if (isEditMode()) {
        // The old article's problems are reported before its text is replaced.
        noteProblemsLeft();
        loadIntoEditor(text);
        return;
    }
    textToLoad_ = text;
    // The editor is emptied at once, so it never keeps the previous article while the new one
    // waits.
    loadIntoEditor(QString());
}

void ArticlePanel::loadIntoEditor(const QString& text) {
    editor_->setArticleText(text);
    editor_->moveCaretToStart();
    // This must come after setArticleText, which sets the flag.
    editor_->clearArticleModified();
    aids_->forgetEdits();
}

QString ArticlePanel::editedText() const {
    return editor_->articleText();
}

QString ArticlePanel::editedRawText() const {
    return editor_->document()->toRawText();
}

bool ArticlePanel::isArticleModified() const {
    return editor_->isArticleModified();
}

void ArticlePanel::clearArticleModified() {
    editor_->clearArticleModified();
}

QSize ArticlePanel::minimumSizeHint() const {
    // Room for four editor lines. For example, a line spacing of 14 px gives 56, so the least
    // height is 20 + 56 + the toolbar's height. The width is the toolbar's in both modes.
    const int editorLines = 4 * editor_->fontMetrics().lineSpacing();
    return QWidget::minimumSizeHint().expandedTo(
        {toolbar_->minimumSizeHint().width(), banner_->height() + editorLines + toolbar_->height()});
}

void ArticlePanel::focusEditor() {
    editor_->setFocus();
}

void ArticlePanel::addPageAction(QAction* action) {
    browser_->addAction(action);
}
