// The reading aids: the whole-book search bar, back and forward through the articles seen, the page's
// zoom, printing and PDF. All of it appears on demand (keys, the page's context menu), so the window
// at rest looks as it always did.
#include "MainWindow.h"

#include "article/ArticleBrowser.h"
#include "article/ArticlePanel.h"
#include "common/Cp1251Codec.h"
#include "common/UserPrompts.h"
#include "reading/ArticlePrinting.h"
#include "reading/BookSearch.h"
#include "reading/NavigationHistory.h"
#include "reading/PageZoom.h"
#include "reading/SearchBar.h"
#include "reading/SearchResultsModel.h"
#include "tree/ArticleTreeModel.h"
#include "tree/ArticleTreeView.h"
#include "zelmara/search/MatchMarking.h"
#include "zelmara/viewer/PageComposer.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>

namespace {

// Put around each match of the search key when the page of a search result is shown again.
constexpr std::string_view kMarkOpen = "<span style=\"background-color:#FFFF00\">";
constexpr std::string_view kMarkClose = "</span>";

// Owned by `owner`, so it is deleted with it.
QAction* pageMenuSeparator(QObject* owner) {
    auto* separator = new QAction(owner);
    separator->setSeparator(true);
    return separator;
}

// Added to the window with WindowShortcut context, so its keys work from any widget in the window.
// The object name lets other code find the action with findChild.
QAction* windowAction(QWidget* window, const char* name, const QString& text,
                      const QList<QKeySequence>& keys) {
    auto* action = new QAction(text, window);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

} // namespace

// Needs the article panel and both trees to exist already, because it hangs the search bar, the
// zoom and the model connections on them.
void MainWindow::buildReadingAids() {
    reading_.search = new BookSearch(book_.first, book_.second, this);
    reading_.searchBar = new SearchBar(*reading_.search, articlePanel_);
    // startHistory later replaces this history and seeds it with the current article.
    reading_.history = std::make_unique<NavigationHistory>();
    reading_.zoom = new PageZoom(articlePanel_->browser());

    connect(reading_.searchBar, &SearchBar::resultActivated, this, &MainWindow::showSearchResult);
    // Ctrl+F belongs to the search bar in view mode only; in edit mode the toolbar finds in the article.
    connect(windowAction(this, "searchBookAction", QStringLiteral("Поиск по книге"),
                         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)}),
            &QAction::triggered, reading_.searchBar, &SearchBar::open);
    // Ctrl+Shift+F always opens the bar; the standard Find key opens it only outside edit mode.
    connect(windowAction(this, "findInBookAction", QStringLiteral("Поиск по книге"), {QKeySequence::Find}),
            &QAction::triggered, this, [this] {
                if (!isEditMode())
                    reading_.searchBar->open();
            });
    connect(windowAction(this, "nextResultAction", QStringLiteral("Следующий результат"), {Qt::Key_F3}),
            &QAction::triggered, reading_.searchBar, &SearchBar::activateNext);
    connect(windowAction(this, "previousResultAction", QStringLiteral("Предыдущий результат"),
                         {QKeySequence(Qt::SHIFT | Qt::Key_F3)}),
            &QAction::triggered, reading_.searchBar, &SearchBar::activatePrevious);

    // Kept in reading_ so updateReadingActions can enable them and eventFilter can trigger them.
    reading_.back =
        windowAction(this, "goBackAction", QStringLiteral("Назад"), {QKeySequence(Qt::ALT | Qt::Key_Left)});
    reading_.forward = windowAction(this, "goForwardAction", QStringLiteral("Вперёд"),
                                    {QKeySequence(Qt::ALT | Qt::Key_Right)});
    connect(reading_.back, &QAction::triggered, this, [this] { goThroughHistory(reading_.history->back()); });
    connect(reading_.forward, &QAction::triggered, this,
            [this] { goThroughHistory(reading_.history->forward()); });

    // Either of the two sequences zooms in.
    connect(windowAction(this, "zoomInAction", QStringLiteral("Крупнее"),
                         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}),
            &QAction::triggered, reading_.zoom, &PageZoom::zoomIn);
    connect(windowAction(this, "zoomOutAction", QStringLiteral("Мельче"),
                         {QKeySequence(Qt::CTRL | Qt::Key_Minus)}),
            &QAction::triggered, reading_.zoom, &PageZoom::zoomOut);
    connect(windowAction(this, "zoomResetAction", QStringLiteral("Обычный размер"),
                         {QKeySequence(Qt::CTRL | Qt::Key_0)}),
            &QAction::triggered, reading_.zoom, &PageZoom::reset);

    reading_.print = windowAction(this, "printAction", QStringLiteral("Печать…"), {QKeySequence::Print});
    connect(reading_.print, &QAction::triggered, this, &MainWindow::printArticle);
    // The PDF actions carry no shortcut and are not added to the window: they are reached only
    // from the page's context menu.
    reading_.pdf = new QAction(QStringLiteral("Сохранить в PDF…"), this);
    reading_.pdf->setObjectName(QStringLiteral("savePdfAction"));
    connect(reading_.pdf, &QAction::triggered, this, [this] { saveArticlesAsPdf(false); });
    reading_.pdfWithBranch = new QAction(QStringLiteral("Сохранить в PDF со всеми подразделами…"), this);
    reading_.pdfWithBranch->setObjectName(QStringLiteral("saveBranchPdfAction"));
    connect(reading_.pdfWithBranch, &QAction::triggered, this, [this] { saveArticlesAsPdf(true); });

    // The page's context menu: back and forward, then printing.
    for (QAction* action : {pageMenuSeparator(this), reading_.back, reading_.forward, pageMenuSeparator(this),
                            reading_.print, reading_.pdf, reading_.pdfWithBranch})
        articlePanel_->addPageAction(action);
    // Sets the first enabled states, before any article is shown.
    updateReadingActions();
    // Installed on the whole application, so mouse presses on any child widget pass through
    // eventFilter, which keeps only those in this window.
    qApp->installEventFilter(this);

    for (int treeIndex : {0, 1}) {
        ArticleTreeModel* model = trees()[treeIndex]->articleModel();
        // A branch about to go takes its history entries with it; any change makes the index stale.
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this, treeIndex](const QModelIndex& parent, int first, int last) {
                    // The model is looked up again through the captured index when the signal
                    // fires.
                    ArticleTreeModel* changed = trees()[treeIndex]->articleModel();
                    // first..last is inclusive, and the rows are still in the model, so each
                    // removed node can be dropped from the history before it goes.
                    for (int row = first; row <= last; ++row)
                        reading_.history->forgetBranch(
                            treeIndex, *ArticleTreeModel::nodeOf(changed->index(row, 0, parent)));
                    reading_.search->invalidate();
                    updateReadingActions();
                });
        // Any other change to the tree only makes the search index stale.
        connect(model, &QAbstractItemModel::rowsInserted, reading_.search, &BookSearch::invalidate);
        connect(model, &QAbstractItemModel::rowsMoved, reading_.search, &BookSearch::invalidate);
        connect(model, &QAbstractItemModel::dataChanged, reading_.search, &BookSearch::invalidate);
        connect(model, &QAbstractItemModel::layoutChanged, reading_.search, &BookSearch::invalidate);
        connect(model, &QAbstractItemModel::modelReset, reading_.search, &BookSearch::invalidate);
    }
}

