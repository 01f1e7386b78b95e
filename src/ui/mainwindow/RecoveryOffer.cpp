// At start-up: what a journal left by an earlier run becomes. Offered back when it belongs to the
// data file as it is; set aside under a name the user is told when it is not applied; removed when
// it holds nothing.
#include "BookRecovery.h"

#include "Book.h"
#include "common/Cp1251Codec.h"
#include "common/FailureReason.h"
#include "common/UserPrompts.h"
#include "zelmara/data/Error.h"
#include "zelmara/data/JournalRecovery.h"
#include "zelmara/data/RecoveryJournal.h"

#include <QDateTime>
#include <QFile>
#include <QScopedValueRollback>

#include <system_error>

namespace {

using State = zelmara::FoundJournal::State;

QString timeText(std::int64_t secondsSinceEpoch) {
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString pathText(const std::filesystem::path& path) {
    return QFile::decodeName(path.c_str());
}

} // namespace

void BookRecovery::applyJournal(const zelmara::FoundJournal& found, zelmara::JournalTarget& target) {
    zelmara::ReplayResult result;
    try {
        const QScopedValueRollback replaying(replaying_, true);
        result = zelmara::replayJournal(found, target);
    } catch (const std::exception& error) {
        // Whatever was applied stays, marked as changed; the journal stays as it is for another try.
        book_.unsavedChanges = true;
        journal_.reset();
        prompts_.showError(QStringLiteral("Несохранённые изменения восстановлены не полностью: %1.")
                               .arg(failureReason(error)));
        return;
    }
    book_.unsavedChanges = true;
    // Later changes go on in the same journal, after what was applied.
    journal_->resume(found.lengthAfter(result.applied), result.draftSettled);
    if (found.damagedEnd || result.stoppedEarly)
        prompts_.notify(
            QStringLiteral("Конец журнала несохранённых изменений повреждён (программа прервалась во "
                           "время записи): восстановлены изменения до последней целой записи."));
    reportFailure();
}

void BookRecovery::offerRecovery(zelmara::JournalTarget& target) {
    if (!journal_)
        return;
    zelmara::FoundJournal found;
    try {
        found = zelmara::findJournal(dataFile(), zelmara::stampOf(dataFile()));
    } catch (const zelmara::Error& error) {
        // Recording now would write over the journal that could not be read.
        journal_.reset();
        prompts_.showError(fromCp1251(error.what()));
        return;
    }
    if (found.state == State::None)
        return;
    if (found.state == State::InUse) {
        journal_.reset();
        prompts_.notify(
            QStringLiteral("Эту книгу сейчас правит другая запущенная копия программы. Изменения, "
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
        if (prompts_.ask(QStringLiteral("Восстановить несохранённые изменения от %1?").arg(when))) {
            applyJournal(found, target);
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
        prompts_.notify(notice.arg(when, pathText(aside)));
    } catch (const zelmara::Error& error) {
        // Left where it is, it must not be written over by this run's changes.
        journal_.reset();
        prompts_.showError(fromCp1251(error.what()));
    }
}
