#pragma once

// Reshaping the trees in edit mode: the tree menu's commands, renaming in place, moving by dragging, and
// undo and redo; and, in both modes, the list of the articles linking to one. Each change is one call on
// the book; what the editor holds is stored first, so that its links are rewritten with the others.

#include "editing/Subject.h"

#include "zelmara/data/ArticleTree.h"

#include <QObject>
#include <QPoint>

#include <array>
#include <string>

class ArticlePanel;
class ArticleTreeView;
class EditedBook;
class QAction;
class QMenu;
class QTabWidget;
class QWidget;
class ShownArticle;
class UserPrompts;

class TreeEditor : public QObject {
    Q_OBJECT
public:
    // `views` show the book's subjects in their order, on the tabs of the same numbers. The menus and
    // actions belong to `window`; the page's context menu gets the list of linking articles.
    TreeEditor(QWidget& window, EditedBook& book, std::array<ArticleTreeView*, 2> views, QTabWidget& tabs,
               ShownArticle& shown, ArticlePanel& panel, UserPrompts& prompts);

    // Edit mode's menu, dragging, undo and redo; in view mode the menu offers the list of links only.
    void setEditMode(bool editing);
    // In view mode the trees are read-only with whole-row selection; in edit mode captions are renamed
    // in place.
    void setTreesReadOnly(bool readOnly);
    // Confirms a renaming still open in either tree, as Enter would.
    void confirmOpenRename();

    // The commands, on the tree of the active tab. updateMenu runs before a tree menu opens.
    void updateMenu();
    void addBranch(bool asChild);
    void deleteBranch();
    void startRename(ArticleTreeView* view, zelmara::ArticleNode* node);
    void finishRename(ArticleTreeView* view, zelmara::ArticleNode* node, const QString& caption);
    // A node of `view` dropped at `point`, in the tree's viewport coordinates.
    void dropNode(ArticleTreeView* view, QPoint point);
    void undo();
    void redo();
    // "Ссылки на эту статью…": the articles of the subject linking to `node`.
    void showLinkedArticles(Subject subject, const zelmara::ArticleNode* node);

private:
    void buildMenus();
    void buildUndoActions();
    Subject activeSubject() const;
    ArticleTreeView* view(Subject subject) const { return views_[subjectNumber(subject)]; }
    // An undone or redone change is shown where it happened: on its tree's tab, with the node it
    // concerns selected, and the article shown afresh, since its text or links may have changed.
    void showStep(Subject subject, zelmara::ArticleNode* node);

    QWidget& window_;
    EditedBook& book_;
    std::array<ArticleTreeView*, 2> views_;
    QTabWidget& tabs_;
    ShownArticle& shown_;
    ArticlePanel& panel_;
    UserPrompts& prompts_;
    bool editing_ = false;
    std::string captionBeforeRename_; // the caption of the node whose renaming began last

    QMenu* treeMenu_ = nullptr;     // edit mode's
    QMenu* viewTreeMenu_ = nullptr; // view mode's
    QAction* addBranchAction_ = nullptr;
    QAction* addSubBranchAction_ = nullptr;
    QAction* deleteBranchAction_ = nullptr;
    QAction* linkedArticlesAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
};
