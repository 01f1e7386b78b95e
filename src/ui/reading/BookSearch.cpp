#include "BookSearch.h"

#include "common/Cp1251Codec.h"
#include "zelmara/data/Cp1251.h"
#include "zelmara/search/TextFolding.h"

#include <atomic>

namespace {

// Source bytes indexed per slice: some milliseconds, so the window keeps answering.
constexpr std::size_t kSliceBytes = 256 << 10;

} // namespace

struct BookSearch::Job {
    std::atomic<bool> cancelled{false};
};

BookSearch::BookSearch(const zelmara::ArticleTree& first, const zelmara::ArticleTree& second, QObject* parent)
    : QObject(parent), first_(first), second_(second) {
    pool_.setMaxThreadCount(1);
    buildTimer_.setInterval(0);
    connect(&buildTimer_, &QTimer::timeout, this, &BookSearch::buildSlice);
}

BookSearch::~BookSearch() {
    // The worker posts to this object: it must be done before the object goes.
    cancelQuery();
    pool_.waitForDone();
}

void BookSearch::invalidate() {
    index_.reset();
    builder_.reset();
    ++buildGeneration_;
    finishing_ = false;
    buildTimer_.stop();
    if (!key_.empty()) {
        // Results that name nodes of the old trees must not be acted on.
        cancelQuery();
        hits_.clear();
        hitsIndex_.reset();
        complete_ = false;
        queryWaiting_ = true;
        buildTimer_.start();
        emit resultsChanged();
    }
}

void BookSearch::search(const QString& query) {
    cancelQuery();
    const zelmara::Cp1251Conversion bytes = zelmara::utf8ToCp1251(query.toUtf8().toStdString());
    key_ = bytes.ok() ? zelmara::searchKey(bytes.bytes) : std::string();
    hits_.clear();
    hitsIndex_.reset();
    complete_ = key_.empty();
    if (!key_.empty()) {
        if (index_) {
            startQuery();
        } else {
            queryWaiting_ = true;
            if (!builder_ && !finishing_)
                buildTimer_.start();
        }
    }
    emit resultsChanged();
}

void BookSearch::buildSlice() {
    if (!builder_)
        builder_ = std::make_unique<zelmara::SearchIndexBuilder>(first_, second_);
    if (!builder_->step(kSliceBytes))
        return;
    buildTimer_.stop();
    // Handing back the buffers' slack copies tens of megabytes: the worker does it, since the trees
    // are no longer read.
    std::shared_ptr<zelmara::SearchIndexBuilder> finished(builder_.release());
    const int generation = ++buildGeneration_;
    finishing_ = true;
    pool_.start([this, finished, generation] {
        auto index = std::make_shared<const zelmara::SearchIndex>(finished->take());
        QMetaObject::invokeMethod(
            this,
            [this, index = std::move(index), generation] {
                if (generation != buildGeneration_)
                    return; // the trees changed meanwhile
                finishing_ = false;
                index_ = index;
                if (queryWaiting_ && !key_.empty())
                    startQuery();
                queryWaiting_ = false;
            },
            Qt::QueuedConnection);
    });
}

void BookSearch::cancelQuery() {
    if (job_)
        job_->cancelled = true;
    job_.reset();
    queryWaiting_ = false;
}

void BookSearch::startQuery() {
    auto job = std::make_shared<Job>();
    job_ = job;
    pool_.start([this, job, index = index_, key = key_] {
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
    hitsIndex_ = index_;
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
