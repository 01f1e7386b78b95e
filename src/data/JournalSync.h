#pragma once

// The recovery journal's thread, for RecoveryJournal alone.

#include "JournalFiles.h"
#include "zelmara/data/RecoveryJournal.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include <unistd.h>

namespace zelmara {

// Brings written entries to the disk off the UI thread. The UI thread only marks the journal dirty;
// the thread syncs at once, then rests for the sync delay, so a burst of changes costs one sync per
// delay and no entry waits for the disk longer than the delay and one sync.
struct RecoveryJournal::Sync {
    explicit Sync(std::chrono::milliseconds delay) : delay(delay), thread([this] { run(); }) {}
    ~Sync() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        thread.join();
        if (fd >= 0)
            ::close(fd);
    }

    // A duplicate of the journal's descriptor, so the journal can close its own at any time.
    void attach(int journalFd, std::filesystem::path journalPath) {
        std::lock_guard lock(mutex);
        if (fd >= 0)
            ::close(fd);
        fd = ::dup(journalFd);
        path = std::move(journalPath);
        folderPending = true;
    }
    void detach() {
        std::lock_guard lock(mutex);
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    void written() {
        {
            std::lock_guard lock(mutex);
            ++recorded;
        }
        wake.notify_all();
    }
    void waitUntilSynced() {
        std::unique_lock lock(mutex);
        const std::uint64_t target = recorded;
        hurry = true;
        wake.notify_all();
        done.wait(lock, [&] { return synced >= target || fd < 0; });
    }
    void noteFailure(const std::string& why) {
        std::lock_guard lock(mutex);
        if (failure.empty())
            failure = why;
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || recorded > synced; });
            if (recorded > synced && fd >= 0) {
                const std::uint64_t target = recorded;
                const int syncFd = ::dup(fd);
                const bool folder = std::exchange(folderPending, false);
                const std::filesystem::path file = path;
                lock.unlock();
                const bool ok = syncFd >= 0 && ::fdatasync(syncFd) == 0;
                const int error = errno;
                if (syncFd >= 0)
                    ::close(syncFd);
                // A new file's name must reach the disk too, or a power cut could lose the whole file.
                if (folder)
                    detail::syncFolderOf(file);
                lock.lock();
                if (!ok && failure.empty())
                    failure = detail::cannotCreate(file, std::strerror(error));
                synced = target;
            } else {
                synced = recorded;
            }
            done.notify_all();
            if (stop)
                return;
            wake.wait_for(lock, delay, [&] { return stop || (hurry && recorded > synced); });
            hurry = false;
        }
    }

    const std::chrono::milliseconds delay;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    int fd = -1;
    std::filesystem::path path;
    bool folderPending = false;
    std::uint64_t recorded = 0;
    std::uint64_t synced = 0;
    bool stop = false;
    bool hurry = false; // someone waits for the disk: no rest before the next sync
    std::string failure;
    std::thread thread; // last, so it starts once everything it uses is there
};

} // namespace zelmara