void MainWindow::startHistory() {
    // Drops all earlier entries. The current article, if any, becomes the first entry, on the tree
    // of the current tab.
    reading_.history = std::make_unique<NavigationHistory>();
    if (currentNode_)
        reading_.history->visit({tabs_->currentIndex() == SecondSubjectTab ? 1 : 0, currentNode_});
    updateReadingActions();
}

void MainWindow::onArticleShown(ArticleTreeView* tree, zelmara::ArticleNode* node) {
    // With no article, nothing is recorded; only the enabled states are refreshed.
    if (!node) {
        updateReadingActions();
        return;
    }
    const int treeIndex = tree == secondTree_ ? 1 : 0;
    // While history is being replayed, the move is not recorded again, which keeps the forward
    // entries.
    if (!reading_.replaying)
        reading_.history->visit({treeIndex, node});
    updateReadingActions();
    // markKey is set only during showSearchResult. The last of the selection's page bodies is then
    // shown again with the matches wrapped.
    if (!reading_.markKey.empty()) {
        const std::string body = zelmara::selectionPageBodies(tree->articleTree(), node).back();
        articlePanel_->showPage(zelmara::markMatches(body, reading_.markKey, kMarkOpen, kMarkClose));
    }
}

// Shows the node on its tree's tab and selects it; `expand` opens it one level, as a link does.
void MainWindow::goToArticle(int treeIndex, const zelmara::ArticleNode& node, bool expand) {
    ArticleTreeView* tree = trees()[treeIndex];
    tabs_->setCurrentIndex(treeIndex == 1 ? SecondSubjectTab : FirstSubjectTab);
    // When the node is already selected, selecting it again would change nothing, so the article
    // is shown directly instead.
    if (tree->selectedNode() == &node)
        showArticle(tree, tree->selectedNode()); // nothing to select, the page is shown afresh
    else
        tree->selectNode(node);
    if (expand)
        tree->expandOneLevel(node);
}

