// Saving the book: checks that refuse before anything is written, a temporary file beside the final
// target, and the rename that puts it in place.

#include "zelmara/data/DataFileWriter.h"

#include "FileErrors.h"
#include "SaveFolder.h"
#include "VersionStat.h"
#include "zelmara/data/Backups.h"
#include "zelmara/data/Error.h"
#include "zelmara/data/FreeSpace.h"

#include <cerrno>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmara {

namespace {

using detail::throwCannotCreate;

// The process umask without changing it: read from /proc where the kernel offers it; otherwise set
// and restore it (harmless here, the program has no threads that create files).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Refuses, before anything is written, to replace what a save must not replace. `target` is the
// final file, `path` the name the user knows it by.
void checkReplaceable(const std::filesystem::path& path, const std::filesystem::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return; // created anew; a missing folder is reported when the temporary is made
        throwCannotCreate(path, errno);
    }
    if (!S_ISREG(st.st_mode))
        throwCannotCreate(path, detail::notARegularFile(st.st_mode));
    // A rename would give this name a file of its own and leave the other names with the old text;
    // writing in place instead would break the promise of the complete old or the complete new file.
    // A second name that is the file's own newest backup is left by a save stopped just before its
    // rename, and this save takes it up.
    if (st.st_nlink > 1 && !isLinkedToItsBackup(target))
        throwCannotCreate(path, "It has " + std::to_string(st.st_nlink) +
                                    " hard links, which a save would split into separate files: remove "
                                    "the other links, or make them symbolic links, and save again");
    // The folder's rights would allow the rename; the file's own say whether this user may change it.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        throwCannotCreate(path, errno);
}

// Refuses to write over what was not read.
void checkUnchanged(const std::filesystem::path& path, const BookVersion* expected) {
    if (!expected)
        return;
    if (const DiskChange change = changeOnDisk(path, *expected); change != DiskChange::None)
        throw BookChangedError(path, change);
}

// The temporary file while it is being written: removed unless it was renamed into place. It is held
// with an advisory lock until then, which tells a cleanup that it is no leftover.
class TempFile {
public:
    // `path` names the target in error messages, as the caller gave it.
    TempFile(const std::filesystem::path& target, const std::filesystem::path& path) {
        const std::filesystem::path folder = detail::folderOf(target);
        const std::string fileName = target.filename().string();
        reuseOldestBackup(target, folder, fileName);
        for (int slot = 0; slot < detail::kTemporarySlots && fd_ < 0; ++slot)
            takeSlot(folder / detail::temporaryName(fileName, slot), path);
        if (fd_ < 0) {
            const std::string pattern = (folder / detail::temporaryTemplate(fileName)).string();
            name_ = pattern;
            fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
            if (fd_ < 0)
                throwCannotCreate(path, errno);
            ::flock(fd_, LOCK_EX | LOCK_NB);
        }
        // The lock lives on in a second descriptor of the same open file after the first is closed.
        holdFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    }
    ~TempFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!committed_)
            ::unlink(name_.c_str());
        if (holdFd_ >= 0)
            ::close(holdFd_);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const char* name() const { return name_.c_str(); }
    void close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            throw Error("Stream write error");
    }
    void committed() { committed_ = true; }
    // Whether the file held another's bytes before, which may outlast the new ones.
    bool reused() const { return reused_; }

private:
    // With every backup there, the oldest goes with this save. Freeing a file the size of the book
    // takes longer than writing one (its pages and blocks given back one by one), so instead its
    // file becomes the temporary and is written over: the new version takes its blocks and cached
    // pages as they are. Only a file of its own (one name, regular, writable); the save otherwise
    // goes on with a new temporary. A save that stops leaves the oldest backup gone, as its success
    // would, and the others whole.
    void reuseOldestBackup(const std::filesystem::path& target, const std::filesystem::path& folder,
                           const std::string& fileName) {
        // Only when the backups will shift with none missing, so that the oldest would go anyway.
        struct stat st {};
        struct stat current {};
        for (int generation = 1; generation < kBackupCount; ++generation)
            if (::lstat(backupPath(target, generation).c_str(), &st) != 0)
                return;
        if (::stat(target.c_str(), &current) != 0 || isLinkedToItsBackup(target))
            return;
        const std::filesystem::path oldest = backupPath(target, kBackupCount);
        if (::lstat(oldest.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)
            return;
        for (int slot = 0; slot < detail::kTemporarySlots; ++slot) {
            const std::filesystem::path name = folder / detail::temporaryName(fileName, slot);
            if (::renameat2(AT_FDCWD, oldest.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) != 0) {
                if (errno == EEXIST)
                    continue;
                return;
            }
            const int fd = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && detail::namesOpenFile(fd, name)) {
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                fd_ = fd;
                name_ = name.string();
                reused_ = true;
                return;
            }
            // Left for the cleanup, which removes it once nothing holds it.
            if (fd >= 0)
                ::close(fd);
            return;
        }
    }

    // Makes the file of that name, or takes over a killed save's leftover there; leaves it to the next
    // name when another save holds it. Other failures are the save's.
    void takeSlot(const std::filesystem::path& name, const std::filesystem::path& path) {
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            throwCannotCreate(path, errno);
        if (fd < 0) {
            struct stat st {};
            if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                return;
            fd = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !detail::namesOpenFile(fd, name) ||
            ::ftruncate(fd, 0) != 0) {
            ::close(fd);
            return;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        fd_ = fd;
        name_ = name.string();
    }

    std::string name_;
    int fd_ = -1;
    int holdFd_ = -1;
    bool committed_ = false;
    bool reused_ = false;
};

