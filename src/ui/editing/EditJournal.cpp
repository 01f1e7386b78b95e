/*
 * Keeps a RecoveryJournal for the open book and feeds it every edit: start builds it against the
 * data file's stamp, stop drops it, and while none exists each call returns at once. Each record
 * call goes through recordEdit, which first writes any typed text still waiting on the single-shot
 * draft timer, then writes the edit, then reports. A write failure is shown once until startOver
 * clears its flag. The relocated path is told once for this object's life, since relocationTold_
 * is never reset.
 */
#include "EditJournal.h"

#include "common/PathText.h"
#include "common/UserPrompts.h"
#include "zelmara/data/RecoveryJournal.h"

#include <QTimer>

EditJournal::EditJournal(UserPrompts& prompts, QObject* parent) : QObject(parent), prompts_(prompts) {
    draftTimer_.setSingleShot(true);
    // Being single-shot, one timeout writes one draft, and draftChanged arms it again for the next
    // change.
    draftTimer_.setInterval(kDraftDelayMs);
    connect(&draftTimer_, &QTimer::timeout, this, &EditJournal::recordDraft);
}

EditJournal::~EditJournal() = default;

void EditJournal::start(const std::filesystem::path& dataFile, const zelmara::ArticleTree& first,
                        const zelmara::ArticleTree& second) {
    dataFile_ = dataFile;
    journal_ =
        std::make_unique<zelmara::RecoveryJournal>(dataFile, first, second, zelmara::stampOf(dataFile));
}

void EditJournal::stop() {
    draftTimer_.stop();
    // Once the journal is reset, every record and report call returns early; stopping the timer
    // first leaves no draft write pending.
    journal_.reset();
}

std::optional<std::filesystem::path> EditJournal::resume(const zelmara::FoundJournal& found,
                                                         const zelmara::ReplayResult& replay) {
    if (!journal_)
        return std::nullopt;
    std::optional<std::filesystem::path> copy = journal_->resume(found, replay);
    // A failure left by resuming is shown now, not only at the next edit.
    reportFailure();
    return copy;
}

void EditJournal::saveStarting() {
    if (!journal_)
        return;
    // The typed text goes in before the save mark, so nothing typed before the save is recorded
    // after its mark.
    recordPendingDraft();
    journal_->saveStarting();
}

void EditJournal::saveAbandoned() {
    if (journal_)
        journal_->saveAbandoned();
}

void EditJournal::startOver() {
    draftTimer_.stop();
    // Cleared so that a failure of the fresh journal is told again; the new stamp is that of the
    // data file as it is now.
    failureReported_ = false;
    if (journal_)
        journal_->startOver(zelmara::stampOf(dataFile_));
}

// Started by the first change not yet recorded and not restarted by the next ones, so that even typing
// without a pause is kept at least once a second.
void EditJournal::draftChanged() {
    if (journal_ && !draftTimer_.isActive())
        draftTimer_.start();
}

void EditJournal::reportPlace() {
    if (!journal_)
        return;
    QStringList told;
    // This fires only once, because startOver does not reset relocationTold_, so a later
    // relocation is not named again.
    if (!relocationTold_ && !journal_->relocation().empty()) {
        relocationTold_ = true;
        told << QStringLiteral("Несохранённые изменения записываются для восстановления после сбоя в файл "
                               "\"%1\", потому что рядом с файлом данных журнал вести нельзя: %2")
                    .arg(pathText(journal_->path()), pathText(journal_->relocation()));
    }
    for (const std::filesystem::path& aside : journal_->takeKeptAside())
        told << QStringLiteral("На месте журнала несохранённых изменений оказался журнал другой копии "
                               "программы, прерванной до сохранения. Он не применён и отложен в файл \"%1\".")
                    .arg(pathText(aside));
    for (const QString& text : told)
        QTimer::singleShot(0, this, [this, text] { prompts_.notify(text); });
}

void EditJournal::reportFailure() {
    if (failureReported_ || !journal_)
        return;
    // An empty string means the journal is writing without trouble.
    const std::string failure = journal_->failure();
    if (failure.empty())
        return;
    failureReported_ = true;
    prompts_.showError(
        QStringLiteral("Изменения не записываются для восстановления после сбоя: %1").arg(pathText(failure)));
}

// Text typed and not yet recorded goes into the journal before a later edit, so that the journal always
// holds a state the window was in: never a later edit without the typing that came before it.
void EditJournal::recordPendingDraft() {
    // An active timer means typing is still unwritten; stopping it first keeps its timeout from
    // writing the same draft a second time.
    if (draftTimer_.isActive()) {
        draftTimer_.stop();
        recordDraft();
    }
}

void EditJournal::recordDraft() {
    // Without a draft source, or when the editor holds nothing new and gives no node, there is
    // nothing to write.
    if (!journal_ || !draftSource_)
        return;
    const Draft draft = draftSource_();
    if (!draft.node)
        return;
    journal_->recordDraft(*draft.node, draft.text);
    reportFailure();
    reportPlace();
}

void EditJournal::recordEdit(const std::function<void(zelmara::RecoveryJournal&)>& write) {
    if (!journal_)
        return;
    recordPendingDraft();
    write(*journal_);
    reportFailure();
    reportPlace();
}

void EditJournal::recordAddBranch(const zelmara::ArticleTree& tree, const zelmara::ArticleNode* beside,
                                  bool asChild, std::string_view caption) {
    // The lambda's references stay valid because recordEdit calls it before returning.
    recordEdit(
        [&](zelmara::RecoveryJournal& journal) { journal.recordAddBranch(tree, beside, asChild, caption); });
}

void EditJournal::recordRemoveBranch(const zelmara::ArticleNode& node) {
    recordEdit([&](zelmara::RecoveryJournal& journal) { journal.recordRemoveBranch(node); });
}

void EditJournal::recordMoveBranch(const zelmara::ArticleNode& node, const zelmara::ArticleNode* target,
                                   zelmara::ArticleTree::Place place) {
    recordEdit([&](zelmara::RecoveryJournal& journal) { journal.recordMoveBranch(node, target, place); });
}

void EditJournal::recordRename(const zelmara::ArticleNode& node, std::string_view caption) {
    recordEdit([&](zelmara::RecoveryJournal& journal) { journal.recordRename(node, caption); });
}

// The commit holds what the draft would.
void EditJournal::recordCommit(const zelmara::ArticleNode& node, std::string_view text) {
    // Stopped first so that recordPendingDraft inside recordEdit finds no pending draft and writes
    // only the commit.
    draftTimer_.stop();
    recordEdit([&](zelmara::RecoveryJournal& journal) { journal.recordCommit(node, text); });
}

void EditJournal::recordUndo() {
    recordEdit([](zelmara::RecoveryJournal& journal) { journal.recordUndo(); });
}

void EditJournal::recordRedo() {
    recordEdit([](zelmara::RecoveryJournal& journal) { journal.recordRedo(); });
}
