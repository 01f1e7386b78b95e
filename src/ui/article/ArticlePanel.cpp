#include "ArticlePanel.h"

#include "ArticleBrowser.h"
#include "ArticleEditor.h"
#include "EditorToolbar.h"
#include "common/UiLooks.h"
#include "common/UserPrompts.h"

#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>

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

    editor_ = new ArticleEditor(prompts, clipboard, this);
    editor_->hide();
    layout->addWidget(editor_, 1);

    browser_ = new ArticleBrowser(this);
    layout->addWidget(browser_, 1);

    toolbar_ = new EditorToolbar(*editor_, prompts, this);
    toolbar_->hide();
    layout->addWidget(toolbar_);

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
    if (!editing) {
        editor_->setArticleText(QString());
        editor_->clearArticleModified();
    }
    toolbar_->setVisible(editing);
    banner_->setVisible(editing);
    if (editing) {
        editor_->show();
        browser_->hide();
    } else {
        browser_->show();
        editor_->hide();
    }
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
    editor_->setArticleText(text);
    editor_->moveCaretToStart();
    editor_->clearArticleModified();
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
