#include "RecoveryOffer.h"

#include "common/FailureReason.h"
#include "common/UserPrompts.h"
#include "editing/EditedBook.h"
#include "zelmara/data/Error.h"
#include "zelmara/data/JournalRecovery.h"
#include "zelmara/data/RecoveryJournal.h"

#include <QDateTime>
#include <QFile>

#include <system_error>

namespace {

using State = zelmara::FoundJournal::State;

QString timeText(std::int64_t secondsSinceEpoch) {
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString pathText(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

void applyJournal(EditedBook& book, UserPrompts& prompts, const zelmara::FoundJournal& found) {
    zelmara::ReplayResult result;
    try {
        result = book.replayJournal(found);
    } catch (const std::exception& error) {
        prompts.showError(QStringLiteral("Несохранённые изменения восстановлены не полностью: %1.")
                              .arg(failureReason(error)));
        return;
    }
    if (found.damagedEnd || result.stoppedEarly)
        prompts.notify(
            QStringLiteral("Конец журнала несохранённых изменений повреждён (программа прервалась во "
                           "время записи): восстановлены изменения до последней целой записи."));
}

} // namespace

void offerRecovery(EditedBook& book, UserPrompts& prompts) {
    EditJournal& journal = book.journal();
    if (!journal.isRecording())
        return;
    const std::filesystem::path dataFile = book.file().forWriting();
    zelmara::FoundJournal found;
    try {
        found = zelmara::findJournal(dataFile, zelmara::stampOf(dataFile));
    } catch (const zelmara::Error& error) {
        // Recording now would write over the journal that could not be read.
        journal.stop();
        prompts.showError(errorText(error));
        return;
    }
    if (found.state == State::None)
        return;
    if (found.state == State::InUse) {
        journal.stop();
        prompts.notify(QStringLiteral("Эту книгу сейчас правит другая запущенная копия программы. Изменения, "
                                      "сделанные в этом окне, не будут записываться для восстановления "
                                      "после сбоя."));
        return;
    }
    if (found.holdsNothing()) {
        std::error_code ignored;
        std::filesystem::remove(found.path, ignored);
        return;
    }

    const QString when = timeText(found.lastChange);
    QString notice;
    if (found.state == State::Recoverable) {
        if (prompts.ask(QStringLiteral("Восстановить несохранённые изменения от %1?").arg(when))) {
            applyJournal(book, prompts, found);
            return;
        }
        notice = QStringLiteral("Несохранённые изменения от %1 не восстановлены и отложены в файл \"%2\".");
    } else if (found.state == State::OtherVersion) {
        notice = QStringLiteral("Несохранённые изменения от %1 записаны для другой версии файла данных и не "
                                "применены. Они отложены в файл \"%2\".");
    } else {
        notice = QStringLiteral("Журнал несохранённых изменений от %1 повреждён и не применён. Он отложен в "
                                "файл \"%2\".");
    }
    try {
        const std::filesystem::path aside = zelmara::keepJournalAside(found.path, found.lastChange);
        prompts.notify(notice.arg(when, pathText(aside)));
    } catch (const zelmara::Error& error) {
        // Left where it is, it must not be written over by this run's changes.
        journal.stop();
        prompts.showError(errorText(error));
    }
}
