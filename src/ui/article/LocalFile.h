#pragma once

// A local file read whole for the article panel, only when that can neither block nor exhaust memory:
// it must be a regular file no larger than the caller's limit. Pipes, devices and folders are never
// read (a pipe's open alone could wait for a writer forever; a device can be endless).

#include <QByteArray>
#include <QString>

struct LocalFile {
    enum class Problem { None, Missing, Folder, NotRegular, Unreadable, TooLarge };
    Problem problem = Problem::None;
    QByteArray bytes{};
    qint64 size = 0; // the size found, also when it is too large
};

LocalFile readLocalFile(const QString& path, qint64 limit);
