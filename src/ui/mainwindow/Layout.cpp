// The main window's parts, their places, and the connections between them.
#include "MainWindow.h"

#include "BookRecovery.h"
#include "CompactTabWidget.h"
#include "article/ArticlePanel.h"
#include "common/ShortcutPriority.h"
#include "common/UiLooks.h"
#include "testpage/AboutPage.h"
#include "testpage/TestInstruction.h"
#include "testpage/TestPage.h"
#include "tree/ArticleTreeView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 810;
constexpr int kClientHeight = 599;
constexpr int kTabsWidth = 222;
constexpr int kSplitterWidth = 3;

// Holds the article panel and the test page over the same area, laid out whether shown or not, so a
// panel that is shown has its final size at once. Its minimum is what either panel needs.
class ClientPane : public QWidget {
public:
    using QWidget::QWidget;

    QSize minimumSizeHint() const override {
        QSize size;
        for (const QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            size = size.expandedTo(child->minimumSizeHint());
        return size;
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }
};

QWidget* tabSheet(QTabWidget* tabs, const char* name, const QString& caption) {
    auto* sheet = new QWidget;
    sheet->setObjectName(QLatin1String(name));
    tabs->addTab(sheet, caption);
    return sheet;
}

void fillWith(QWidget* sheet, QWidget* content) {
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

ArticleTreeView* subjectTree(QWidget* sheet, const char* name, zelmara::ArticleTree& articles) {
    auto* tree = new ArticleTreeView;
    tree->setObjectName(QLatin1String(name));
    tree->setArticleTree(articles);
    fillWith(sheet, tree);
    return tree;
}

} // namespace

MainWindow::MainWindow(UserPrompts& prompts, EditorClipboard& clipboard, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts), clipboard_(clipboard) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Зелмара."));
    setFont(formFont());
    buildLayout();
    history_ = new EditHistory(*firstTree_, *secondTree_, *this, this);
    buildMenus();
    buildHistoryActions();
    connectEditing();
    recovery_ =
        std::make_unique<BookRecovery>(book_, prompts_, *articlePanel_, [this] { return currentNode_; });
    buildReadingAids();
    resize(kClientWidth, kClientHeight);
}

void MainWindow::buildLayout() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setHandleWidth(kSplitterWidth);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);

    tabs_ = new CompactTabWidget(splitter);
    tabs_->setObjectName(QStringLiteral("tabs"));
    QWidget* firstSheet = tabSheet(tabs_, "firstSubjectSheet", QStringLiteral("Морленка"));
    QWidget* secondSheet = tabSheet(tabs_, "secondSubjectSheet", QStringLiteral("Дорв"));
    QWidget* testSheet = tabSheet(tabs_, "testSheet", QStringLiteral("Тест"));
    QWidget* aboutSheet = tabSheet(tabs_, "aboutSheet", QStringLiteral("About"));
    firstTree_ = subjectTree(firstSheet, "firstSubjectTree", book_.first);
    secondTree_ = subjectTree(secondSheet, "secondSubjectTree", book_.second);
    buildTestInstruction(testSheet);
    buildAboutPage(aboutSheet);

    auto* clientPane = new ClientPane(splitter);
    articlePanel_ = new ArticlePanel(prompts_, clipboard_, clientPane);
    testPage_ = new TestPage(engine_, statements_, prompts_, clientPane);
    testPage_->hide();

    splitter->addWidget(tabs_);
    splitter->addWidget(clientPane);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kTabsWidth, kClientWidth - kTabsWidth - kSplitterWidth});

    connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::onTabChanged);
    for (ArticleTreeView* tree : trees()) {
        connect(tree, &ArticleTreeView::nodeChanged, this, &MainWindow::showArticle);
        // A page opened from a link gives way to the article also when its own node is chosen again.
        connect(tree, &QAbstractItemView::clicked, this, [this, tree] {
            if (!articlePanel_->showsArticlePage() && tree->selectedNode() == currentNode_)
                showArticle(tree, currentNode_);
        });
    }
}

