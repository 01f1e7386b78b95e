/*
 * Wires the window's reading aids. The constructor builds the search, history, zoom and printing
 * actions, puts some of them in the page's context menu, and watches both trees' models so that
 * removed branches leave the history and the search index. The window reports each shown article
 * through articleShown. Going back or forward, or picking a search result, emits articleRequested.
 * The window answers by showing the article and calling articleShown again; the flags replaying_
 * and markKey_, set around the emit, decide how that call is treated. shownTree_ and shownNode_
 * record the article on display, which printing and PDF use.
 */
#include "ReadingAids.h"

#include "ArticlePrinting.h"
#include "BookSearch.h"
#include "PageZoom.h"
#include "PdfFileName.h"
#include "SearchBar.h"
#include "SearchIndexKeeper.h"
#include "SearchResultsModel.h"
#include "article/ArticleBrowser.h"
#include "article/ArticlePanel.h"
#include "common/Cp1251Codec.h"
#include "common/FirstPaint.h"
#include "common/UserPrompts.h"
#include "tree/ArticleTreeModel.h"
#include "zelmara/search/MatchMarking.h"
#include "zelmara/viewer/PageComposer.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Wrapped around every match in the page a search result opens, giving it a yellow background.
constexpr std::string_view kMarkOpen = "<span style=\"background-color:#FFFF00\">";
constexpr std::string_view kMarkClose = "</span>";

QAction* pageMenuSeparator(QObject* owner) {
    auto* separator = new QAction(owner);
    separator->setSeparator(true);
    return separator;
}

// The action belongs to the window and uses a window-wide shortcut context, so its keys work
// whichever child widget has focus.
QAction* windowAction(QWidget& window, const char* name, const QString& text,
                      const QList<QKeySequence>& keys) {
    auto* action = new QAction(text, &window);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    return action;
}

} // namespace

ReadingAids::ReadingAids(QWidget& window, ArticlePanel& panel, std::array<zelmara::ArticleTree*, 2> trees,
                         std::array<QAbstractItemModel*, 2> models, UserPrompts& prompts)
    : QObject(&window), window_(window), panel_(panel), trees_(trees), prompts_(prompts) {
    // The steps run in this order because the context menu below uses actions these steps create,
    // watchTree needs searchIndex_ from buildSearch, and updateActions needs the history and PDF
    // actions.
    buildSearch();
    buildHistory();
    buildZoom();
    buildPrinting();
    // The page's context menu: back and forward, then printing.
    for (QAction* action :
         {pageMenuSeparator(this), back_, forward_, pageMenuSeparator(this), print_, pdf_, pdfWithBranch_})
        panel_.addPageAction(action);
    for (int tree : {0, 1})
        watchTree(tree, *models[tree]);
    updateActions();
    // Mouse buttons are caught for the whole application, since a press goes to whichever child
    // widget lies under the pointer; eventFilter keeps only presses inside this window.
    qApp->installEventFilter(this);
}

ReadingAids::~ReadingAids() = default;

void ReadingAids::buildSearch() {
    searchIndex_ = new SearchIndexKeeper({trees_[0], trees_[1]}, this);
    search_ = new BookSearch(*searchIndex_, this);
    // Built once the window shows its first article, so the start is no slower, and before the first
    // query, so that is no slower either.
    afterFirstPaint(window_, *searchIndex_, [this] { searchIndex_->build(); });
    searchBar_ = new SearchBar(*search_, &panel_);
    connect(searchBar_, &SearchBar::resultActivated, this, &ReadingAids::showSearchResult);
    connect(windowAction(window_, "searchBookAction", QStringLiteral("Поиск по книге"),
                         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}),
            &QAction::triggered, searchBar_, &SearchBar::open);
    connect(windowAction(window_, "findInBookAction", QStringLiteral("Поиск по книге"), {QKeySequence::Find}),
            &QAction::triggered, this, [this] {
                if (!editing_)
                    searchBar_->open();
            });
    connect(windowAction(window_, "nextResultAction", QStringLiteral("Следующий результат"), {Qt::Key_F3}),
            &QAction::triggered, searchBar_, &SearchBar::activateNext);
    connect(windowAction(window_, "previousResultAction", QStringLiteral("Предыдущий результат"),
                         {QKeySequence(Qt::SHIFT | Qt::Key_F3)}),
            &QAction::triggered, searchBar_, &SearchBar::activatePrevious);
}

