// Making a journal's changes again: entry by entry, each checked against the book before it is made.
#include "zelmara/data/Cp1251.h"
#include "zelmara/data/JournalRecovery.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmara {

namespace {

// Applies entries one by one, holding the editor's draft as the journal's writer held it.
class Replayer {
public:
    explicit Replayer(JournalTarget& target) : target_(target) {}

    // Empty once applied; else why the entry does not fit the book as it stands, nothing changed.
    std::string apply(const JournalEntry& e) {
        ArticleTree& tree = target_.tree(e.tree);
        ArticleNode* node = nullptr;
        // Only these ops name a node. Undo, Redo, SettleDraft and the save markers act without
        // one, so node stays null for them.
        if (e.op == JournalOp::AddBranch || e.op == JournalOp::RemoveBranch ||
            e.op == JournalOp::MoveBranch || e.op == JournalOp::Rename || e.op == JournalOp::Commit ||
            e.op == JournalOp::Draft) {
            // An AddBranch whose node is -1 names no neighbour, so node stays null and
            // PlainTrees::addBranch adds a root.
            const bool optional = e.op == JournalOp::AddBranch && e.node == -1;
            std::string misfit;
            if (!optional && !find(tree, e, e.node, e.nodeCaption, node, misfit))
                return misfit;
        }
        switch (e.op) {
        case JournalOp::AddBranch:
            target_.addBranch(tree, node, e.asChild, e.caption);
            return {};
        case JournalOp::RemoveBranch:
            // Removing the draft's node or one of its ancestors would leave draftNode_ pointing at
            // a removed node. The draft is dropped first, as recordRemoveBranch does when
            // recording.
            if (draftNode_ && draftNode_->isInSubtreeOf(*node))
                dropDraft();
            target_.removeBranch(tree, *node);
            return {};
        case JournalOp::MoveBranch: {
            ArticleNode* target = nullptr;
            std::string misfit;
            // A target of -1 is passed on as null; any other target must exist and bear its
            // recorded caption.
            if (e.target != -1 && !find(tree, e, e.target, e.targetCaption, target, misfit))
                return misfit;
            target_.moveBranch(tree, *node, target, e.place); // refused now if it was refused then
            return {};
        }
        case JournalOp::Rename:
            target_.rename(tree, *node, e.caption);
            return {};
        case JournalOp::Commit:
        case JournalOp::Draft:
            return text(tree, *node, e);
        case JournalOp::SettleDraft:
            settle();
            return {};
        case JournalOp::Undo:
            // As when recording, undo and redo end any draft, so the next text entry splices
            // against the article itself.
            dropDraft();
            return target_.undo() ? std::string() : "nothing to undo";
        case JournalOp::Redo:
            dropDraft();
            return target_.redo() ? std::string() : "nothing to redo";
        case JournalOp::SaveStarted:
        case JournalOp::Saved:
            return {};
        }
        return "unknown change";
    }

    // The draft left at the end is what the editor held: it becomes its article's text, as the
    // commit would have made it.
    bool settle() {
        // Returns whether a draft was committed. replayJournal reports it as draftSettled, and
        // resume then appends a SettleDraft entry so that a later replay commits the draft at the
        // same point.
        if (!draftNode_)
            return false;
        // Both taken before dropDraft clears them.
        ArticleNode& node = *draftNode_;
        ArticleTree& tree = *draftTree_;
        std::string text = trim(draftText_);
        dropDraft();
        target_.commitText(tree, node, std::move(text));
        return true;
    }

private:
    static std::string nodeName(const JournalEntry& e, int index) {
        return "node " + std::to_string(index) + " of the " + (e.tree == 0 ? "first" : "second") + " tree";
    }

    // The node at `index`, when it is there and bears the caption the entry names.
    static bool find(const ArticleTree& tree, const JournalEntry& e, int index, const std::string& caption,
                     ArticleNode*& node, std::string& misfit) {
        // index counts the tree's nodes as one sequence, as locate records it through
        // absoluteIndex: in a tree of 3 nodes, index 3 gives "no node 3 of the first tree".
        if (index < 0 || index >= tree.count()) {
            misfit = "no " + nodeName(e, index);
            return false;
        }
        node = &tree.nodeAt(index);
        // When the journal names no captions, the index alone decides; checkJournalFits refuses
        // such journals before replaying them.
        if (e.captionsKnown && node->caption() != caption) {
            misfit = nodeName(e, index) + " is \"" + node->caption() + "\", not \"" + caption + "\"";
            return false;
        }
        return true;
    }

