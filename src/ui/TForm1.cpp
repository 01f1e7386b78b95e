/*
 * Runs the main window's life and its switching between articles. Start-up loads both trees from
 * the data folder and builds the test questions; FormShow frees the splash, shows the first node
 * of each tree and starts handling link clicks. TreeView1Change is where an article is shown, and
 * tree notices, tab changes and link clicks all lead there. It first commits any pending edit
 * through SaveEd into CurrentNode, and only then moves CurrentNode on. Links that name an article
 * are cancelled and turned into a node selection. Destruction releases the nodes' payloads and
 * deletes the views before the trees go.
 */
#include "TForm1.h"

#include "ArticleBrowser.h"
#include "ArticleEditor.h"
#include "ArticleTreeView.h"
#include "Cp1251Codec.h"
#include "EditorToolbar.h"
#include "TestPage.h"
#include "UserPrompts.h"
#include "zelmara/constitution/Statements.h"
#include "zelmara/data/Cp1251.h"
#include "zelmara/data/DataFileLocation.h"
#include "zelmara/data/Error.h"
#include "zelmara/viewer/ArticleLink.h"
#include "zelmara/viewer/PageComposer.h"

#include <QSignalBlocker>
#include <QTabWidget>

TForm1::~TForm1() {
    // FormDestroy clears CurrentNode and releases both trees' payloads while the trees still
    // exist.
    FormDestroy();
    // The views' models watch the trees; they go first, while the trees still exist.
    delete TreeView1;
    delete TreeView2;
}

void TForm1::FormCreate(const std::filesystem::path& folder) {
    Panel2->hide();
    Memo1->hide();

    book_.folder = folder;
    try {
        zelmara::loadBookFromFolder(folder, book_.first, book_.second);
    } catch (const zelmara::Error& e) {
        // The window still opens, with whatever the trees hold, and will not write over that file.
        book_.fileUnreadable = true;
        prompts_.showError(fromCp1251(e.what()));
    }

    // Only a non-empty tree has its first node expanded one level.
    for (ArticleTreeView* tree : {TreeView2, TreeView1})
        if (tree->articleTree().count() > 0)
            tree->expandOneLevel(tree->articleTree().nodeAt(0));

    {
        // The blocker keeps currentChanged from reaching PageControl1Change while the first tab is
        // chosen during creation.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(0);
    }
    BuildQuestions();
}

void TForm1::FormShow() {
    Form2.reset();
    showFirstNode(TreeView2);
    showFirstNode(TreeView1);
    // Connected last, after both first pages have been shown.
    connect(WebBrowser1, &ArticleBrowser::beforeNavigate, this, &TForm1::WebBrowser1OnBeforeNavigate2);
}

// Selects the first node; an empty tree shows an empty page instead.
void TForm1::showFirstNode(ArticleTreeView* tree) {
    if (tree->articleTree().count() == 0) {
        // A null node clears the editor and shows an empty page.
        TreeView1Change(tree, nullptr);
        return;
    }
    zelmara::ArticleNode& first = tree->articleTree().nodeAt(0);
    // The focus may already have made it the current node, and then no change notice comes.
    const bool alreadyCurrent = tree->selectedNode() == &first;
    tree->selectNode(first);
    // When the node was already current, selectNode gave no notice, so the change is made here
    // directly.
    if (alreadyCurrent)
        TreeView1Change(tree, &first);
}

void TForm1::FormDestroy() {
    CurrentNode = nullptr;
    zelmara::releaseAllPayloads(book_.first);
    zelmara::releaseAllPayloads(book_.second);
}

void TForm1::FormResize() {
    Panel3->centreFrame();
}

void TForm1::BuildQuestions() {
    // The list is cleared first, so a second call does not add the statements twice.
    Questions.clear();
    for (const std::string& statement : zelmara::statements())
        Questions.append(fromCp1251(statement));
    Panel3->Button1Click(nullptr);
}

void TForm1::PageControl1Change() {
    const int tab = PageControl1->currentIndex();
    // The About tab leaves the right-hand pane as it was.
    if (tab == 3)
        return;
    if (tab == 0)
        TreeView1Change(TreeView1, TreeView1->selectedNode());
    else if (tab == 1)
        TreeView1Change(TreeView2, TreeView2->selectedNode());
    // Tab 2 shows the test page in the article panel's place and recentres it. Every other tab
    // brings the article panel back.
    if (tab == 2) {
        Panel3->show();
        Panel1->hide();
        FormResize();
    } else {
        Panel3->hide();
        Panel1->show();
    }
}

void TForm1::TreeView1Change(ArticleTreeView* tree, zelmara::ArticleNode* node) {
    SaveEd();
    if (node) {
        // node->info() must not be null for any node shown.
        Memo1->setArticleText(fromCp1251(node->info()->ArticleText));
        for (const std::string& body : zelmara::selectionPageBodies(tree->articleTree(), node))
            ShowText(body);
    } else {
        Memo1->setArticleText(QString());
        ShowText({});
    }
    // The order matters. Loading the text set the modified flag, so clearing it afterwards means a
    // freshly shown article does not count as edited. CurrentNode changes last, so the SaveEd at
    // the top wrote into the previous node.
    Memo1->moveCaretToStart();
    Memo1->clearArticleModified();
    CurrentNode = node;
}

void TForm1::ShowText(std::string_view body) {
    WebBrowser1->ShowText(body);
}

void TForm1::WebBrowser1OnBeforeNavigate2(const QString& address, bool* cancel) {
    // An empty result means the address is not an article link; the browser then navigates as
    // usual and cancel is not touched.
    const auto index = zelmara::articleLinkIndex(toCp1251WithCharRefs(address));
    if (!index)
        return;
    // Tab 1 uses the second tree; any other tab uses the first.
    ArticleTreeView* tree = PageControl1->currentIndex() == 1 ? TreeView2 : TreeView1;
    try {
        // nodeAt throws zelmara::Error when the tree has no node at that index.
        const zelmara::ArticleNode& node = tree->articleTree().nodeAt(*index);
        tree->selectNode(node);
        tree->expandOneLevel(node);
    } catch (const zelmara::Error& e) {
        // A link to a node that is not there: say so, and neither select nor navigate anywhere.
        prompts_.showError(fromCp1251(e.what()));
    }
    *cancel = true;
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The base class handles the resize before the test page is recentred.
    FormResize();
}
