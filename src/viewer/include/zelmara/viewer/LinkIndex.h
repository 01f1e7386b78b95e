#pragma once

// The article links of one tree: for each article, where its links' node numbers sit in its text and
// what they say. Kept in step with the tree, it rewrites after each structural change exactly the links
// whose target's absolute index changed, so that every link still leads to the article it led to.
//
// Built on first use (reading every text of a large book takes a while), and from then on told of every
// change: structural changes through afterInsert, afterMove and beforeRemove, new texts through
// textChanged. A structural change must not happen before the index is built, since the texts read
// afterwards would be taken in the new numbering.

#include "zelmara/data/ArticleTree.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelmara {

// What a structural change did to the texts, and what undoing it needs besides the reverse change:
// run through the index, the reverse change brings back every link written as a plain decimal number;
// `savedTexts` bring back the rest (other spellings of the number, which the rewrite spells in plain
// decimal, and links into a deleted branch).
struct LinkRewrite {
    struct SavedText {
        int index = 0;    // the article's absolute index before the change, and so after its reversal
        std::string text; // the article's text before the change
    };
    std::vector<SavedText> savedTexts;
    std::vector<const ArticleNode*> changedArticles; // every article whose text changed
    int renumbered = 0;                              // links given their target's new number
    int redirected = 0; // links into a deleted branch, now leading to the branch's parent
    int unlinked = 0;   // links into a deleted top-level branch, now plain text
};

// An article that links to a node or a branch: how many of its links do, and where the first one is.
struct LinkingArticle {
    const ArticleNode* article = nullptr;
    int links = 0;
    std::size_t firstLinkAt = 0; // the first link's node number in the article's text
};

// A link whose number names no node of the tree: negative, or not below the node count.
struct LinkOutsideTree {
    const ArticleNode* article = nullptr;
    std::size_t numberAt = 0;
    std::int32_t number = 0;
};

class LinkIndex {
public:
    explicit LinkIndex(ArticleTree& tree);
    LinkIndex(const LinkIndex&) = delete;
    LinkIndex& operator=(const LinkIndex&) = delete;

    bool isBuilt() const { return built_; }
    // Reads every article of the tree; does nothing once built.
    void build();
    // The same a part at a time, for a caller that keeps a window answering: reads on from where the
    // last part stopped until about `textBytes` of text are read; true once built. Whatever needs the
    // index meanwhile reads the rest first, so between parts the tree changes only through the index.
    bool buildSome(std::size_t textBytes);
    // Forgets everything, for a tree that was cleared or read anew.
    void reset();

    // Structural changes; the index must be built before the tree changes.
    // `node` was just attached with its subtree, whose texts are already in the new numbering.
    LinkRewrite afterInsert(const ArticleNode& node);
    // `node` was just moved with its subtree from absolute index `indexBefore`.
    LinkRewrite afterMove(const ArticleNode& node, int indexBefore);
    // `node` is about to be removed with its subtree. Links from other articles into the branch are
    // pointed at the branch's parent, or, for a top-level branch, lose their anchor tags and keep their text.
    LinkRewrite beforeRemove(const ArticleNode& node);

    // An article's text was replaced. Nothing to do while the index is not built.
    void textChanged(const ArticleNode& node);
    // Puts saved texts back once the tree has its shape from before the change again.
    void restoreTexts(std::vector<LinkRewrite::SavedText> texts);

    // The articles linking to `target`, in tree order.
    std::vector<LinkingArticle> linksTo(const ArticleNode& target);
    // The articles outside the branch under `node` that link into it, in tree order.
    std::vector<LinkingArticle> linksInto(const ArticleNode& node);
    // Links whose number names no node, in tree order and text order.
    std::vector<LinkOutsideTree> linksOutsideTree();
    std::size_t linkCount();

private:
    struct Link {
        std::uint32_t begin = 0; // the node number as written
        std::uint32_t length : 31 = 0;
        // Written in plain decimal, so that the reverse rewrite gives back the same bytes (known
        // beforehand, a rewrite need not read the text before writing it).
        std::uint32_t plain : 1 = 0;
        std::int32_t number = 0;
    };
    // An article's links sit together in one pool, so that a rewrite walks them in order; the payload
    // is held here too (it lives as long as the node), saving a lookup through the node per article.
    struct Entry {
        const ArticleNode* article = nullptr; // null once dropped
        ArticlePayload* info = nullptr;
        std::uint32_t first = 0; // in pool_
        std::uint32_t count = 0;
        std::uint32_t room = 0; // pool places the entry owns, from `first`
    };
    class Shift;

    std::span<Link> linksOf(const Entry& entry) { return {pool_.data() + entry.first, entry.count}; }
    std::span<const Link> linksOf(const Entry& entry) const {
        return {pool_.data() + entry.first, entry.count};
    }
    void requireBuilt() const;
    void index(const ArticleNode& node);
    void indexSubtree(const ArticleNode& node);
    void drop(const ArticleNode& node);
    void compact();
    LinkRewrite rewrite(const Shift& shift);
    struct EntryOutcomes;
    EntryOutcomes sortOutcomes(const Entry& entry, const Shift& shift) const;
    bool rewriteEntry(Entry& entry, const Shift& shift, LinkRewrite& result);
    void renumberLinks(Entry& entry, const EntryOutcomes& outcomes, LinkRewrite& result);
    void unlinkAnchors(Entry& entry, const EntryOutcomes& outcomes, LinkRewrite& result);
    // Articles with links numbered in [first, end), leaving out those in the branch under `outside`.
    std::vector<LinkingArticle> linkingArticles(std::int64_t first, std::int64_t end,
                                                const ArticleNode* outside);
    void sortInTreeOrder(std::vector<LinkingArticle>& articles) const;

    ArticleTree& tree_;
    bool built_ = false;
    bool reading_ = false; // built a part at a time, up to nextToRead_
    const ArticleNode* nextToRead_ = nullptr;
    std::vector<Entry> entries_;
    std::unordered_map<const ArticleNode*, std::size_t> slotOf_;
    std::size_t dropped_ = 0;
    std::vector<Link> pool_;
    std::size_t unusedInPool_ = 0;
};

} // namespace zelmara
