#pragma once

// Notices that the book's file on disk is no longer the version the window holds: a file-system
// watcher on the file and on its folder (a save by rename puts a new file in the old one's place, and
// a watcher forgets a file once it is replaced), and a look each time the window becomes active again.
// Bursts of notices come as one look after a short pause; each version on disk is told once.

#include "zelmara/data/BookVersion.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <optional>

class QWidget;

class BookFileWatcher : public QObject {
    Q_OBJECT
public:
    // `known` gives the version the window holds (as read or last saved); `window`'s activation is
    // watched too. Starts watching at once.
    BookFileWatcher(std::filesystem::path file, std::function<const zelmara::BookVersion&()> known,
                    QWidget& window);

    // Looks at the file now, as a notice or the window's activation would.
    void look();

    // How long notices are gathered before the file is looked at.
    static constexpr int kPauseMs = 300;

signals:
    // The file differs from the known version, in a way not told before; `file` names it as watched,
    // the name it had when the window read it.
    void changedOnDisk(zelmara::DiskChange change, const QString& file);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchFile();

    std::filesystem::path file_;
    std::function<const zelmara::BookVersion&()> known_;
    QFileSystemWatcher watcher_;
    QTimer pause_;
    // What the file was when its change was last told: the same again is not told twice.
    std::optional<zelmara::BookVersion> told_;
    // What the file was when last found to be the known version.
    std::optional<zelmara::BookVersion> unchanged_;
};
