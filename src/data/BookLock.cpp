#include "zelmara/data/BookLock.h"

#include "SaveFolder.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmara {

namespace {

constexpr std::int64_t kOtherHostStaleAfter = 24 * 60 * 60;

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "unknown";
    return name;
}

std::string recordOf(const LockOwner& owner) {
    return "pid " + std::to_string(owner.pid) + "\nhost " + owner.host + "\nsince " +
           std::to_string(owner.since) + "\n";
}

// What the lock file says; nothing when it is empty (its owner has not written it yet).
std::optional<LockOwner> readRecord(int fd) {
    std::string text;
    char buffer[1024];
    for (off_t at = 0; text.size() < 4096;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    if (text.empty())
        return std::nullopt;
    LockOwner owner;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        try {
            if (key == "pid")
                owner.pid = std::stol(value);
            else if (key == "host")
                owner.host = value;
            else if (key == "since")
                owner.since = std::stoll(value);
        } catch (const std::exception&) {
            // A damaged field says nothing; the others still do.
        }
    }
    return owner;
}

// Whether a lock not held by any process of this host's is still its owner's: only another host's
// copy may hold it then, over a file system that does not carry the advisory lock, and a day ends that.
bool stillOwned(const LockOwner& owner, const std::string& host, std::int64_t now) {
    if (owner.host != host)
        return now - owner.since < kOtherHostStaleAfter;
    return false;
}

// Where the file system keeps no advisory locks, the record alone tells: a process of this host that
// is still running.
bool stillOwnedWithoutLocks(const LockOwner& owner, const std::string& host, std::int64_t now) {
    if (owner.host != host)
        return stillOwned(owner, host, now);
    return owner.pid > 0 && (::kill(static_cast<pid_t>(owner.pid), 0) == 0 || errno == EPERM);
}

} // namespace

std::filesystem::path BookLock::lockFileOf(const std::filesystem::path& book) {
    int error = 0;
    std::filesystem::path target = detail::followLinks(book, error);
    if (error != 0)
        target = book;
    target += ".lock";
    return target;
}

BookLock BookLock::take(const std::filesystem::path& book) {
    BookLock lock;
    lock.path_ = lockFileOf(book);
    const std::string host = hostName();
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    // A few rounds, for a lock file removed or replaced between its opening and its locking.
    for (int round = 0; round < 5; ++round) {
        const int fd =
            ::open(lock.path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) {
            const int openError = errno;
            lock.reason_ = std::strerror(openError);
            // A lock that cannot be written may still be held by someone who could.
            const int readFd = ::open(lock.path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (readFd >= 0) {
                struct stat st {};
                if (::fstat(readFd, &st) == 0 && S_ISREG(st.st_mode) &&
                    ::flock(readFd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
                    lock.outcome_ = Outcome::HeldByOther;
                    lock.owner_ = readRecord(readFd);
                }
                ::close(readFd);
            }
            return lock;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            lock.reason_ = "Not a regular file";
            ::close(fd);
            return lock;
        }
        bool advisory = true;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                lock.outcome_ = Outcome::HeldByOther;
                lock.owner_ = readRecord(fd);
                ::close(fd);
                return lock;
            }
            advisory = false; // the file system has no advisory locks
        }
        if (!detail::namesOpenFile(fd, lock.path_)) {
            ::close(fd); // its holder removed it meanwhile; a new one can be made
            continue;
        }
        const std::optional<LockOwner> previous = readRecord(fd);
        if (previous &&
            (advisory ? stillOwned(*previous, host, now) : stillOwnedWithoutLocks(*previous, host, now))) {
            lock.outcome_ = Outcome::HeldByOther;
            lock.owner_ = previous;
            ::close(fd);
            return lock;
        }
        const std::string record = recordOf({static_cast<long>(::getpid()), host, now});
        // The lock holds without its record too; only the question to a second copy says less then.
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t written = ::pwrite(fd, record.data(), record.size(), 0);
        }
        lock.fd_ = fd;
        lock.outcome_ = previous ? Outcome::TakenOverStale : Outcome::Taken;
        lock.owner_ = previous;
        lock.reason_.clear();
        return lock;
    }
    lock.reason_ = "The lock file keeps being replaced";
    return lock;
}

BookLock::BookLock(BookLock&& other) noexcept
    : outcome_(other.outcome_), fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)),
      owner_(std::move(other.owner_)), reason_(std::move(other.reason_)) {}

BookLock& BookLock::operator=(BookLock&& other) noexcept {
    if (this != &other) {
        release();
        outcome_ = other.outcome_;
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        owner_ = std::move(other.owner_);
        reason_ = std::move(other.reason_);
    }
    return *this;
}

BookLock::~BookLock() {
    release();
}

void BookLock::release() {
    if (fd_ < 0)
        return;
    // Removed while still held, so no other copy takes a file about to go; and only if it is still ours.
    if (detail::namesOpenFile(fd_, path_))
        ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

} // namespace zelmara