void MainWindow::buildMenus() {
    // The menu bar stays hidden; its one item exists for Ctrl+E, which works anywhere in the window
    // because the action belongs to the window as well, and wins over the widgets that claim the key.
    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("hiddenMenuBar"));
    menuBar->hide();
    QAction* editMode = menuBar->addAction(QStringLiteral("Edit"));
    editMode->setObjectName(QStringLiteral("editModeAction"));
    editMode->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    editMode->setShortcutContext(Qt::WindowShortcut);
    addAction(editMode);
    new ShortcutPriority(this, {editMode});
    connect(editMode, &QAction::triggered, this, &MainWindow::toggleEditMode);

    // The trees' context menu in edit mode; attached when edit mode is entered.
    treeMenu_ = new QMenu(this);
    treeMenu_->setObjectName(QStringLiteral("treeMenu"));
    addBranchAction_ = treeMenu_->addAction(QStringLiteral("Добавить ветвь"));
    addBranchAction_->setObjectName(QStringLiteral("addBranchAction"));
    addSubBranchAction_ = treeMenu_->addAction(QStringLiteral("Добавить подчиненную ветвь"));
    addSubBranchAction_->setObjectName(QStringLiteral("addSubBranchAction"));
    treeMenu_->addSeparator();
    deleteBranchAction_ = treeMenu_->addAction(QStringLiteral("Удалить"));
    deleteBranchAction_->setObjectName(QStringLiteral("deleteBranchAction"));

    // In both modes, in the trees' menus and the page's.
    linkedArticlesAction_ = new QAction(QStringLiteral("Ссылки на эту статью…"), this);
    linkedArticlesAction_->setObjectName(QStringLiteral("linkedArticlesAction"));
    treeMenu_->addSeparator();
    treeMenu_->addAction(linkedArticlesAction_);
    viewTreeMenu_ = new QMenu(this);
    viewTreeMenu_->setObjectName(QStringLiteral("viewTreeMenu"));
    viewTreeMenu_->addAction(linkedArticlesAction_);
    auto* pageLinkedArticles = new QAction(linkedArticlesAction_->text(), this);
    pageLinkedArticles->setObjectName(QStringLiteral("pageLinkedArticlesAction"));
    articlePanel_->addPageAction(pageLinkedArticles);
    connect(pageLinkedArticles, &QAction::triggered, this, [this] {
        if (currentNode_)
            showLinkedArticles(&history_->viewOf(*currentNode_), currentNode_);
    });
}

// Edit mode's commands. Both trees share every handler; the trees' editing menu and dragging are
// switched on only in edit mode (toggleEditMode).
void MainWindow::connectEditing() {
    for (ArticleTreeView* tree : trees()) {
        connect(tree, &QWidget::customContextMenuRequested, this,
                [this, tree](QPoint point) { showTreeMenu(tree, point); });
        connect(tree, &ArticleTreeView::captionEditing, this, &MainWindow::onRenameStarted);
        connect(tree, &ArticleTreeView::captionEdited, this, &MainWindow::onRenamed);
        connect(tree, &ArticleTreeView::nodeDropped, this, &MainWindow::onNodeDropped);
    }
    connect(treeMenu_, &QMenu::aboutToShow, this, &MainWindow::updateTreeMenu);
    connect(viewTreeMenu_, &QMenu::aboutToShow, this, &MainWindow::updateTreeMenu);
    connect(linkedArticlesAction_, &QAction::triggered, this,
            [this] { showLinkedArticles(activeTree(), activeTree()->selectedNode()); });
    connect(addBranchAction_, &QAction::triggered, this, &MainWindow::addBranch);
    connect(addSubBranchAction_, &QAction::triggered, this, &MainWindow::addSubBranch);
    connect(deleteBranchAction_, &QAction::triggered, this, &MainWindow::deleteBranch);
    connect(articlePanel_, &ArticlePanel::viewModeRequested, this, &MainWindow::toggleEditMode);
}
