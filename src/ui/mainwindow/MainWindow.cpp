// Start-up and shutdown of the main window: its parts, their places and the connections between them.
#include "MainWindow.h"

#include "BookLoader.h"
#include "BookLockQuestion.h"
#include "ClientPane.h"
#include "CompactTabWidget.h"
#include "RecoveryOffer.h"
#include "ShownArticle.h"
#include "TreeEditor.h"
#include "article/ArticlePanel.h"
#include "common/ShortcutPriority.h"
#include "common/UiLooks.h"
#include "editing/EditedBook.h"
#include "reading/ReadingAids.h"
#include "testpage/AboutPage.h"
#include "testpage/TestInstruction.h"
#include "testpage/TestPage.h"
#include "tree/ArticleTreeView.h"

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 810;
constexpr int kClientHeight = 599;
constexpr int kTabsWidth = 222;
constexpr int kSplitterWidth = 3;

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
    : QMainWindow(parent), prompts_(prompts), clipboard_(clipboard),
      book_(std::make_unique<EditedBook>(prompts)) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Зелмара."));
    setFont(formFont());
    buildLayout();
    shown_ = new ShownArticle(*book_, *articlePanel_, this);
    buildEditModeAction();
    treeEditor_ = new TreeEditor(*this, *book_, views_, *tabs_, *shown_, *articlePanel_, prompts_);
    readingAids_ =
        new ReadingAids(*this, *articlePanel_, {&book_->tree(Subject::First), &book_->tree(Subject::Second)},
                        {views_[0]->model(), views_[1]->model()}, prompts_);
    connectParts();
    resize(kClientWidth, kClientHeight);
}

MainWindow::~MainWindow() {
    // The search and the views' models watch the trees; they go first, while the trees still exist.
    delete readingAids_;
    for (ArticleTreeView* tree : views_)
        delete tree;
    book_.reset();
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
    views_ = {subjectTree(firstSheet, "firstSubjectTree", book_->tree(Subject::First)),
              subjectTree(secondSheet, "secondSubjectTree", book_->tree(Subject::Second))};
    buildTestInstruction(testSheet);
    buildAboutPage(aboutSheet);

    auto* clientPane = new ClientPane(splitter);
    articlePanel_ = new ArticlePanel(prompts_, clipboard_, clientPane);
    testPage_ = new TestPage(prompts_, clientPane);
    testPage_->hide();

    splitter->addWidget(tabs_);
    splitter->addWidget(clientPane);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kTabsWidth, kClientWidth - kTabsWidth - kSplitterWidth});
}

void MainWindow::buildEditModeAction() {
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
    connect(articlePanel_, &ArticlePanel::viewModeRequested, this, &MainWindow::toggleEditMode);
}

void MainWindow::connectParts() {
    connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::onTabChanged);
    for (ArticleTreeView* tree : views_) {
        connect(tree, &ArticleTreeView::nodeChanged, this,
                [this](ArticleTreeView* changed, zelmara::ArticleNode* node) {
                    shown_->show(subjectOf(changed), node);
                });
        // A page opened from a link gives way to the article also when its own node is chosen again.
        connect(tree, &QAbstractItemView::clicked, this, [this, tree] {
            if (!articlePanel_->showsArticlePage() && tree->selectedNode() == shown_->node())
                shown_->show(subjectOf(tree), shown_->node());
        });
    }
    connect(shown_, &ShownArticle::shown, readingAids_, [this](Subject subject, zelmara::ArticleNode* node) {
        readingAids_->articleShown(subjectNumber(subject), node);
    });
    connect(book_.get(), &EditedBook::textChanged, readingAids_, &ReadingAids::textChanged);
    connect(readingAids_, &ReadingAids::articleRequested, this,
            [this](int tree, const zelmara::ArticleNode& node, bool expand) {
                goToArticle(subjectAt(tree), node, expand);
            });
    // The editor's text is kept for recovery while it is typed.
    book_->journal().setDraftSource([this] { return shown_->draft(); });
    connect(articlePanel_, &ArticlePanel::editorTextChanged, &book_->journal(), &EditJournal::draftChanged);
}

void MainWindow::loadBook(const zelmara::BookFile& file, BookLoader* loader) {
    // Relative links of the pages are read from the data file's folder.
    articlePanel_->setLinkFolder(QFile::decodeName(file.forReading().parent_path().c_str()));
    LockedBook locked = lockBook(file.forWriting(), prompts_);
    lock_ = std::move(locked.lock);
    book_->load(
        file,
        [&file, loader](zelmara::ArticleTree& first, zelmara::ArticleTree& second) {
            return loader ? loader->takeInto(first, second) : file.read(first, second);
        },
        locked.readOnly);
    if (book_->readOnly())
        showReadOnly(locked.readOnly);
    for (Subject subject : {Subject::Second, Subject::First})
        if (book_->tree(subject).count() > 0)
            view(subject)->expandOneLevel(book_->tree(subject).nodeAt(0));
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(FirstSubjectTab);
}

void MainWindow::showFirstArticles() {
    splash_.reset();
    // Before anything is shown, so the first articles are those of the recovered book.
    offerRecovery(*book_, prompts_);
    // The first subject's article last, so it is the one on display.
    showFirstArticle(Subject::Second);
    showFirstArticle(Subject::First);
    readingAids_->startHistory();
    connect(articlePanel_, &ArticlePanel::beforeNavigate, this, &MainWindow::onBeforeNavigate);
    lendTreeToWritingAids();
    watchBookFile();
}

// Selects the first node; an empty tree shows an empty page instead.
void MainWindow::showFirstArticle(Subject subject) {
    ArticleTreeView* tree = view(subject);
    if (book_->tree(subject).count() == 0) {
        shown_->show(subject, nullptr);
        return;
    }
    zelmara::ArticleNode& first = book_->tree(subject).nodeAt(0);
    // The focus may already have made it the selected node, and then no change notice comes.
    const bool alreadySelected = tree->selectedNode() == &first;
    tree->selectNode(first);
    if (alreadySelected)
        shown_->show(subject, &first);
}

Subject MainWindow::subjectOf(const ArticleTreeView* tree) const {
    return tree == views_[1] ? Subject::Second : Subject::First;
}

void MainWindow::goToArticle(Subject subject, const zelmara::ArticleNode& node, bool expand) {
    ArticleTreeView* tree = view(subject);
    tabs_->setCurrentIndex(subjectNumber(subject));
    if (tree->selectedNode() == &node)
        shown_->show(subject, tree->selectedNode()); // nothing to select, the page is shown afresh
    else
        tree->selectNode(node);
    if (expand)
        tree->expandOneLevel(node);
}

void MainWindow::onTabChanged() {
    const int tab = tabs_->currentIndex();
    // The About tab leaves whatever the right-hand side showed before.
    if (tab == AboutTab)
        return;
    if (tab == FirstSubjectTab || tab == SecondSubjectTab) {
        const Subject subject = subjectAt(tab);
        shown_->show(subject, view(subject)->selectedNode());
    }
    if (tab == TestTab) {
        testPage_->show();
        articlePanel_->hide();
        testPage_->centreFrame();
    } else {
        testPage_->hide();
        articlePanel_->show();
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    testPage_->centreFrame();
}
