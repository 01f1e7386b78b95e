#pragma once

// The whole-book search index behind the search bar: built in the background once asked (the window
// asks as soon as its first article is painted), then kept current on every change of the trees
// without being built again.
//
// The trees are read only on the user-interface thread, where they change, a slice of a few
// milliseconds between events; the words read are indexed on a worker thread. A change while the
// index is being built starts the build over, so nothing read before the change is kept.

#include "zelmara/search/SearchIndex.h"

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>

class QAbstractItemModel;

class SearchIndexKeeper : public QObject {
    Q_OBJECT
public:
    SearchIndexKeeper(std::array<const zelmara::ArticleTree*, 2> trees, QObject* parent = nullptr);
    ~SearchIndexKeeper() override;

    // Begins the build, unless it runs or is done.
    void build();
    bool isBuilding() const { return build_ != nullptr; }
    // The index, once built; null before. It changes in place, between aboutToChange and changed.
    std::shared_ptr<const zelmara::SearchIndex> index() const { return index_; }
    // Built, and every article in its place: a query may run.
    bool isReady() const { return index_ && !renumberDue_; }

    // Follows every change of `tree` (0 or 1) told by its model, an ArticleTreeModel.
    void watch(int tree, QAbstractItemModel& model);
    // An article's text was replaced.
    void textChanged(const zelmara::ArticleNode& node);
    // Both trees are about to be replaced whole: the index goes at once, so the removals of the old
    // nodes cost nothing, and it is built anew once the event loop turns, if it had been asked for.
    void treesAboutToBeReplaced();

signals:
    // The index is about to change: a query reading it on another thread must stop first.
    void aboutToChange();
    // The index changed, was built, or was dropped to be built anew.
    void changed();

private:
    struct Build;
    void readSlice();
    void indexOnWorker(const std::shared_ptr<Build>& build, std::vector<zelmara::ArticleWords> batch);
    void finishOnWorker(const std::shared_ptr<Build>& build);
    // Stops the build under way: its worker leaves what it was given.
    void abandonBuild();
    void restartBuild();
    // Forgets the index, or the build under way, to be built again.
    void dropIndex();
    // Runs `edit` on the index, or starts the build over when it is being built.
    template <typename Edit> void change(Edit&& edit);
    void inserted(std::uint8_t tree, const zelmara::ArticleNode& node);
    void renumberSoon();
    void endTurn();

    std::array<const zelmara::ArticleTree*, 2> trees_;
    std::shared_ptr<zelmara::SearchIndex> index_;
    std::shared_ptr<Build> build_;
    QTimer sliceTimer_;
    const zelmara::ArticleNode* moving_ = nullptr; // between a model's rowsAboutToBeMoved and rowsMoved
    int insertsThisTurn_ = 0; // of the event loop: an undone removal inserts a branch node by node
    bool endTurnDue_ = false;
    bool renumberDue_ = false; // the places of articles are to be read again from the trees
    QThreadPool pool_;         // last, so it is done before the members its tasks use go
};
