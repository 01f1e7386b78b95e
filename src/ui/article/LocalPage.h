#pragma once

// A local HTML or text file read for the article panel.

#include <QByteArray>
#include <QString>

struct LocalPage {
    QString text{};
    QString error{}; // why the file could not be read, in the user's words; empty on success
};

// Larger files are refused: the browser lays out tens of megabytes slowly, and more could exhaust memory.
inline constexpr qint64 kLocalPageLimit = 32LL << 20;

LocalPage readLocalPage(const QString& path, bool html);

// The file's bytes as text: a byte order mark or, for HTML, a declared character set decides; failing
// that UTF-8 when the bytes are valid UTF-8, else windows-1251, the code page of the book itself.
QString decodePageBytes(const QByteArray& bytes, bool html);
