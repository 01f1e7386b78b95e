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
class RecoveryJournal;
}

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
    // back ("Да" applies it and marks the book changed), set aside, or removed when it holds nothing.
    void offerRecovery();

    // Structural changes with the nodes as they are before the change; an insertion once it is made.
    void recordInsert(const zelmara::ArticleNode& added);
    void recordRemove(const zelmara::ArticleNode& node);
    void recordMove(const zelmara::ArticleNode& node, const zelmara::ArticleNode* target,
                    zelmara::ArticleTree::Place place);
    void recordRename(const zelmara::ArticleNode& node, std::string_view caption);
    // Before the article takes the committed text.
    void recordCommit(const zelmara::ArticleNode& node, std::string_view text);

    // The changes are in the data file now, or the user gave them up: the journal goes.
    void changesSaved();
    void changesGivenUp();

    // How long the editor's text may go unrecorded after it changed.
    static constexpr int kDraftDelayMs = 1000;

private:
    void recordDraft();
    void recordPendingDraft();
    void reportFailure();
    void startOver();
    std::filesystem::path dataFile() const;

    Book& book_;
    UserPrompts& prompts_;
    ArticlePanel& panel_;
    std::function<zelmara::ArticleNode*()> currentNode_;
    std::unique_ptr<zelmara::RecoveryJournal> journal_;
    QTimer draftTimer_;
    bool failureReported_ = false;
};
