#include "EditJournal.h"

#include "common/Cp1251Codec.h"
#include "common/UserPrompts.h"
#include "zelmara/data/RecoveryJournal.h"

EditJournal::EditJournal(UserPrompts& prompts, QObject* parent) : QObject(parent), prompts_(prompts) {
    draftTimer_.setSingleShot(true);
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
    journal_.reset();
}

void EditJournal::resume(std::uint64_t length, bool draftSettled) {
    if (!journal_)
        return;
    journal_->resume(length, draftSettled);
    reportFailure();
}

void EditJournal::startOver() {
    draftTimer_.stop();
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

void EditJournal::reportFailure() {
    if (failureReported_ || !journal_)
        return;
    const std::string failure = journal_->failure();
    if (failure.empty())
        return;
    failureReported_ = true;
    prompts_.showError(QStringLiteral("Изменения не записываются для восстановления после сбоя: %1")
                           .arg(fromCp1251(failure)));
}

// Text typed and not yet recorded goes into the journal before a later edit, so that the journal always
// holds a state the window was in: never a later edit without the typing that came before it.
void EditJournal::recordPendingDraft() {
    if (draftTimer_.isActive()) {
        draftTimer_.stop();
        recordDraft();
    }
}

void EditJournal::recordDraft() {
    if (!journal_ || !draftSource_)
        return;
    const Draft draft = draftSource_();
    if (!draft.node)
        return;
    journal_->recordDraft(*draft.node, draft.text);
    reportFailure();
}

void EditJournal::recordEdit(const std::function<void(zelmara::RecoveryJournal&)>& write) {
    if (!journal_)
        return;
    recordPendingDraft();
    write(*journal_);
    reportFailure();
}

void EditJournal::recordAddBranch(const zelmara::ArticleTree& tree, const zelmara::ArticleNode* beside,
                                  bool asChild, std::string_view caption) {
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
    draftTimer_.stop();
    recordEdit([&](zelmara::RecoveryJournal& journal) { journal.recordCommit(node, text); });
}

void EditJournal::recordUndo() {
    recordEdit([](zelmara::RecoveryJournal& journal) { journal.recordUndo(); });
}

void EditJournal::recordRedo() {
    recordEdit([](zelmara::RecoveryJournal& journal) { journal.recordRedo(); });
}