void MainWindow::goThroughHistory(std::optional<HistoryEntry> entry) {
    // An empty entry means there is nowhere to go in that direction.
    if (!entry)
        return;
    // The flag covers only this move, so onArticleShown skips recording it.
    reading_.replaying = true;
    goToArticle(entry->tree, *entry->node, false);
    reading_.replaying = false;
    updateReadingActions();
}

void MainWindow::showSearchResult(int row) {
    const zelmara::IndexedArticle* article = reading_.searchBar->results()->article(row);
    // A row with no article behind it is ignored.
    if (!article)
        return;
    // Set just before the move and cleared just after it, so only the page this result opens is
    // marked. Later visits show plain pages.
    reading_.markKey = reading_.search->key();
    goToArticle(article->tree, *article->node, true);
    reading_.markKey.clear();
}

// Back and forward are offered only where there is somewhere to go, PDF only with an article shown.
void MainWindow::updateReadingActions() {
    reading_.back->setEnabled(reading_.history->canGoBack());
    reading_.forward->setEnabled(reading_.history->canGoForward());
    // Printing is not gated; it prints whatever document the browser holds.
    reading_.pdf->setEnabled(currentNode_ != nullptr);
    reading_.pdfWithBranch->setEnabled(currentNode_ != nullptr);
}

void MainWindow::printArticle() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // Prints the browser's document as it stands, search marks included.
    if (dialog.exec() == QDialog::Accepted)
        articlePanel_->browser()->document()->print(&printer);
}

void MainWindow::saveArticlesAsPdf(bool withDescendants) {
    // Guards against a trigger while no article is shown; the actions are disabled then too.
    if (!currentNode_)
        return;
    ArticleTreeView* tree = activeTree();
    // The caption is stored in CP1251 and decoded for the suggested file name.
    const QString suggested = fromCp1251(currentNode_->caption()) + QStringLiteral(".pdf");
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить в PDF"), suggested,
                                                      QStringLiteral("PDF (*.pdf)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    const QString html = articlesForPrinting(tree->articleTree(), *currentNode_, withDescendants);
    // A failed write is reported to the user; nothing else changes.
    if (!saveHtmlAsPdf(html, *articlePanel_->browser()->document(), path))
        prompts_.showError(QStringLiteral("Не удалось записать файл \"%1\".").arg(path));
}

// The mouse's back and forward buttons, wherever they are pressed in the window.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only presses on widgets whose top-level window is this one; widgets in other windows pass
    // through untouched.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton) {
            (button == Qt::BackButton ? reading_.back : reading_.forward)->trigger();
            // Consumed, so the widget under the mouse never sees the press.
            return true;
        }
    }
    // Every other event goes on as usual.
    return QMainWindow::eventFilter(watched, event);
}
