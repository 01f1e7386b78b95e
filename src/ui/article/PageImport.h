#pragma once

// Reads long pages into documents on a thread of its own, so the window stays free while the HTML
// import works through a megabyte. One page at a time: a page asked for while another is being read
// replaces the one waiting, and a page read for nothing is thrown away.

#include "PageDocument.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

class PageImport : public QObject {
    Q_OBJECT
public:
    explicit PageImport(QObject* parent = nullptr);
    // Waits for the page being read, if any: a document is never left half-built on a thread.
    ~PageImport() override;

    // Starts reading `html` into a new document made with `settings`; `ready` follows unless another
    // page or cancel() comes first.
    void start(QString html, PageSettings settings);
    void cancel();

signals:
    // The document lives on the window's thread and has no parent: the receiver takes it.
    void ready(PageDocument* page);

private:
    struct Job {
        QString html;
        PageSettings settings;
        std::uint64_t generation = 0;
    };
    void run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<Job> next_;
    std::uint64_t generation_ = 0; // the page wanted now; guarded by mutex_
    std::jthread worker_;          // last: stopped and joined first
};
