#pragma once

// The user's choices of the writing aids (the preview beside the editor, spell-checking), kept between
// runs in the same settings file as the reading aids'.

#include <QSettings>
#include <QString>

#include <memory>

inline const QString kPreviewSetting = QStringLiteral("writing/preview");
inline const QString kSpellingSetting = QStringLiteral("writing/spelling");

inline std::unique_ptr<QSettings> writingSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zelmara"),
                                       QStringLiteral("Zelmara"));
}
