#pragma once

// The user's settings of the reading aids (the page's zoom), kept between runs.

#include <QSettings>

#include <memory>

inline std::unique_ptr<QSettings> readingSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zelmara"),
                                       QStringLiteral("Zelmara"));
}