void ReadingAids::buildHistory() {
    back_ = windowAction(window_, "goBackAction", QStringLiteral("Назад"),
                         {QKeySequence(Qt::ALT | Qt::Key_Left)});
    forward_ = windowAction(window_, "goForwardAction", QStringLiteral("Вперёд"),
                            {QKeySequence(Qt::ALT | Qt::Key_Right)});
    // back() and forward() move the history's position before the window is asked to show the
    // entry; at either end they give nothing and goThroughHistory does nothing.
    connect(back_, &QAction::triggered, this, [this] { goThroughHistory(history_.back()); });
    connect(forward_, &QAction::triggered, this, [this] { goThroughHistory(history_.forward()); });
}

void ReadingAids::buildZoom() {
    // PageZoom makes itself a child of the browser, so it lives as long as the page.
    zoom_ = new PageZoom(panel_.browser());
    connect(windowAction(window_, "zoomInAction", QStringLiteral("Крупнее"),
                         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}),
            &QAction::triggered, zoom_, &PageZoom::zoomIn);
    connect(windowAction(window_, "zoomOutAction", QStringLiteral("Мельче"),
                         {QKeySequence(Qt::CTRL | Qt::Key_Minus)}),
            &QAction::triggered, zoom_, &PageZoom::zoomOut);
    connect(windowAction(window_, "zoomResetAction", QStringLiteral("Обычный размер"),
                         {QKeySequence(Qt::CTRL | Qt::Key_0)}),
            &QAction::triggered, zoom_, &PageZoom::reset);
}

void ReadingAids::buildPrinting() {
    print_ = windowAction(window_, "printAction", QStringLiteral("Печать…"), {QKeySequence::Print});
    connect(print_, &QAction::triggered, this, &ReadingAids::printArticle);
    // The PDF actions have no keys and are not added to the window; they are reached only through
    // the page's context menu.
    pdf_ = new QAction(QStringLiteral("Сохранить в PDF…"), this);
    pdf_->setObjectName(QStringLiteral("savePdfAction"));
    connect(pdf_, &QAction::triggered, this, [this] { saveArticlesAsPdf(false); });
    pdfWithBranch_ = new QAction(QStringLiteral("Сохранить в PDF со всеми подразделами…"), this);
    pdfWithBranch_->setObjectName(QStringLiteral("saveBranchPdfAction"));
    connect(pdfWithBranch_, &QAction::triggered, this, [this] { saveArticlesAsPdf(true); });
}

void ReadingAids::watchTree(int tree, QAbstractItemModel& model) {
    // A branch about to go takes its history entries with it.
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, tree, &model](const QModelIndex& parent, int first, int last) {
                // Each removed row's whole branch is dropped from the history before the model
                // removes it, while the nodes still exist.
                for (int row = first; row <= last; ++row) {
                    const zelmara::ArticleNode& branch =
                        *ArticleTreeModel::nodeOf(model.index(row, 0, parent));
                    history_.forgetBranch(tree, branch);
                    if (tree == shownTree_ && shownNode_ && shownNode_->isInSubtreeOf(branch))
                        shownNode_ = nullptr; // printed nowhere once gone
                }
                updateActions();
            });
    // The search index is given the same model to follow its changes.
    searchIndex_->watch(tree, model);
}

void ReadingAids::textChanged(const zelmara::ArticleNode& node) {
    searchIndex_->textChanged(node);
}

void ReadingAids::bookAboutToBeReplaced() {
    searchIndex_->treesAboutToBeReplaced();
}

