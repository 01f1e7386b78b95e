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

#include <array>

// The mode is the editor's own visibility flag: on the test tab the whole article panel is hidden
// while the editor keeps it.
bool TForm1::isEditMode() const {
    return !Memo1->isHidden();
}

void TForm1::EditClick() {
    const std::array trees{TreeView1, TreeView2};
    if (isEditMode()) {
        SaveEd();
        Memo1->setArticleText(QString());
        Memo1->clearArticleModified();
        Panel2->hide();
        Label23->hide();
        for (ArticleTreeView* tree : trees)
            tree->setContextMenuEnabled(false);
        for (ArticleTreeView* tree : trees)
            tree->setNodeDragging(false);
        WebBrowser1->show();
        Memo1->hide();
        for (ArticleTreeView* tree : trees)
            tree->setReadOnly(true);
        for (ArticleTreeView* tree : trees)
            tree->setRowSelect(true);
        return;
    }

    Panel2->show();
    Label23->show();
    Memo1->show();
    for (ArticleTreeView* tree : trees)
        tree->setContextMenuEnabled(true);
    for (ArticleTreeView* tree : trees)
        tree->setNodeDragging(true);
    const int tab = PageControl1->currentIndex();
    if (tab == 0)
        TreeView1Change(TreeView1, CurrentNode);
    else if (tab == 1)
        TreeView1Change(TreeView2, CurrentNode);
    WebBrowser1->hide();
    for (ArticleTreeView* tree : trees)
        tree->setReadOnly(false);
    for (ArticleTreeView* tree : trees)
        tree->setRowSelect(false);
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
