#pragma once

// Keeps the window's unsaved changes on disk as they happen, in a journal beside the data file, and
// offers them back at the next start when the program ended without saving or giving them up: a
// crash, a kill, a power cut. The window tells it of every change; the editor's text, not committed
// yet, is taken at most a second after it changed.

#include "zelmara/data/ArticleTree.h"

#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

struct Book;
class ArticlePanel;
class UserPrompts;

namespace zelmara {
struct FoundJournal;
class JournalTarget;
class RecoveryJournal;
} // namespace zelmara

class BookRecovery : public QObject {
    Q_OBJECT
public:
    // `currentNode` tells which article the editor holds.
    BookRecovery(Book& book, UserPrompts& prompts, ArticlePanel& panel,
                 std::function<zelmara::ArticleNode*()> currentNode, QObject* parent = nullptr);
    ~BookRecovery() override;

    // The book has been read from its folder: changes from now on are kept against that version.
    void bookLoaded();
    // At start-up, before the first article is shown: a journal left by an earlier run is offered
    // back ("Да" makes its edits again through `target` and marks the book changed), set aside, or
    // removed when it holds nothing.
    void offerRecovery(zelmara::JournalTarget& target);

    // Each edit just before the window makes it, with the nodes as they are then.
    void recordAddBranch(const zelmara::ArticleTree& tree, const zelmara::ArticleNode* beside, bool asChild,
                         std::string_view caption);
    void recordRemoveBranch(const zelmara::ArticleNode& node);
    void recordMoveBranch(const zelmara::ArticleNode& node, const zelmara::ArticleNode* target,
                          zelmara::ArticleTree::Place place);
    void recordRename(const zelmara::ArticleNode& node, std::string_view caption);
    void recordCommit(const zelmara::ArticleNode& node, std::string_view text);
    // Once an edit has been undone, or made again.
    void recordUndo();
    void recordRedo();

    // The changes are in the data file now, or the user gave them up: the journal goes.
    void changesSaved();
    void changesGivenUp();

    // How long the editor's text may go unrecorded after it changed.
    static constexpr int kDraftDelayMs = 1000;

private:
    void recordDraft();
    void recordPendingDraft();
    void applyJournal(const zelmara::FoundJournal& found, zelmara::JournalTarget& target);
    void reportFailure();
    void startOver();
    // Recording, and not replaying: the edits a replay makes are in the journal already.
    bool recording() const { return journal_ && !replaying_; }
    std::filesystem::path dataFile() const;

    Book& book_;
    UserPrompts& prompts_;
    ArticlePanel& panel_;
    std::function<zelmara::ArticleNode*()> currentNode_;
    std::unique_ptr<zelmara::RecoveryJournal> journal_;
    QTimer draftTimer_;
    bool failureReported_ = false;
    bool replaying_ = false;
};
