/*
 * Turns an exception or a core error into text for a message, reading the system's bytes in its
 * local encodings.
 */
#include "FailureReason.h"

#include <QFile>

#include <new>

QString failureReason(const std::exception& failure) {
    if (dynamic_cast<const std::bad_alloc*>(&failure))
        return QStringLiteral("недостаточно памяти");
    return QString::fromLocal8Bit(failure.what());
}

QString errorText(const zelmara::Error& error) {
    return QFile::decodeName(error.what());
}
