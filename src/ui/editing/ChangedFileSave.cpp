/*
 * Saves both trees to the book file only while the file on disk is still the version last known.
 * Otherwise it explains what the other program did, and the user can overwrite the file, save
 * under another name, or cancel.
 */
#include "ChangedFileSave.h"

#include "common/UserPrompts.h"
#include "zelmara/data/DataFileWriter.h"

#include <QFile>

namespace {

QString whatHappened(zelmara::DiskChange change, const QString& file) {
    switch (change) {
    case zelmara::DiskChange::Removed:
        return QStringLiteral(
                   "Файл «%1» удалён или переименован другой программой после того, как был открыт.")
            .arg(file);
    case zelmara::DiskChange::Appeared:
        return QStringLiteral("Файл «%1» создан другой программой после того, как эта была запущена.")
            .arg(file);
    default:
        return QStringLiteral("Файл «%1» изменён другой программой после того, как был открыт.").arg(file);
    }
}

} // namespace

bool saveUnlessChanged(UserPrompts& prompts, const std::filesystem::path& path,
                       const zelmara::ArticleTree& first, const zelmara::ArticleTree& second,
                       zelmara::BookVersion& known, const std::function<void()>& beforeWriting) {
    zelmara::DiskChange change;
    try {
        beforeWriting();
        // The core throws BookChangedError when the disk no longer matches `known`; any other
        // error passes out to the caller.
        known = zelmara::saveBookFileIfUnchanged(path, first, second, known);
        return true;
    } catch (const zelmara::BookChangedError& changed) {
        change = changed.change();
    }
    const QString file = QFile::decodeName(path.c_str());
    const QString saveOver = QStringLiteral("Сохранить поверх");
    const QString saveAs = QStringLiteral("Сохранить как…");
    const QStringList choices{saveOver, saveAs, QStringLiteral("Отмена")};
    const int chosen = prompts.choose(
        whatHappened(change, file) +
            QStringLiteral("\n\n«%1» — записать ваши изменения вместо его нового содержимого (оно останется "
                           "в резервной копии рядом).\n«%2» — записать их в другой файл.")
                .arg(saveOver, saveAs),
        choices);
    if (chosen == 0) {
        beforeWriting();
        // Overwriting skips the check, because the user has already seen the change.
        known = zelmara::saveBookFile(path, first, second);
        return true;
    }
    // Anything other than the two save choices, such as Cancel (2) or -1, writes nothing.
    if (chosen != 1)
        return false;
    const QString other = prompts.saveFileName(QStringLiteral("Сохранить как"), file);
    if (other.isEmpty())
        return false;
    // The new file's version is not stored: `known` still describes `path`, and beforeWriting does
    // not run for this other file.
    zelmara::saveBookFile(std::filesystem::path(QFile::encodeName(other).toStdString()), first, second);
    return true;
}
