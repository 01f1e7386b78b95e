/*
 * Formats the times, counts and contents shown in messages about recovery journals, and sets
 * unapplied journals aside. keepAsideAndTell expects its notice to hold %1 for the new file name,
 * and reports a failed rename as an error instead.
 */
#include "RecoveryTexts.h"

#include "common/FailureReason.h"
#include "common/UserPrompts.h"

#include <QDateTime>
#include <QFile>

namespace {

// 1 изменение, 2 изменения, 5 изменений, 21 изменение...
QString changesText(std::size_t count) {
    // 21 gives lastTwo 21 and last 1: "изменение". 12 falls in 11..14: "изменений". 23 gives
    // "изменения", and 111 gives "изменений".
    const std::size_t lastTwo = count % 100;
    const std::size_t last = count % 10;
    const char16_t* word = lastTwo >= 11 && lastTwo <= 14 ? u"изменений"
                           : last == 1                    ? u"изменение"
                           : last >= 2 && last <= 4       ? u"изменения"
                                                          : u"изменений";
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf16(word));
}

} // namespace

QString timeText(std::int64_t secondsSinceEpoch) {
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString contentsText(const zelmara::FoundJournal& found) {
    const QString first = timeText(found.firstChange);
    const QString last = timeText(found.lastChange);
    const QString count = changesText(found.changeCount());
    // Compared as formatted text, so two changes within the same minute read as a single time.
    if (first == last)
        return QStringLiteral("%1 от %2").arg(count, last);
    return QStringLiteral("%1 с %2 по %3").arg(count, first, last);
}

void keepAsideAndTell(UserPrompts& prompts, const zelmara::FoundJournal& found, const QString& notice) {
    try {
        // Named by the journal's last change time; on success the notice gets the new path as %1.
        const std::filesystem::path aside = zelmara::keepJournalAside(found.path, found.lastChange);
        prompts.notify(notice.arg(pathText(aside)));
    } catch (const zelmara::Error& error) {
        prompts.showError(QStringLiteral("Журнал несохранённых изменений \"%1\" не применён и не может быть "
                                         "отложен: %2. Он оставлен на месте и будет найден при следующем "
                                         "запуске; изменения этого запуска его не затронут.")
                              .arg(pathText(found.path), errorText(error)));
    }
}
