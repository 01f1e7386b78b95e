/*
 * Decides what becomes of a recovery journal written for another version of the data file.
 * offerOtherVersion first replays the journal on scratch copies of both trees. If any entry fails
 * to apply, or the copy throws, the journal is kept aside and the user is told. If every entry
 * applies, the journal is renamed aside before the user is asked, and it is applied to the real
 * book only on a yes. Any failure is then reported together with the name of the aside copy.
 */
#include "OtherVersionJournal.h"

#include "RecoveryTexts.h"
#include "common/FailureReason.h"
#include "common/UserPrompts.h"
#include "editing/EditedBook.h"
#include "zelmara/data/JournalRecovery.h"
#include "zelmara/viewer/EditReplay.h"

namespace {

// Replayed on copies of the trees through the same edits as the window's, links kept right included.
bool fitsTheBook(EditedBook& book, const zelmara::FoundJournal& found) {
    // Scratch trees, so the check leaves the window's own trees untouched whatever the outcome.
    zelmara::ArticleTree first;
    zelmara::ArticleTree second;
    zelmara::copyTree(book.tree(Subject::First), first);
    zelmara::copyTree(book.tree(Subject::Second), second);
    zelmara::EditReplay scratch(first, second);
    const zelmara::ReplayResult result = zelmara::checkJournalFits(found, scratch);
    // The journal fits only if the replay ran to its end and applied every entry. With 5 entries
    // and 4 applied, it does not fit.
    return !result.stoppedEarly && result.applied == found.entries.size();
}

QString whatItIs(const zelmara::FoundJournal& found) {
    QString text = QStringLiteral("Найдены несохранённые изменения (%1), записанные для другой версии файла "
                                  "данных: он изменился после того, как они были сделаны.")
                       .arg(contentsText(found));
    // The damaged-end note is added to every message built from this text.
    if (found.damagedEnd)
        text += QStringLiteral(" Журнал повреждён, прочитаны изменения до места повреждения.");
    return text;
}

void apply(EditedBook& book, UserPrompts& prompts, const zelmara::FoundJournal& found, const QString& aside) {
    try {
        // Applied to the real book; a stop or a throw here can leave part of the journal applied.
        const zelmara::ReplayResult result = book.applyJournal(found);
        // Stopped early: the entries before the failing one stay applied, and the user is pointed
        // at the aside copy for the rest.
        if (result.stoppedEarly)
            prompts.showError(
                QStringLiteral("Применены не все изменения: одно из них не подошло к книге. Весь "
                               "журнал сохранён в файле \"%1\".")
                    .arg(aside));
    } catch (const std::exception& error) {
        prompts.showError(QStringLiteral("Изменения применены не полностью: %1. Весь журнал сохранён в файле "
                                         "\"%2\".")
                              .arg(failureReason(error), aside));
    }
}

} // namespace

void offerOtherVersion(EditedBook& book, UserPrompts& prompts, const zelmara::FoundJournal& found) {
    // Stays false when the check throws, so a failed copy takes the keep-aside path below.
    bool fits = false;
    try {
        fits = fitsTheBook(book, found);
    } catch (const std::exception&) {
        // A copy of the book that does not fit in memory: the journal is only kept aside.
    }
    if (!fits) {
        // keepAsideAndTell puts the new name in for %1, or reports its own error when the rename
        // fails.
        keepAsideAndTell(
            prompts, found,
            whatItIs(found) +
                QStringLiteral(" Они не подходят к нынешней версии книги (в ней нет тех же ветвей на "
                               "тех же местах) и не применены. Они отложены в файл \"%1\"."));
        return;
    }
    // Aside before anything is applied, so that it is never applied twice.
    std::filesystem::path aside;
    try {
        // Renamed by its last change time; a failure leaves the journal in place and nothing
        // applied.
        aside = zelmara::keepJournalAside(found.path, found.lastChange);
    } catch (const zelmara::Error& error) {
        prompts.showError(
            whatItIs(found) +
            QStringLiteral(" Они не применены: журнал \"%1\" не удалось отложить (%2). Он оставлен "
                           "на месте и будет найден при следующем запуске.")
                .arg(pathText(found.path), errorText(error)));
        return;
    }
    const QString asideText = pathText(aside);
    // A no leaves the journal aside and the book as it was.
    if (prompts.ask(
            whatItIs(found) +
            QStringLiteral(" Все они подходят к нынешней версии книги. Журнал отложен в файл \"%1\".\n\n"
                           "Применить эти изменения к книге? Их можно будет отменить.")
                .arg(asideText)))
        apply(book, prompts, found, asideText);
}
