#pragma once

// The whole-book search behind the search bar. The index is built on the user-interface thread a
// slice at a time between events, so the trees are never read while they change; a query runs on a
// worker thread over the finished index and is cancelled by the next one. Results arrive as the
// first page, then complete.

#include "zelmara/search/SearchRun.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class BookSearch : public QObject {
    Q_OBJECT
public:
    BookSearch(const zelmara::ArticleTree& first, const zelmara::ArticleTree& second,
               QObject* parent = nullptr);
    ~BookSearch() override;

    // Starts a query, dropping the one before. A blank query, or one with a character the book's code
    // page lacks, finds nothing at once.
    void search(const QString& query);
    // The trees or an article changed: the index is built anew before the next query runs.
    void invalidate();

    const std::vector<zelmara::SearchHit>& hits() const { return hits_; }
    bool isComplete() const { return complete_; }
    const std::string& key() const { return key_; } // the query as searched, folded, windows-1251
    // The index the hits refer to; its nodes are the trees' as long as nothing changed.
    const std::shared_ptr<const zelmara::SearchIndex>& index() const { return hitsIndex_; }

    // As many results as are searched before the first ones are shown.
    static constexpr std::size_t kFirstResults = 100;

signals:
    // The hits changed: a new query began, more were found, or the count is complete.
    void resultsChanged();

private:
    struct Job;
    void buildSlice();
    void startQuery();
    void cancelQuery();
    void deliver(const std::shared_ptr<Job>& job, std::vector<zelmara::SearchHit> hits, bool complete);

    const zelmara::ArticleTree& first_;
    const zelmara::ArticleTree& second_;
    std::shared_ptr<const zelmara::SearchIndex> index_;
    std::unique_ptr<zelmara::SearchIndexBuilder> builder_;
    QTimer buildTimer_;
    int buildGeneration_ = 0;   // counts builds begun and invalidations, so a late index is recognised
    bool finishing_ = false;    // a worker is handing back the slack of a finished build
    bool queryWaiting_ = false; // for the index

    std::string key_;
    std::shared_ptr<Job> job_;
    std::shared_ptr<const zelmara::SearchIndex> hitsIndex_;
    std::vector<zelmara::SearchHit> hits_;
    bool complete_ = true;
    QThreadPool pool_;
};
