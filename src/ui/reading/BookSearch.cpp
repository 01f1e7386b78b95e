#include "BookSearch.h"

#include "SearchIndexKeeper.h"
#include "common/Cp1251Codec.h"
#include "zelmara/data/Cp1251.h"
#include "zelmara/search/TextFolding.h"

#include <atomic>

struct BookSearch::Job {
    std::atomic<bool> cancelled{false};
};

BookSearch::BookSearch(SearchIndexKeeper& index, QObject* parent) : QObject(parent), index_(index) {
    pool_.setMaxThreadCount(1);
    // The worker keeps the working memory of its queries between keystrokes, however far apart.
    pool_.setExpiryTimeout(-1);
    // The worker reads the index: it stops before the index changes.
    connect(&index_, &SearchIndexKeeper::aboutToChange, this, [this] {
        stopQuery();
        pool_.waitForDone();
    });
    connect(&index_, &SearchIndexKeeper::changed, this, &BookSearch::indexChanged);
}

BookSearch::~BookSearch() {
    // The worker posts to this object: it must be done before the object goes.
    stopQuery();
    pool_.waitForDone();
}

void BookSearch::search(const QString& query) {
    stopQuery();
    queryWaiting_ = false;
    const zelmara::Cp1251Conversion bytes = zelmara::utf8ToCp1251(query.toUtf8().toStdString());
    key_ = bytes.ok() ? zelmara::searchKey(bytes.bytes) : std::string();
    hits_.clear();
    hitsIndex_.reset();
    complete_ = key_.empty();
    if (!key_.empty()) {
        if (index_.isReady()) {
            startQuery();
        } else {
            queryWaiting_ = true;
            index_.build(); // unless it runs already
        }
    }
    emit resultsChanged();
}

void BookSearch::indexChanged() {
    if (key_.empty()) {
        if (const std::shared_ptr<const zelmara::SearchIndex> index = index_.index(); index && !warmed_) {
            warmed_ = true;
            pool_.start([index] { zelmara::SearchRun::prepareThread(*index); });
        }
        return;
    }
    // Results naming an article that changed or went are dropped before anything shows them; the
    // query, run again, finds what they are now.
    const std::shared_ptr<const zelmara::SearchIndex> index = index_.index();
    if (index && index == hitsIndex_)
        std::erase_if(hits_, [&](const zelmara::SearchHit& hit) { return !index->isCurrent(hit.article); });
    else
        hits_.clear();
    hitsIndex_ = index;
    complete_ = false;
    if (index_.isReady()) {
        startQuery();
        queryWaiting_ = false;
    } else {
        queryWaiting_ = true;
    }
    emit resultsChanged();
}

void BookSearch::stopQuery() {
    if (job_)
        job_->cancelled = true;
    job_.reset();
}

void BookSearch::startQuery() {
    auto job = std::make_shared<Job>();
    job_ = job;
    hitsIndex_ = index_.index();
    pool_.start([this, job, index = hitsIndex_, key = key_] {
        zelmara::SearchRun run(index, key);
        bool complete = run.findMore(kFirstResults, &job->cancelled);
        if (job->cancelled)
            return;
        deliver(job, run.hits(), complete);
        if (complete)
            return;
        complete = run.findMore(SIZE_MAX, &job->cancelled);
        if (!job->cancelled)
            deliver(job, run.hits(), complete);
    });
}

// Runs on the worker: hands the hits to the user-interface thread, where a newer query may have
// taken over meanwhile.
void BookSearch::deliver(const std::shared_ptr<Job>& job, std::vector<zelmara::SearchHit> hits,
                         bool complete) {
    QMetaObject::invokeMethod(
        this,
        [this, job, hits = std::move(hits), complete]() mutable {
            if (job != job_)
                return;
            hits_ = std::move(hits);
            complete_ = complete;
            emit resultsChanged();
        },
        Qt::QueuedConnection);
}
