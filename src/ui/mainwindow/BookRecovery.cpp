// Recording the window's changes in the recovery journal as they happen.
#include "BookRecovery.h"

#include "Book.h"
#include "article/ArticlePanel.h"
#include "common/Cp1251Codec.h"
#include "common/Cp1251Encoder.h"
#include "common/UserPrompts.h"
#include "zelmara/data/RecoveryJournal.h"

BookRecovery::BookRecovery(Book& book, UserPrompts& prompts, ArticlePanel& panel,
                           std::function<zelmara::ArticleNode*()> currentNode, QObject* parent)
    : QObject(parent), book_(book), prompts_(prompts), panel_(panel), currentNode_(std::move(currentNode)) {
    draftTimer_.setSingleShot(true);
    draftTimer_.setInterval(kDraftDelayMs);
    // Started by the first change not yet recorded and not restarted by the next ones, so that even
    // typing without a pause is kept at least once a second.
    connect(&panel_, &ArticlePanel::editorTextChanged, this, [this] {
        if (recording() && !draftTimer_.isActive())
            draftTimer_.start();
    });
    connect(&draftTimer_, &QTimer::timeout, this, &BookRecovery::recordDraft);
}

BookRecovery::~BookRecovery() = default;

std::filesystem::path BookRecovery::dataFile() const {
    return book_.file.forWriting();
}

void BookRecovery::bookLoaded() {
    journal_.reset();
    // Changes to a book that could not be read are never saved, so there is nothing to keep either;
    // a journal left beside that file stays for when it can be read again.
    if (book_.fileUnreadable)
        return;
    const std::filesystem::path file = dataFile();
    journal_ =
        std::make_unique<zelmara::RecoveryJournal>(file, book_.first, book_.second, zelmara::stampOf(file));
}

void BookRecovery::reportFailure() {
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
void BookRecovery::recordPendingDraft() {
    if (draftTimer_.isActive()) {
        draftTimer_.stop();
        recordDraft();
    }
}

void BookRecovery::recordAddBranch(const zelmara::ArticleTree& tree, const zelmara::ArticleNode* beside,
                                   bool asChild, std::string_view caption) {
    if (recording()) {
        recordPendingDraft();
        journal_->recordAddBranch(tree, beside, asChild, caption);
        reportFailure();
    }
}

void BookRecovery::recordRemoveBranch(const zelmara::ArticleNode& node) {
    if (recording()) {
        recordPendingDraft();
        journal_->recordRemoveBranch(node);
        reportFailure();
    }
}

void BookRecovery::recordMoveBranch(const zelmara::ArticleNode& node, const zelmara::ArticleNode* target,
                                    zelmara::ArticleTree::Place place) {
    if (recording()) {
        recordPendingDraft();
        journal_->recordMoveBranch(node, target, place);
        reportFailure();
    }
}

void BookRecovery::recordRename(const zelmara::ArticleNode& node, std::string_view caption) {
    if (recording()) {
        recordPendingDraft();
        journal_->recordRename(node, caption);
        reportFailure();
    }
}

void BookRecovery::recordCommit(const zelmara::ArticleNode& node, std::string_view text) {
    if (recording()) {
        draftTimer_.stop(); // the commit holds what the draft would
        journal_->recordCommit(node, text);
        reportFailure();
    }
}

// The window stores what the editor holds before it undoes or redoes, so no draft is pending here.
void BookRecovery::recordUndo() {
    if (recording()) {
        journal_->recordUndo();
        reportFailure();
    }
}

void BookRecovery::recordRedo() {
    if (recording()) {
        journal_->recordRedo();
        reportFailure();
    }
}

void BookRecovery::recordDraft() {
    zelmara::ArticleNode* node = currentNode_();
    if (!recording() || !node || !panel_.isArticleModified())
        return;
    // The bytes the commit would store, converted fast enough to be taken while the user types.
    journal_->recordDraft(*node, encodeCp1251WithCharRefs(panel_.editedRawText(), LineBreaks::CrLf));
    reportFailure();
}

void BookRecovery::startOver() {
    draftTimer_.stop();
    failureReported_ = false;
    if (journal_)
        journal_->startOver(zelmara::stampOf(dataFile()));
}

void BookRecovery::changesSaved() {
    startOver();
}

void BookRecovery::changesGivenUp() {
    startOver();
}
