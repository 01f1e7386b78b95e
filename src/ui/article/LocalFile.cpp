#include "LocalFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

LocalFile readLocalFile(const QString& path, qint64 limit) {
    using Problem = LocalFile::Problem;
    // Without O_NONBLOCK opening a pipe waits for a writer; the kind is checked on what was opened, so
    // the file cannot be swapped between the check and the read.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        struct stat info {};
        if (error == ENOENT || error == ENOTDIR)
            return {.problem = Problem::Missing};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode))
            return {.problem = Problem::Folder};
        return {.problem = Problem::Unreadable};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return {.problem = Problem::Unreadable};
    if (S_ISDIR(info.st_mode))
        return {.problem = Problem::Folder};
    if (!S_ISREG(info.st_mode))
        return {.problem = Problem::NotRegular};
    if (info.st_size > limit)
        return {.problem = Problem::TooLarge, .size = info.st_size};

    // The file may grow while read: never more than the limit and one byte to notice it.
    QByteArray bytes(static_cast<qsizetype>(info.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > limit)
                return {.problem = Problem::TooLarge, .size = filled};
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, limit + 1));
        }
        const ssize_t got =
            ::read(fd.get(), bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {.problem = Problem::Unreadable};
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    return {.bytes = std::move(bytes), .size = filled};
}