void ReadingAids::startHistory() {
    history_ = {};
    // The new history starts at the article on display, or stays empty when none is shown.
    if (shownNode_)
        history_.visit({shownTree_, shownNode_});
    updateActions();
}

void ReadingAids::articleShown(int tree, zelmara::ArticleNode* node) {
    shownTree_ = tree;
    shownNode_ = node;
    // While replaying_ is set the article came from the history itself, so adding it would cut off
    // the entries ahead of it.
    if (node && !replaying_)
        history_.visit({tree, node});
    updateActions();
    // markKey_ is set only during the emit in showSearchResult, so marking happens only when the
    // window calls this before that emit returns.
    if (node && !markKey_.empty()) {
        // The last page body built for the node is marked and replaces the page just shown.
        const std::string body = zelmara::selectionPageBodies(*trees_[tree], node).back();
        panel_.showPage(zelmara::markMatches(body, markKey_, kMarkOpen, kMarkClose));
    }
}

void ReadingAids::goThroughHistory(std::optional<HistoryEntry> entry) {
    if (!entry)
        return;
    // replaying_ is true only for the length of the emit, so only an articleShown called directly
    // in response counts as replay.
    replaying_ = true;
    emit articleRequested(entry->tree, *entry->node, false);
    replaying_ = false;
    // The history's position has moved even if the window showed nothing, so the actions are
    // brought up to date here as well.
    updateActions();
}

void ReadingAids::showSearchResult(int row) {
    const zelmara::IndexedArticle* article = searchBar_->results()->article(row);
    if (!article)
        return;
    // Only a key that is not empty causes marking, and it is cleared right after the emit so that
    // articles shown later are not marked.
    markKey_ = search_->key();
    emit articleRequested(article->tree, *article->node, true);
    markKey_.clear();
}

// Back and forward are offered only where there is somewhere to go, PDF only with an article shown.
void ReadingAids::updateActions() {
    back_->setEnabled(history_.canGoBack());
    forward_->setEnabled(history_.canGoForward());
    pdf_->setEnabled(shownNode_ != nullptr);
    pdfWithBranch_->setEnabled(shownNode_ != nullptr);
}

void ReadingAids::printArticle() {
    QPrinter printer;
    QPrintDialog dialog(&printer, &window_);
    if (dialog.exec() == QDialog::Accepted)
        panel_.browser()->document()->print(&printer);
}

// Without an article on display there is nothing to save; the actions are disabled then too.
void ReadingAids::saveArticlesAsPdf(bool withDescendants) {
    if (!shownNode_)
        return;
    const QString chosen =
        QFileDialog::getSaveFileName(&window_, QStringLiteral("Сохранить в PDF"),
                                     suggestedPdfName(shownNode_->caption()), QStringLiteral("PDF (*.pdf)"));
    if (chosen.isEmpty())
        return;
    // A name typed without ".pdf" gets the ending here, which may point to a different file than
    // the one the dialog checked.
    const QString path = withPdfSuffix(chosen);
    // The dialog asked before replacing the name chosen, not the one with the ending added.
    if (path != chosen && QFileInfo::exists(path) &&
        !prompts_.ask(QStringLiteral("Файл «%1» уже есть. Заменить его?").arg(QFileInfo(path).fileName())))
        return;
    // With `withDescendants`, the HTML covers the shown article and all of its branch; otherwise
    // it covers only that article.
    const QString html = articlesForPrinting(*trees_[shownTree_], *shownNode_, withDescendants);
    if (!saveHtmlAsPdf(html, *panel_.browser()->document(), path))
        prompts_.showError(QStringLiteral("Не удалось записать файл \"%1\".").arg(path));
}

// The mouse's back and forward buttons, wherever they are pressed in the window.
bool ReadingAids::eventFilter(QObject* watched, QEvent* event) {
    // Only presses on widgets whose top-level window is this one count, since the filter sees the
    // whole application.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == &window_) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton) {
            (button == Qt::BackButton ? back_ : forward_)->trigger();
            // Consuming the press keeps the widget under the pointer from handling the same
            // button.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
