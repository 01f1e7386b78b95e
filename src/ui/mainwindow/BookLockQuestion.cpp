/*
 * Takes the book's lock and turns its outcome into either a question or a notice. ownerText
 * describes the lock's holder from whatever the lock file gave, and ownerInBrackets wraps that
 * text for the messages.
 */
#include "BookLockQuestion.h"

#include "common/UserPrompts.h"

#include <QDateTime>
#include <QFile>

namespace {

// "процесс 4242 на компьютере «desk», с 14.12.2026 00:31"; only what the lock file says.
QString ownerText(const zelmara::LockOwner& owner) {
    // Zero or empty fields are skipped. For example, pid 0, host "desk" and since 0 give only "на
    // компьютере «desk»".
    QStringList parts;
    if (owner.pid > 0)
        parts.append(QStringLiteral("процесс %1").arg(owner.pid));
    if (!owner.host.empty())
        parts.append(QStringLiteral("на компьютере «%1»").arg(QString::fromStdString(owner.host)));
    if (owner.since > 0)
        parts.append(QStringLiteral("с %1").arg(
            QDateTime::fromSecsSinceEpoch(owner.since).toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
    return parts.join(QStringLiteral(", "));
}

QString ownerInBrackets(const std::optional<zelmara::LockOwner>& owner) {
    const QString text = owner ? ownerText(*owner) : QString();
    // No known owner details give an empty string, so the message carries no empty brackets.
    return text.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(text);
}

} // namespace

LockedBook lockBook(const std::filesystem::path& file, UserPrompts& prompts) {
    LockedBook locked{zelmara::BookLock::take(file)};
    const QString name = QFile::decodeName(file.c_str());
    switch (locked.lock.outcome()) {
    case zelmara::BookLock::Outcome::HeldByOther: {
        const QString readOnly = QStringLiteral("Открыть только для чтения");
        const QString anyway = QStringLiteral("Открыть всё равно");
        // Read-only last: Escape and the box's close button choose it, the choice that risks nothing.
        const int chosen = prompts.choose(
            QStringLiteral("Книга «%1» уже открыта в другой копии программы%2.\n\n«%3» — смотреть книгу, "
                           "ничего в ней не меняя.\n«%4» — редактировать её и здесь; если обе копии "
                           "сохранят книгу, перед записью поверх чужих изменений будет задан вопрос.")
                .arg(name, ownerInBrackets(locked.lock.owner()), readOnly, anyway),
            {anyway, readOnly});
        // The buttons were passed as {anyway, readOnly}, so only index 0 opens the book for
        // editing; any other result, a closed box included, means read-only.
        locked.readOnly = chosen != 0;
        break;
    }
    case zelmara::BookLock::Outcome::TakenOverStale:
        prompts.notify(
            QStringLiteral("Книга «%1» осталась отмеченной как открытая в копии программы, которая "
                           "уже не работает%2; теперь она открыта здесь.")
                .arg(name, ownerInBrackets(locked.lock.owner())));
        break;
    // A lock taken or impossible to make: nothing is said, and readOnly stays false.
    case zelmara::BookLock::Outcome::Taken:
    case zelmara::BookLock::Outcome::NoLock:
        break;
    }
    return locked;
}
