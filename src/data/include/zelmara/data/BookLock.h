#pragma once

// The lock file beside a book that tells a second copy of the program that the book is open already,
// and in which copy. It records its owner (process, host, since when) and is held with an advisory
// lock, so a copy that died leaves a lock that the next one sees is stale and takes over. It never
// keeps a book from being opened: where no lock file can be made, there is simply no lock.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace zelmara {

struct LockOwner {
    long pid = 0;           // 0 when the lock file does not say
    std::string host;       // the host name of the owner's machine
    std::int64_t since = 0; // seconds since the epoch
};

class BookLock {
public:
    enum class Outcome {
        Taken,          // this process holds the lock
        TakenOverStale, // this process holds it, from an owner that is gone (owner() says who it was)
        HeldByOther,    // another copy holds it (owner() says who); nothing was changed
        NoLock,         // none can be made there: a read-only medium, a folder closed to writing...
    };

    // Takes the lock of the book at `book`: "<file>.lock" beside the file that `book` finally names
    // (through symbolic links). A lock of this host whose process no longer holds it, and another
    // host's lock older than a day, are stale and taken over.
    static BookLock take(const std::filesystem::path& book);
    // Where the lock of `book` is kept.
    static std::filesystem::path lockFileOf(const std::filesystem::path& book);

    BookLock() = default; // holds nothing
    BookLock(BookLock&& other) noexcept;
    BookLock& operator=(BookLock&& other) noexcept;
    BookLock(const BookLock&) = delete;
    BookLock& operator=(const BookLock&) = delete;
    ~BookLock();

    Outcome outcome() const { return outcome_; }
    bool held() const { return fd_ >= 0; }
    // HeldByOther: who holds it; TakenOverStale: who held it. Nothing otherwise.
    const std::optional<LockOwner>& owner() const { return owner_; }
    // NoLock: why, as the system says it.
    const std::string& reason() const { return reason_; }
    // Removes the lock file and lets go of it; done on destruction too.
    void release();

private:
    Outcome outcome_ = Outcome::NoLock;
    int fd_ = -1;
    std::filesystem::path path_;
    std::optional<LockOwner> owner_;
    std::string reason_;
};

} // namespace zelmara
