#pragma once

// The whole-book search behind the search bar. A query runs on a worker thread over the index the
// keeper holds, and is cancelled by the next one; results arrive as the first page, then complete.
// A query typed before the index is built waits for it; one shown when the book changes is run
// again, its results naming articles that changed or went dropped at once.

#include "zelmara/search/SearchRun.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <string>
#include <vector>

class SearchIndexKeeper;

class BookSearch : public QObject {
    Q_OBJECT
public:
    explicit BookSearch(SearchIndexKeeper& index, QObject* parent = nullptr);
    ~BookSearch() override;

    // Starts a query, dropping the one before. A blank query, or one with a character the book's code
    // page lacks, finds nothing at once.
    void search(const QString& query);

    const std::vector<zelmara::SearchHit>& hits() const { return hits_; }
    bool isComplete() const { return complete_; }
    // The query waits for the index to be built.
    bool isWaitingForIndex() const { return queryWaiting_; }
    const std::string& key() const { return key_; } // the query as searched, folded, windows-1251
    // The index the hits refer to; it is kept current with the trees.
    const std::shared_ptr<const zelmara::SearchIndex>& index() const { return hitsIndex_; }

    // As many results as are searched before the first ones are shown.
    static constexpr std::size_t kFirstResults = 100;

signals:
    // The hits changed: a new query began, more were found, the count is complete, or the book changed.
    void resultsChanged();

private:
    struct Job;
    void stopQuery();
    void indexChanged();
    void startQuery();
    void deliver(const std::shared_ptr<Job>& job, std::vector<zelmara::SearchHit> hits, bool complete);

    SearchIndexKeeper& index_;
    bool queryWaiting_ = false; // for the index
    bool warmed_ = false;       // the worker holds the working memory of a query

    std::string key_;
    std::shared_ptr<Job> job_;
    std::shared_ptr<const zelmara::SearchIndex> hitsIndex_;
    std::vector<zelmara::SearchHit> hits_;
    bool complete_ = true;
    QThreadPool pool_;
};
