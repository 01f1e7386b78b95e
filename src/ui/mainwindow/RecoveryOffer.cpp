#include "RecoveryOffer.h"

#include "OtherVersionJournal.h"
#include "RecoveryTexts.h"
#include "common/FailureReason.h"
#include "common/UserPrompts.h"
#include "editing/EditedBook.h"
#include "zelmara/data/Error.h"
#include "zelmara/data/JournalRecovery.h"
#include "zelmara/data/RecoveryJournal.h"

#include <algorithm>
#include <system_error>

namespace {

using State = zelmara::FoundJournal::State;

// What replaying a journal left out is said, never as a cut-off write when it is damage with entries
// after it: those are kept in the whole copy named.
QString whatWasLeftOut(const zelmara::FoundJournal& found, const EditedBook::Replayed& done) {
    QString told;
    if (found.damagedInTheMiddle)
        told =
            QStringLiteral("Журнал несохранённых изменений повреждён: восстановлены изменения, записанные до "
                           "места повреждения, а записи после него прочитать не удалось.");
    else if (done.result.stoppedEarly)
        told =
            QStringLiteral("Восстановлены не все несохранённые изменения: только те, что записаны до первого "
                           "изменения, которое не подходит к книге.");
    else if (found.damagedEnd)
        told =
            QStringLiteral("Конец журнала несохранённых изменений повреждён (программа прервалась во время "
                           "записи): восстановлены изменения до последней целой записи.");
    if (!told.isEmpty() && done.wholeCopy)
        told += QStringLiteral(" Весь журнал сохранён в файле \"%1\".").arg(pathText(*done.wholeCopy));
    return told;
}

void recover(EditedBook& book, UserPrompts& prompts, const zelmara::FoundJournal& found) {
    EditedBook::Replayed done;
    try {
        done = book.replayJournal(found);
    } catch (const std::exception& error) {
        prompts.showError(QStringLiteral("Несохранённые изменения восстановлены не полностью: %1.")
                              .arg(failureReason(error)));
        return;
    }
    if (const QString told = whatWasLeftOut(found, done); !told.isEmpty())
        prompts.notify(told);
}

// A journal of the data file as it is: offered back, else kept aside.
void offerBack(EditedBook& book, UserPrompts& prompts, const zelmara::FoundJournal& found) {
    const QString when = timeText(found.lastChange);
    if (prompts.ask(QStringLiteral("Восстановить несохранённые изменения от %1?").arg(when))) {
        recover(book, prompts, found);
        return;
    }
    keepAsideAndTell(
        prompts, found,
        QStringLiteral("Несохранённые изменения от %1 не восстановлены и отложены в файл \"%2\".")
            .arg(when, QStringLiteral("%1")));
}

void offer(EditedBook& book, UserPrompts& prompts, const zelmara::FoundJournal& found) {
    if (found.holdsNothing() || (found.changeCount() == 0 && !found.damagedEnd)) {
        std::error_code ignored;
        std::filesystem::remove(found.path, ignored);
        return;
    }
    if (found.changeCount() == 0) {
        keepAsideAndTell(prompts, found,
                         QStringLiteral("Журнал несохранённых изменений от %1 повреждён и не применён. Он "
                                        "отложен в файл \"%2\".")
                             .arg(timeText(found.lastChange), QStringLiteral("%1")));
        return;
    }
    // Only a journal taken on first goes on being written; one found besides is checked as one of
    // another version, on the book as it then stands.
    if (found.state == State::Recoverable && !book.hasUnsavedChanges())
        offerBack(book, prompts, found);
    else
        offerOtherVersion(book, prompts, found);
}

} // namespace

void offerRecovery(EditedBook& book, UserPrompts& prompts) {
    EditJournal& journal = book.journal();
    if (!journal.isRecording())
        return;
    const std::filesystem::path dataFile = book.file().forWriting();
    const zelmara::JournalSearch search = zelmara::findJournals(dataFile, zelmara::stampOf(dataFile));
    // Left as they are; the journal of this run goes elsewhere, and says where once it starts.
    for (const zelmara::JournalError& problem : search.problems)
        prompts.showError(QStringLiteral("Журнал несохранённых изменений \"%1\" не прочитан и оставлен как "
                                         "есть: %2")
                              .arg(pathText(problem.path()), errorText(problem)));
    if (std::any_of(search.found.begin(), search.found.end(),
                    [](const zelmara::FoundJournal& found) { return found.state == State::InUse; })) {
        journal.stop();
        prompts.notify(QStringLiteral("Эту книгу сейчас правит другая запущенная копия программы. Изменения, "
                                      "сделанные в этом окне, не будут записываться для восстановления "
                                      "после сбоя."));
        return;
    }
    for (const zelmara::FoundJournal& found : search.found)
        offer(book, prompts, found);
}
