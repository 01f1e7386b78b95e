#include "BookFileWatcher.h"

#include "common/PathText.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>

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
    watcher_.addPath(pathText(file_.parent_path()));
    watchFile();
    window.installEventFilter(this);
}

void BookFileWatcher::watchFile() {
    const QString path = pathText(file_);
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
    const zelmara::BookVersion now = zelmara::statOnDisk(file_);
    // Notices come for every file of the folder (the journal's among them): a file just found as
    // known is not read again for its hash while it stays as it was.
    if (unchanged_ && zelmara::sameStat(*unchanged_, now))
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
    if (told_ && zelmara::sameStat(*told_, now))
        return;
    told_ = now;
    emit changedOnDisk(change, pathText(file_));
}
