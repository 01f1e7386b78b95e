#pragma once

// The article on display and in the editor: which node of which subject it is, showing another, and
// storing what the editor holds into the book. Every selection change, subject tab change, entry into
// edit mode, drop and undone or redone edit ends in show().

#include "editing/EditJournal.h"
#include "editing/Subject.h"

#include "zelmara/data/ArticleTree.h"

#include <QObject>

class ArticlePanel;
class EditedBook;

class ShownArticle : public QObject {
    Q_OBJECT
public:
    ShownArticle(EditedBook& book, ArticlePanel& panel, QObject* parent = nullptr);

    // Null while no article is shown, or after the shown one went.
    zelmara::ArticleNode* node() const { return node_; }
    Subject subject() const { return subject_; }

    // Stores what the editor holds, then shows `node` of `subject` in the page and the editor; an empty
    // page when it is null.
    void show(Subject subject, zelmara::ArticleNode* node);
    // Stores what the editor holds into the shown article, when it changed.
    void commitEdit();
    // The shown article is about to change under the page (an undone or redone edit): none is current
    // until the next show(). With `dropEdit` its node goes, and what the editor holds goes with it.
    void forget(bool dropEdit = false);
    // What the editor holds and has not stored yet, as the commit would store it.
    EditJournal::Draft draft() const;

signals:
    void shown(Subject subject, zelmara::ArticleNode* node);
    // A text was stored: searches over the texts are stale.
    void textCommitted();

private:
    EditedBook& book_;
    ArticlePanel& panel_;
    Subject subject_ = Subject::First;
    zelmara::ArticleNode* node_ = nullptr;
};
