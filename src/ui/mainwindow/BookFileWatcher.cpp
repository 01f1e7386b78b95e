#include "BookFileWatcher.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>

#include <sys/stat.h>

namespace {

QString qtPath(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

// The file's identity and times, no content: enough to tell one version on disk from the next.
zelmara::BookVersion statOf(const std::filesystem::path& path) {
    zelmara::BookVersion version;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return version;
    version.exists = true;
    version.device = st.st_dev;
    version.inode = st.st_ino;
    version.size = static_cast<std::uintmax_t>(st.st_size);
    version.modifiedNs = st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec;
    version.changedNs = st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec;
    return version;
}

bool sameStat(const zelmara::BookVersion& a, const zelmara::BookVersion& b) {
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNs == b.modifiedNs && a.changedNs == b.changedNs;
}

} // namespace

BookFileWatcher::BookFileWatcher(std::filesystem::path file,
                                 std::function<const zelmara::BookVersion&()> known, QWidget& window)
    : QObject(&window), known_(std::move(known)) {
    // The file a symbolic link leads to is the one a save replaces, in its own folder.
    std::error_code unknown;
    file_ = std::filesystem::weakly_canonical(file, unknown);
    if (unknown)
        file_ = std::move(file);
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, &BookFileWatcher::look);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &pause_, qOverload<>(&QTimer::start));
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &pause_, qOverload<>(&QTimer::start));
    watcher_.addPath(qtPath(file_.parent_path()));
    watchFile();
    window.installEventFilter(this);
}

void BookFileWatcher::watchFile() {
    const QString path = qtPath(file_);
    if (!watcher_.files().contains(path) && QFile::exists(path))
        watcher_.addPath(path);
}

bool BookFileWatcher::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        pause_.start();
    return false;
}

void BookFileWatcher::look() {
    watchFile();
    // A question is open (the close's own save among them): the next activation looks again.
    if (QApplication::activeModalWidget())
        return;
    const zelmara::BookVersion now = statOf(file_);
    // Notices come for every file of the folder (the journal's among them): a file just found as
    // known is not read again for its hash while it stays as it was.
    if (unchanged_ && sameStat(*unchanged_, now))
        return;
    zelmara::DiskChange change = zelmara::DiskChange::None;
    try {
        change = zelmara::changeOnDisk(file_, known_());
    } catch (const std::exception&) {
        return; // not even looked at (no memory for the reading): the save looks again anyway
    }
    if (change == zelmara::DiskChange::None) {
        unchanged_ = now;
        told_.reset();
        return;
    }
    unchanged_.reset();
    if (told_ && sameStat(*told_, now))
        return;
    told_ = now;
    emit changedOnDisk(change, qtPath(file_));
}
