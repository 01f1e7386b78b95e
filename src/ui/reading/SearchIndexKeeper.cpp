#include "SearchIndexKeeper.h"

#include "tree/ArticleTreeModel.h"

#include <QElapsedTimer>

#include <atomic>
#include <optional>

namespace {

// The trees read per turn of the event loop: well under the 30 ms a window may stall, even on a busy
// machine; an article is read whole, however long.
constexpr qint64 kSliceNanoseconds = 2'000'000;
constexpr std::size_t kReadBytes = 32 << 10;
// Slices read and not yet indexed: the reading waits for the worker rather than holding the book's
// words twice over.
constexpr int kBatchesInFlight = 3;
// Nodes inserted one by one in a turn beyond which the places are read again in one walk: each
// insertion moves every later article's place, and undoing a removal inserts a whole branch.
constexpr int kInsertsBeforeRenumber = 32;

} // namespace

struct SearchIndexKeeper::Build {
    // Made at the first slice: a build started over as a node is about to go must not begin there.
    std::optional<zelmara::SearchIndexBuilder> builder;
    std::atomic<bool> dropped{false}; // the trees changed: the worker leaves it
    int inFlight = 0;                 // user-interface thread only
    bool allRead = false;
};

SearchIndexKeeper::SearchIndexKeeper(std::array<const zelmara::ArticleTree*, 2> trees, QObject* parent)
    : QObject(parent), trees_(trees) {
    // One worker: the batches are indexed in the order they were read.
    pool_.setMaxThreadCount(1);
    sliceTimer_.setInterval(0);
    connect(&sliceTimer_, &QTimer::timeout, this, &SearchIndexKeeper::readSlice);
}

SearchIndexKeeper::~SearchIndexKeeper() {
    // The worker posts to this object and reads the build: it is done before either goes. Quitting
    // mid-build waits for one batch at most, or for the index's last step.
    abandonBuild();
    pool_.waitForDone();
}

void SearchIndexKeeper::build() {
    if (index_ || build_)
        return;
    build_ = std::make_shared<Build>();
    sliceTimer_.start();
}

void SearchIndexKeeper::abandonBuild() {
    if (!build_)
        return;
    build_->dropped = true;
    pool_.clear();
    build_.reset();
    sliceTimer_.stop();
}

void SearchIndexKeeper::restartBuild() {
    abandonBuild();
    build();
}

void SearchIndexKeeper::dropIndex() {
    abandonBuild();
    if (!index_)
        return;
    emit aboutToChange();
    index_.reset();
    renumberDue_ = false;
    emit changed();
}

