#pragma once

// File names for messages and Qt's file classes.

#include <QFile>
#include <QString>

#include <filesystem>

// The path as the file manager shows it: its bytes read in the system's encoding.
inline QString pathText(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}
