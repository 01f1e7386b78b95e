#pragma once

// A book being edited the way the window edits it: every change made to the trees and recorded in a
// recovery journal, with the editor's uncommitted text kept aside as the window keeps it.

#include "TempFolder.h"
#include "TreeDump.h"
#include "zelmara/data/Cp1251.h"
#include "zelmara/data/DataFileReader.h"
#include "zelmara/data/JournalRecovery.h"
#include "zelmara/data/RecoveryJournal.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace zelmara::test {

inline std::unique_ptr<ArticlePayload> info(std::string text = {}) {
    return std::make_unique<ArticlePayload>(ArticlePayload{std::move(text)});
}

inline const std::string kSmallBook = "<Morlenka>"
                                      "<Item><Caption>A</Caption><Text>a</Text>"
                                      "<Item><Caption>A1</Caption><Text>a1</Text></Item>"
                                      "<Item><Caption>A2</Caption><Text></Text></Item>"
                                      "</Item>"
                                      "<Item><Caption>B</Caption><Text>b</Text></Item>"
                                      "</Morlenka>"
                                      "<Dorv>"
                                      "<Item><Caption>D</Caption><Text>d</Text></Item>"
                                      "</Dorv>";

// A fresh folder whose "state" subfolder stands for the user's state folder, where journals go when
// the place beside the data file cannot be used.
class JournalFolder : public TempFolder {
protected:
    void SetUp() override {
        TempFolder::SetUp();
        if (const char* was = std::getenv("XDG_STATE_HOME"))
            savedState_ = was;
        ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    }
    void TearDown() override {
        if (savedState_)
            ::setenv("XDG_STATE_HOME", savedState_->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        TempFolder::TearDown();
    }

private:
    std::optional<std::string> savedState_;
};

struct Trees {
    ArticleTree first;
    ArticleTree second;
    explicit Trees(const std::string& bytes) { loadBook(bytes, first, second); }
    ArticleTree& operator[](int i) { return i == 0 ? first : second; }
    std::string dump() const { return test::dump(first) + " # " + test::dump(second); }
};

class JournalSession {
public:
    JournalSession(const std::filesystem::path& folder, const std::string& bookBytes,
                   RecoveryJournal::Options options = {})
        : dataFile(folder / "Morlenka.dat"), bytes(bookBytes), live(bookBytes) {
        std::ofstream(dataFile, std::ios::binary) << bookBytes;
        stamp = stampOf(dataFile);
        if (!options.clock)
            options.clock = [this] { return now; };
        journal = std::make_unique<RecoveryJournal>(dataFile, live.first, live.second, stamp, options);
    }

    // A node right after `beside` (after the last root when null), or as its last child.
    void addBranch(int tree, ArticleNode* beside, bool asChild, std::string caption) {
        journal->recordAddBranch(live[tree], beside, asChild, caption);
        PlainTrees(live.first, live.second).addBranch(live[tree], beside, asChild, caption);
    }
    void remove(int tree, ArticleNode& node) {
        journal->recordRemoveBranch(node);
        if (draftNode && draftNode->isInSubtreeOf(node))
            draftNode = nullptr;
        live[tree].remove(node);
    }
    void move(int tree, ArticleNode& node, ArticleNode* target, ArticleTree::Place place) {
        journal->recordMoveBranch(node, target, place);
        live[tree].move(node, target, place);
    }
    void rename(int tree, ArticleNode& node, std::string caption) {
        journal->recordRename(node, caption);
        live[tree].setCaption(node, std::move(caption));
    }
    void commit(ArticleNode& node, std::string text) {
        journal->recordCommit(node, text);
        node.info()->html = std::move(text);
        draftNode = nullptr;
    }
    void type(ArticleNode& node, std::string editorText) {
        journal->recordDraft(node, editorText);
        draftNode = &node;
        draft = std::move(editorText);
    }

    // What a replay must give: the trees, with the editor's draft as its article's committed text.
    std::string expected() const {
        if (!draftNode)
            return live.dump();
        std::string& text = draftNode->info()->html;
        const std::string kept = text;
        text = trim(draft);
        std::string out = live.dump();
        text = kept;
        return out;
    }

    std::string journalBytes() const {
        std::ifstream in(dataFile.string() + ".journal", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The book read from the data file afresh, with the journal replayed on it (the one on disk unless
    // other bytes are given).
    std::string replayed(ReplayResult* result = nullptr) const { return replayed(journalBytes(), result); }
    std::string replayed(const std::string& journal, ReplayResult* result = nullptr) const {
        Trees fresh(bytes);
        const FoundJournal found = parseJournal(journal, stamp);
        EXPECT_EQ(found.state, FoundJournal::State::Recoverable);
        PlainTrees target(fresh.first, fresh.second);
        ReplayResult r = replayJournal(found, target);
        if (result)
            *result = r;
        return fresh.dump();
    }

    std::filesystem::path dataFile;
    std::string bytes;
    DataFileStamp stamp;
    Trees live;
    std::int64_t now = 1'700'000'000;
    std::unique_ptr<RecoveryJournal> journal;
    ArticleNode* draftNode = nullptr;
    std::string draft;
};

} // namespace zelmara::test