void SearchIndexKeeper::readSlice() {
    if (!build_ || build_->allRead || build_->inFlight >= kBatchesInFlight) {
        sliceTimer_.stop(); // a batch indexed starts it again
        return;
    }
    QElapsedTimer clock;
    clock.start();
    if (!build_->builder)
        build_->builder.emplace(*trees_[0], *trees_[1]);
    std::vector<zelmara::ArticleWords> batch;
    do {
        std::vector<zelmara::ArticleWords> part = build_->builder->read(kReadBytes);
        if (part.empty()) {
            build_->allRead = true;
            break;
        }
        batch.insert(batch.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    } while (clock.nsecsElapsed() < kSliceNanoseconds);
    if (!batch.empty()) {
        ++build_->inFlight;
        pool_.start([this, build = build_, batch = std::move(batch)]() mutable {
            indexOnWorker(build, std::move(batch));
        });
    }
    if (build_->allRead) {
        sliceTimer_.stop();
        pool_.start([this, build = build_] { finishOnWorker(build); });
    }
}

void SearchIndexKeeper::indexOnWorker(const std::shared_ptr<Build>& build,
                                      std::vector<zelmara::ArticleWords> batch) {
    if (!build->dropped)
        build->builder->index(std::move(batch));
    QMetaObject::invokeMethod(
        this,
        [this, build] {
            --build->inFlight;
            if (build == build_ && !build->allRead && !sliceTimer_.isActive())
                sliceTimer_.start();
        },
        Qt::QueuedConnection);
}

void SearchIndexKeeper::finishOnWorker(const std::shared_ptr<Build>& build) {
    if (build->dropped)
        return;
    // Handing back the buffers' slack copies tens of megabytes, and the first change would find each
    // node's article in a map of them all: both done here, since the trees are not read.
    auto index = std::make_shared<zelmara::SearchIndex>(build->builder->take());
    index->prepareForChanges();
    QMetaObject::invokeMethod(
        this,
        [this, build, index = std::move(index)] {
            if (build != build_)
                return; // the trees changed meanwhile, and the build started over
            build_.reset();
            index_ = index;
            emit changed();
        },
        Qt::QueuedConnection);
}

template <typename Edit> void SearchIndexKeeper::change(Edit&& edit) {
    if (build_) {
        restartBuild();
        return;
    }
    if (!index_)
        return; // not asked for yet: the build reads the trees as they are then
    emit aboutToChange();
    edit(*index_);
    emit changed();
}

void SearchIndexKeeper::watch(int tree, QAbstractItemModel& model) {
    const auto which = static_cast<std::uint8_t>(tree);
    const zelmara::ArticleTree& nodes = *trees_[which];
    auto nodeAt = [&model](const QModelIndex& parent, int row) -> const zelmara::ArticleNode& {
        return *ArticleTreeModel::nodeOf(model.index(row, 0, parent));
    };
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [this, which, nodeAt](const QModelIndex& parent, int first, int last) {
                for (int row = first; row <= last; ++row)
                    inserted(which, nodeAt(parent, row));
            });
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, which, &nodes, nodeAt](const QModelIndex& parent, int first, int last) {
                change([&](zelmara::SearchIndex& index) {
                    for (int row = first; row <= last; ++row)
                        index.forget(nodes, which, nodeAt(parent, row));
                });
            });
    connect(&model, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this, which, &nodes, nodeAt](const QModelIndex& parent, int first) {
                change([&](zelmara::SearchIndex& index) {
                    moving_ = &nodeAt(parent, first);
                    index.aboutToMove(nodes, which, *moving_);
                });
            });
    connect(&model, &QAbstractItemModel::rowsMoved, this, [this, which, &nodes] {
        change([&](zelmara::SearchIndex& index) {
            if (moving_)
                index.moved(nodes, which, *moving_);
            moving_ = nullptr;
        });
    });
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [this, nodeAt](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                change([&](zelmara::SearchIndex& index) {
                    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                        index.update(nodeAt(topLeft.parent(), row));
                });
            });
    // A move the model could not tell as one: the places are read again.
    connect(&model, &QAbstractItemModel::layoutChanged, this, &SearchIndexKeeper::renumberSoon);
    // The tree was read anew.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        if (!index_ && !build_)
            return; // not asked for yet
        dropIndex();
        build();
    });
}

void SearchIndexKeeper::treesAboutToBeReplaced() {
    if (!index_ && !build_)
        return; // not asked for yet
    dropIndex();
    QMetaObject::invokeMethod(this, &SearchIndexKeeper::build, Qt::QueuedConnection);
}

void SearchIndexKeeper::textChanged(const zelmara::ArticleNode& node) {
    change([&](zelmara::SearchIndex& index) { index.update(node); });
}

void SearchIndexKeeper::inserted(std::uint8_t tree, const zelmara::ArticleNode& node) {
    if (!endTurnDue_) {
        endTurnDue_ = true;
        QMetaObject::invokeMethod(this, &SearchIndexKeeper::endTurn, Qt::QueuedConnection);
    }
    if (++insertsThisTurn_ > kInsertsBeforeRenumber && index_ && !build_) {
        renumberSoon(); // takes this node in with the rest
        return;
    }
    change([&](zelmara::SearchIndex& index) { index.inserted(*trees_[tree], tree, node); });
}

void SearchIndexKeeper::renumberSoon() {
    if (build_) {
        restartBuild();
        return;
    }
    if (!index_ || renumberDue_)
        return;
    renumberDue_ = true; // isReady() is false until then, so no query runs on the old places
    if (!endTurnDue_) {
        endTurnDue_ = true;
        QMetaObject::invokeMethod(this, &SearchIndexKeeper::endTurn, Qt::QueuedConnection);
    }
}

void SearchIndexKeeper::endTurn() {
    endTurnDue_ = false;
    insertsThisTurn_ = 0;
    if (!renumberDue_ || !index_) {
        renumberDue_ = false;
        return;
    }
    emit aboutToChange();
    index_->renumber(*trees_[0], *trees_[1]);
    renumberDue_ = false;
    emit changed();
}
