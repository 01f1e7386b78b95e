// View mode and edit mode, and the commit of the edited article.
#include "TForm1.h"

#include "ArticleBrowser.h"
#include "ArticleEditor.h"
#include "ArticleTreeView.h"
#include "Cp1251Codec.h"
#include "EditorToolbar.h"
#include "zelmara/data/Cp1251.h"

#include <QLabel>
#include <QTabWidget>

// The mode is the editor's own visibility flag: on the test tab the whole article panel is hidden
// while the editor keeps it.
bool TForm1::isEditMode() const {
    return !Memo1->isHidden();
}

namespace {

// Each setting goes to the first tree, then the second, one setting after the other.
template <typename Setting>
void forBothTrees(ArticleTreeView* first, ArticleTreeView* second, Setting setting) {
    setting(*first);
    setting(*second);
}

} // namespace

// Context menu and dragging come with edit mode; in view mode the trees are read-only with row selection.
void TForm1::setTreesEditing(bool editing) {
    forBothTrees(TreeView1, TreeView2, [editing](ArticleTreeView& t) { t.setContextMenuEnabled(editing); });
    forBothTrees(TreeView1, TreeView2, [editing](ArticleTreeView& t) { t.setNodeDragging(editing); });
}

void TForm1::setTreesReadOnly(bool readOnly) {
    forBothTrees(TreeView1, TreeView2, [readOnly](ArticleTreeView& t) { t.setReadOnly(readOnly); });
    forBothTrees(TreeView1, TreeView2, [readOnly](ArticleTreeView& t) { t.setRowSelect(readOnly); });
}

void TForm1::EditClick() {
    if (isEditMode()) {
        SaveEd();
        Memo1->setArticleText(QString());
        Memo1->clearArticleModified();
        Panel2->hide();
        Label23->hide();
        setTreesEditing(false);
        WebBrowser1->show();
        Memo1->hide();
        setTreesReadOnly(true);
        return;
    }

    Panel2->show();
    Label23->show();
    Memo1->show();
    setTreesEditing(true);
    const int tab = PageControl1->currentIndex();
    if (tab == 0)
        TreeView1Change(TreeView1, CurrentNode);
    else if (tab == 1)
        TreeView1Change(TreeView2, CurrentNode);
    WebBrowser1->hide();
    setTreesReadOnly(false);
    if (tab == 0 || tab == 1)
        Memo1->setFocus();
}

void TForm1::SaveEd() {
    if (!Memo1->isArticleModified() || !CurrentNode)
        return;
    // Characters the code page lacks are kept as character references rather than lost.
    CurrentNode->info()->ArticleText = zelmara::trim(toCp1251WithCharRefs(Memo1->articleText()));
    ShowText(CurrentNode->info()->ArticleText);
    Memo1->clearArticleModified();
    book_.DataChanged = true;
}
