#pragma once

// The book's unsaved changes kept on disk as they happen, in the recovery journal beside the data
// file, so that a crash, a kill or a power cut loses none of them. Every edit is recorded just before
// it is made, with the nodes as they are then; the editor's text, not committed yet, is taken at most
// a second after it changed. A failure to write is told once, and so is a journal kept away from the
// data file (naming where) and a killed copy's journal found in its place and set aside (naming it).

#include "zelmara/data/ArticleTree.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class UserPrompts;

namespace zelmara {
class RecoveryJournal;
struct FoundJournal;
struct ReplayResult;
} // namespace zelmara

class EditJournal : public QObject {
    Q_OBJECT
public:
    // The editor's text as a commit would store it, and the article it belongs to; no node when the
    // editor holds nothing new.
    struct Draft {
        const zelmara::ArticleNode* node = nullptr;
        std::string text;
    };

    explicit EditJournal(UserPrompts& prompts, QObject* parent = nullptr);
    ~EditJournal() override;

    // Where the editor's text is taken from.
    void setDraftSource(std::function<Draft()> source) { draftSource_ = std::move(source); }

    // Starts a journal for the book just read from `dataFile`; changes are kept against that version.
    void start(const std::filesystem::path& dataFile, const zelmara::ArticleTree& first,
               const zelmara::ArticleTree& second);
    // Nothing is recorded from now on: the journal on disk must not be written over.
    void stop();
    bool isRecording() const { return journal_ != nullptr; }
    // Goes on in a journal found at start-up after what `replay` applied of it. Returns where the whole
    // journal was copied first when more than a write cut short is cut off.
    std::optional<std::filesystem::path> resume(const zelmara::FoundJournal& found,
                                                const zelmara::ReplayResult& replay);
    // Just before the data file is written with the changes so far.
    void saveStarting();
    // That save put no file in place: refused, failed, or given up.
    void saveAbandoned();
    // The changes are in the data file now, or the user gave them up: the journal goes.
    void startOver();

    // The editor's text changed: it is recorded within kDraftDelayMs.
    void draftChanged();

    void recordAddBranch(const zelmara::ArticleTree& tree, const zelmara::ArticleNode* beside, bool asChild,
                         std::string_view caption);
    void recordRemoveBranch(const zelmara::ArticleNode& node);
    void recordMoveBranch(const zelmara::ArticleNode& node, const zelmara::ArticleNode* target,
                          zelmara::ArticleTree::Place place);
    void recordRename(const zelmara::ArticleNode& node, std::string_view caption);
    void recordCommit(const zelmara::ArticleNode& node, std::string_view text);
    void recordUndo();
    void recordRedo();

    // How long the editor's text may go unrecorded after it changed.
    static constexpr int kDraftDelayMs = 1000;

private:
    void recordDraft();
    void recordPendingDraft();
    // Writes an edit, after any text typed before it.
    void recordEdit(const std::function<void(zelmara::RecoveryJournal&)>& write);
    void reportFailure();
    // Where the journal went, told once the edit under way is made: a message box in its middle would
    // let the draft timer record between the edit's entry and the edit.
    void reportPlace();

    UserPrompts& prompts_;
    std::function<Draft()> draftSource_;
    std::filesystem::path dataFile_;
    std::unique_ptr<zelmara::RecoveryJournal> journal_;
    QTimer draftTimer_;
    bool failureReported_ = false;
    bool relocationTold_ = false;
};
