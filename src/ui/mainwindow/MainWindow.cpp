// Start-up and shutdown of the main window, the tabs, and showing the selected article.
#include "MainWindow.h"

#include "BookLoader.h"
#include "BookRecovery.h"
#include "JournalReplay.h"
#include "article/ArticlePanel.h"
#include "common/Cp1251Codec.h"
#include "common/FailureReason.h"
#include "common/UserPrompts.h"
#include "testpage/TestPage.h"
#include "tree/ArticleTreeView.h"
#include "zelmara/constitution/Statements.h"
#include "zelmara/data/Error.h"
#include "zelmara/data/StaleTemporaries.h"
#include "zelmara/viewer/PageComposer.h"

#include <QFile>
#include <QSignalBlocker>
#include <QTabWidget>

MainWindow::~MainWindow() {
    releaseBook();
    // The views' models watch the trees; they go first, while the trees still exist.
    delete firstTree_;
    delete secondTree_;
}

void MainWindow::loadBook(const zelmara::BookFile& file, BookLoader* reading) {
    book_.file = file;
    // Relative links of the pages are read from the data file's folder.
    articlePanel_->setLinkFolder(QFile::decodeName(file.forReading().parent_path().c_str()));
    try {
        // Temporaries that killed saves left beside the data file; none is touched while another
        // instance of the program is saving there.
        zelmara::removeStaleTemporaries(file.forWriting());
        if (reading)
            reading->takeInto(book_.first, book_.second);
        else
            file.load(book_.first, book_.second);
    } catch (const zelmara::Error& e) {
        // The window still opens, with whatever the trees hold, and will not write over that file. A
        // named file that does not exist yet has nothing to lose: the save creates it.
        std::error_code unknown;
        book_.fileUnreadable = std::filesystem::exists(file.forReading(), unknown) || unknown;
        prompts_.showError(fromCp1251(e.what()));
    } catch (const std::exception& e) {
        // Anything else, a failed allocation above all, is reported too; the window opens empty.
        book_.fileUnreadable = true;
        book_.first.clear();
        book_.second.clear();
        prompts_.showError(QStringLiteral("Файл данных не удалось прочитать: %1.").arg(failureReason(e)));
    }
    recovery_->bookLoaded();

    for (ArticleTreeView* tree : {secondTree_, firstTree_})
        if (tree->articleTree().count() > 0)
            tree->expandOneLevel(tree->articleTree().nodeAt(0));

    {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(FirstSubjectTab);
    }
    buildStatementList();
}

void MainWindow::showFirstArticles() {
    splash_.reset();
    // Before anything is shown, so the first articles are those of the recovered book.
    JournalReplay replay(*history_, *firstTree_, *secondTree_);
    recovery_->offerRecovery(replay);
    // The first subject's article last, so it is the one on display and the current node.
    showFirstArticle(secondTree_);
    showFirstArticle(firstTree_);
    startHistory();
    connect(articlePanel_, &ArticlePanel::beforeNavigate, this, &MainWindow::onBeforeNavigate);
}

// Selects the first node; an empty tree shows an empty page instead.
void MainWindow::showFirstArticle(ArticleTreeView* tree) {
    if (tree->articleTree().count() == 0) {
        showArticle(tree, nullptr);
        return;
    }
    zelmara::ArticleNode& first = tree->articleTree().nodeAt(0);
    // The focus may already have made it the current node, and then no change notice comes.
    const bool alreadyCurrent = tree->selectedNode() == &first;
    tree->selectNode(first);
    if (alreadyCurrent)
        showArticle(tree, &first);
}

void MainWindow::releaseBook() {
    currentNode_ = nullptr;
    zelmara::releaseAllPayloads(book_.first);
    zelmara::releaseAllPayloads(book_.second);
}

void MainWindow::centreTestFrame() {
    testPage_->centreFrame();
}

void MainWindow::buildStatementList() {
    statements_.clear();
    for (const std::string& statement : zelmara::statements())
        statements_.append(fromCp1251(statement));
    testPage_->restart();
}

void MainWindow::onTabChanged() {
    const int tab = tabs_->currentIndex();
    // The About tab leaves whatever the right-hand side showed before.
    if (tab == AboutTab)
        return;
    if (tab == FirstSubjectTab)
        showArticle(firstTree_, firstTree_->selectedNode());
    else if (tab == SecondSubjectTab)
        showArticle(secondTree_, secondTree_->selectedNode());
    if (tab == TestTab) {
        testPage_->show();
        articlePanel_->hide();
        centreTestFrame();
    } else {
        testPage_->hide();
        articlePanel_->show();
    }
}

void MainWindow::showArticle(ArticleTreeView* tree, zelmara::ArticleNode* node) {
    commitEditedArticle();
    if (node) {
        articlePanel_->loadArticle(fromCp1251(node->info()->html));
        articlePanel_->showPages(zelmara::selectionPageBodies(tree->articleTree(), node));
    } else {
        articlePanel_->loadArticle(QString());
        articlePanel_->showPage({});
    }
    currentNode_ = node;
    onArticleShown(tree, node);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    centreTestFrame();
}
