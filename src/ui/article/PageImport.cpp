/*
 * Reads queued HTML into a PageDocument on one worker thread and posts the result back to the
 * importer's own thread. start() and cancel() share next_ and generation_ with the worker under
 * mutex_. Both bump the generation, and the posted call emits ready() only if its job's generation
 * is still the current one.
 */
#include "PageImport.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <memory>

PageImport::PageImport(QObject* parent) : QObject(parent) {}

PageImport::~PageImport() {
    worker_.request_stop();
    wake_.notify_all();
}

void PageImport::start(QString html, PageSettings settings) {
    {
        const std::lock_guard lock(mutex_);
        // Replaces any job the worker has not yet taken. If A (generation 1) is being read when B
        // (generation 2) arrives, A's result is dropped on delivery.
        next_ = Job{std::move(html), std::move(settings), ++generation_};
    }
    // Started with the first long page: most books have none.
    if (!worker_.joinable())
        worker_ = std::jthread([this](std::stop_token stop) { run(stop); });
    wake_.notify_all();
}

void PageImport::cancel() {
    const std::lock_guard lock(mutex_);
    next_.reset();
    ++generation_;
}

void PageImport::run(std::stop_token stop) {
    QThread* const windowThread = QCoreApplication::instance()->thread();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // Returns on a stop even when a job is waiting, so no job is begun once destruction
            // has started.
            if (!wake_.wait(lock, stop, [this] { return next_.has_value(); }) || stop.stop_requested())
                return;
            job = std::move(*next_);
            next_.reset();
        }
        auto page = std::make_unique<PageDocument>(job.settings);
        page->fill(job.html);
        page->moveToThread(windowThread);
        // Handed over only while still wanted; otherwise, or when the importer is gone before the
        // call is delivered, the holder frees it.
        auto holder = std::make_shared<std::unique_ptr<PageDocument>>(std::move(page));
        QMetaObject::invokeMethod(
            this,
            [this, holder, generation = job.generation] {
                {
                    const std::lock_guard lock(mutex_);
                    if (generation != generation_)
                        return;
                }
                emit ready(holder->release());
            },
            Qt::QueuedConnection);
    }
}