// Runs a step of the save, a failed allocation reported as the save's own failure.
template <class Step> void reportingNoMemory(const std::filesystem::path& path, Step step) {
    try {
        step();
    } catch (const std::bad_alloc&) {
        // The temporary goes with the save; the old file was never touched.
        throwCannotCreate(path, ENOMEM);
    }
}

} // namespace

struct IncrementalSave::Steps {
    Steps(const std::filesystem::path& path, const std::filesystem::path& target)
        : path(path), target(target), folder(detail::folderOf(target)), name(target.filename().string()),
          saveFolder(folder) {}

    // `alreadyWritten`: room the temporary holds already, which the free space no longer counts.
    void checkFreeSpace(std::uintmax_t size, std::uintmax_t alreadyWritten) const {
        // The old file keeps its room until the rename, so the new one needs its whole size.
        const std::optional<std::uintmax_t> free = freeSpace(folder);
        if (free && size > *free + alreadyWritten)
            throwCannotCreate(path, "No space left on device: the book takes " + std::to_string(size) +
                                        " bytes, and only " + std::to_string(*free + alreadyWritten) +
                                        " bytes are free there");
    }

    // The room the temporary takes on the disk so far, blocks reserved for what is not written back
    // yet included.
    std::uintmax_t temporaryRoom() const {
        struct stat st {};
        return ::fstat(temp->fd(), &st) == 0 ? static_cast<std::uintmax_t>(st.st_blocks) * 512 : 0;
    }

    // Takes the roots and trees told, in order, to the writer; stops on `cancelled` or once the book is
    // written.
    void writeAsRead(RootByRootWriter& writer) {
        std::unique_lock lock(mutex);
        while (!writer.complete()) {
            told.wait(lock, [&] { return cancelled || readingEnded || !pending.empty(); });
            if (cancelled)
                return;
            if (pending.empty()) // the reading ended without telling of both trees
                throw Error("Stream write error");
            const std::vector<ReadNote> notes = std::exchange(pending, {});
            lock.unlock();
            for (const ReadNote& note : notes) {
                if (note.root)
                    writer.rootRead(*note.tree, *note.root);
                else
                    writer.treeRead(*note.tree);
            }
            lock.lock();
        }
        written = writer.written();
    }

    void tell(const ArticleTree& tree, const ArticleNode* root) {
        {
            const std::lock_guard lock(mutex);
            pending.push_back({&tree, root});
        }
        told.notify_one();
    }

    const std::filesystem::path path; // as the caller named it, for messages
    const std::filesystem::path target;
    const std::filesystem::path folder;
    const std::string name; // nothing is allocated once the file is in place
    detail::SaveFolder saveFolder;
    std::optional<TempFile> temp;
    std::optional<BookVersion> expected; // what the file must still be when the new one takes its name
    std::uintmax_t written = 0;          // the size of the new file, once written

    // The book written as it is read: what the reading has told and the writer not yet taken.
    struct ReadNote {
        const ArticleTree* tree;
        const ArticleNode* root; // null: the whole tree
    };
    std::mutex mutex;
    std::condition_variable told;
    std::vector<ReadNote> pending;
    bool cancelled = false;
    bool readingEnded = false;
    std::exception_ptr writeFailed;
    std::jthread writer; // last, so that it is done before the temporary goes
};