    // Uses the same base that recordText used: the held draft when it is this node's, else the
    // article's html. applySplice gives nothing when the splice does not fit that base.
    std::string text(ArticleTree& tree, ArticleNode& node, const JournalEntry& e) {
        if (!node.info())
            return nodeName(e, e.node) + " has no text";
        std::optional<std::string> result =
            applySplice(draftNode_ == &node ? draftText_ : node.info()->html, e.splice);
        if (!result)
            return "the text of " + nodeName(e, e.node) + " is not the one the change was made on";
        // A commit goes into the book and ends the draft. A draft only replaces the held text, and
        // reaches the book through settle.
        if (e.op == JournalOp::Commit) {
            dropDraft();
            target_.commitText(tree, node, std::move(*result));
        } else {
            draftNode_ = &node;
            draftTree_ = &tree;
            draftText_ = std::move(*result);
        }
        return {};
    }

    void dropDraft() {
        draftNode_ = nullptr;
        draftTree_ = nullptr;
        draftText_.clear();
    }

    JournalTarget& target_;
    ArticleNode* draftNode_ = nullptr;
    ArticleTree* draftTree_ = nullptr;
    std::string draftText_;
};

} // namespace

// Places the new branch right after `beside`: before its next sibling when it has one, else by
// addSibling. A null `beside` makes a root and asChild makes a child; each new node gets a fresh
// default payload.
void PlainTrees::addBranch(ArticleTree& tree, ArticleNode* beside, bool asChild, const std::string& caption) {
    auto info = std::make_unique<ArticlePayload>();
    if (!beside)
        tree.addRoot(caption, std::move(info));
    else if (asChild)
        tree.addChild(*beside, caption, std::move(info));
    else if (ArticleNode* next = beside->nextSibling())
        tree.insertBefore(*next, caption, std::move(info));
    else
        tree.addSibling(*beside, caption, std::move(info));
}

// Stops at the first entry that does not fit: applied counts the entries before it and misfit says
// why. A draft held at that point is settled either way, whether the replay stopped or reached the
// end.
ReplayResult replayJournal(const FoundJournal& journal, JournalTarget& target) {
    ReplayResult result;
    Replayer replayer(target);
    for (const JournalEntry& entry : journal.entries) {
        result.misfit = replayer.apply(entry);
        if (!result.misfit.empty()) {
            result.stoppedEarly = true;
            break;
        }
        ++result.applied;
    }
    result.draftSettled = replayer.settle();
    return result;
}

// Without captions, a wrong node can show only as an index out of range, so the first entry
// decides whether the journal is refused. An empty journal is replayed and fits with nothing
// applied.
ReplayResult checkJournalFits(const FoundJournal& journal, JournalTarget& scratch) {
    if (!journal.entries.empty() && !journal.entries.front().captionsKnown) {
        ReplayResult result;
        result.stoppedEarly = true;
        result.misfit = "the journal does not name the captions of its nodes";
        return result;
    }
    return replayJournal(journal, scratch);
}

// Copies captions and payloads in pre-order. After a node without children, the walk climbs to the
// nearest ancestor that has a next sibling and pops one copy per level climbed. For root R with
// leaf child C and a next root R2, C goes under R's copy, the climb from C to R empties the stack,
// and R2 becomes a root.
void copyTree(const ArticleTree& tree, ArticleTree& copy) {
    ArticleTree::Batch batch(copy);
    // Walked in pre-order, with the copies of the current node's ancestors at hand.
    std::vector<ArticleNode*> parents;
    for (const ArticleNode* n = tree.firstRoot(); n;) {
        // A node without a payload gets none in the copy.
        auto info = n->info() ? std::make_unique<ArticlePayload>(*n->info()) : nullptr;
        ArticleNode& made = parents.empty() ? batch.addRoot(n->caption(), std::move(info))
                                            : batch.addChild(*parents.back(), n->caption(), std::move(info));
        if (n->hasChildren()) {
            parents.push_back(&made);
            n = n->firstChild();
            continue;
        }
        while (n && !n->nextSibling()) {
            n = n->parent();
            if (n)
                parents.pop_back();
        }
        if (n)
            n = n->nextSibling();
    }
}

} // namespace zelmara