IncrementalSave::IncrementalSave(const std::filesystem::path& path, const BookVersion* expected) {
    reportingNoMemory(path, [&] {
        detail::saveStarting();
        int linkError = 0;
        const std::filesystem::path target = detail::followLinks(path, linkError);
        if (linkError != 0)
            throwCannotCreate(path, linkError);
        checkUnchanged(path, expected);
        checkReplaceable(path, target);
        steps_ = std::make_unique<Steps>(path, target);
        if (expected)
            steps_->expected = *expected;
        steps_->saveFolder.lockForSaving();
        steps_->temp.emplace(target, path);
    });
}

IncrementalSave::~IncrementalSave() {
    if (!steps_ || !steps_->writer.joinable())
        return;
    {
        const std::lock_guard lock(steps_->mutex);
        steps_->cancelled = true;
    }
    steps_->told.notify_one();
}

void IncrementalSave::writeAsRead(const ArticleTree& first, const ArticleTree& second) {
    Steps& steps = *steps_;
    steps.writer = std::jthread([&steps, &first, &second] {
        try {
            reportingNoMemory(steps.path, [&] {
                RootByRootWriter writer(steps.temp->fd(), first, second);
                steps.writeAsRead(writer);
            });
        } catch (...) {
            steps.writeFailed = std::current_exception();
        }
    });
}

void IncrementalSave::rootRead(const ArticleTree& tree, const ArticleNode& root) {
    steps_->tell(tree, &root);
}

void IncrementalSave::treeRead(const ArticleTree& tree) {
    steps_->tell(tree, nullptr);
}

BookVersion IncrementalSave::finish(const ArticleTree& first, const ArticleTree& second) {
    Steps& steps = *steps_;
    BookVersion written;
    reportingNoMemory(steps.path, [&] {
        if (steps.writer.joinable()) {
            {
                const std::lock_guard lock(steps.mutex);
                steps.readingEnded = true;
            }
            steps.told.notify_one();
            steps.writer.join();
            if (steps.writeFailed) {
                // Written before its size was known: a disk that filled up is told as a save that
                // checks first would tell it.
                steps.checkFreeSpace(bookSize(first, second), steps.temporaryRoom());
                std::rethrow_exception(steps.writeFailed);
            }
        } else {
            const BookSize size = bookPartSizes(first, second);
            steps.checkFreeSpace(size.total(), steps.temporaryRoom());
            writeBookFile(steps.temp->fd(), first, second, size);
            steps.written = size.total();
        }
        TempFile& temp = *steps.temp;
        const std::filesystem::path& target = steps.target;
        // What an older, longer version left past the end.
        if (temp.reused() && ::ftruncate(temp.fd(), static_cast<off_t>(steps.written)) != 0)
            throw Error("Stream write error");

        // mkstemp makes the file 0600; the book keeps the bits of the file it replaces.
        struct stat old {};
        if (::stat(target.c_str(), &old) == 0) {
            ::fchmod(temp.fd(), old.st_mode & 07777);
            // Keeps the owner when run with the rights to; an ordinary user simply stays the owner.
            [[maybe_unused]] const int ignored = ::fchown(temp.fd(), old.st_uid, old.st_gid);
        } else {
            ::fchmod(temp.fd(), 0666 & ~currentUmask());
        }
        if (::fsync(temp.fd()) != 0)
            throw Error("Stream write error");
        temp.close();
        detail::saveStepDone();

        // Whatever wrote the file while this save was writing, it is not overwritten unseen.
        checkUnchanged(steps.path, steps.expected ? &*steps.expected : nullptr);
        // The version being replaced becomes backup 1 by a second name, so the data file is whole at
        // every moment; the rename then gives the data file's name to the new version.
        keepBackupOf(target);
        if (::rename(temp.name(), target.c_str()) != 0)
            throwCannotCreate(steps.path, errno);
        temp.committed();
        detail::saveStepDone();
        // Looked at by its name, after the rename, which changes its status time.
        struct stat now {};
        if (::stat(target.c_str(), &now) == 0)
            written = detail::versionFromStat(now);
        steps.saveFolder.sync();
        steps.saveFolder.removeTemporariesOf(steps.name);
    });
    return written;
}

BookVersion saveBookFile(const std::filesystem::path& path, const ArticleTree& first,
                         const ArticleTree& second) {
    return IncrementalSave(path).finish(first, second);
}

BookVersion saveBookFileIfUnchanged(const std::filesystem::path& path, const ArticleTree& first,
                                    const ArticleTree& second, const BookVersion& expected) {
    return IncrementalSave(path, &expected).finish(first, second);
}

} // namespace zelmara
