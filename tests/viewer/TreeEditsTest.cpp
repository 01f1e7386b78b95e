// Long random sequences of edits, undos and redos on a tree whose articles link to each other in every
// form the reader follows. After each step every link must lead to the node it led to before (a link
// into a removed branch to the branch's parent, or nowhere for a top-level branch), undo must bring
// back the tree byte for byte, redo must give the same tree as the first time, and the index must
// agree with one built afresh.

#include "OutlineTree.h"

#include "zelmara/viewer/LinkScanner.h"
#include "zelmara/viewer/TreeEdits.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace zelmara {
namespace {

using namespace testing_support;

// The target recorded for a link whose number lies outside the tree. Captions are always "n" plus
// a count, so it can never equal one.
const std::string kOutside = "#outside";

class RandomEditing {
public:
    explicit RandomEditing(unsigned seed) : rng_(seed), links_(tree_) {
        // This makes 40 nodes. A node becomes a root when the tree is empty or one time in four;
        // otherwise it becomes a child of a random existing node.
        for (int i = 0; i < 40; ++i) {
            ArticleNode* parent =
                tree_.count() == 0 || pick(4) == 0 ? nullptr : &tree_.nodeAt(pick(tree_.count()));
            auto info = std::make_unique<ArticlePayload>();
            if (parent)
                tree_.addChild(*parent, newCaption(), std::move(info));
            else
                tree_.addRoot(newCaption(), std::move(info));
        }
        // Texts are written only after all nodes exist, so their links can point anywhere in 0 to
        // 39.
        for (int i = 0; i < tree_.count(); ++i)
            tree_.nodeAt(i).info()->html = randomText();
        // The starting tree, which must come back once every recorded edit has been undone at the
        // end of run.
        first_ = picture(tree_);
    }

    void run(int steps) {
        // The loop stops at the first failed expectation, so one fault does not bury the log under
        // follow-on failures.
        for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
            // Values 0 and 1 undo, and 2 redoes, each only when its stack is not empty. Anything
            // else, including a blocked undo or redo, makes a new edit.
            const unsigned what = pick(10);
            if (what < 2 && !done_.empty())
                undo();
            else if (what < 3 && !undone_.empty())
                redo();
            else
                makeEdit();
        }
        while (!done_.empty() && !::testing::Test::HasFailure())
            undo();
        EXPECT_EQ(picture(tree_), first_);
    }

private:
    // A recorded edit with the tree's picture before and after it. Undo must reproduce the first
    // and redo the second.
    struct Done {
        std::unique_ptr<TreeEdit> edit;
        std::string before;
        std::string after;
    };

    // Gives a value in 0 to n-1. n must be positive.
    unsigned pick(int n) { return static_cast<unsigned>(rng_() % static_cast<unsigned>(n)); }

    // Every caption is new, so the captions stay unique. targets and nodeCaptioned rely on that.
    std::string newCaption() { return "n" + std::to_string(captions_++); }

    // A link to a node, or past the end, or before the start, in one of the forms the reader follows.
    std::string randomLink() {
        // At least 1, so pick never takes a remainder by zero on an empty tree.
        const int count = std::max(tree_.count(), 1);
        const unsigned kind = pick(12);
        // One time in twelve the number points past the end, by 0 to 49. One in twelve it is -1.
        // Otherwise it is a valid index.
        const int n = kind == 0   ? count + static_cast<int>(pick(50))
                      : kind == 1 ? -1
                                  : static_cast<int>(pick(count));
        const std::string d = std::to_string(n);
        std::string address;
        switch (pick(8)) {
        case 0:
            address = "\"tree" + d + "\"";
            break;
        case 1:
            address = "'TREE" + d + "'";
            break;
        case 2:
            address = "about:blankTree" + d;
            break;
        case 3: {
            char hex[16];
            // For example, 31 gives "tree$1F". -1 is written as "tree-1" instead, because %X of it
            // as unsigned would be a large value.
            std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(n));
            address = n < 0 ? "\"tree-1\"" : "\"tree$" + std::string(hex) + "\"";
            break;
        }
        case 4:
            // A leading space and zero, as in "tree 012" for 12.
            address = "\"tree 0" + d + "\"";
            break;
        case 5:
            // The number's first character is written as a numeric reference. 12 gives
            // "tree&#49;2", and -1 gives "tree&#45;1".
            address =
                "\"tree&#" + std::to_string(static_cast<unsigned char>(d[0])) + ";" + d.substr(1) + "\"";
            break;
        case 6:
            // The control byte ends the number, so the text after it is not read.
            address = "\"tree" + d + "\x01z\"";
            break;
        default:
            address = "tree" + d;
        }
        return "<a href=" + address + ">t</a>";
    }

    std::string randomText() {
        std::string text;
        // Up to three links, each after a word, so the articles also hold text that is not a link.
        const unsigned links = pick(4);
        for (unsigned i = 0; i < links; ++i)
            text += "w" + std::to_string(pick(100)) + " " + randomLink() + " ";
        return text;
    }

    // Where each link of each article leads, by caption.
    std::map<std::string, std::vector<std::string>> targets() const {
        // For each caption, the caption of each link's target in text order, or kOutside when the
        // number falls outside 0 to count-1.
        std::map<std::string, std::vector<std::string>> all;
        for (int i = 0; i < tree_.count(); ++i) {
            const ArticleNode& node = tree_.nodeAt(i);
            std::vector<std::string>& list = all[node.caption()];
            for (const ArticleLinkAt& link : findArticleLinks(node.info()->html))
                list.push_back(link.number >= 0 && link.number < tree_.count()
                                   ? tree_.nodeAt(link.number).caption()
                                   : kOutside);
        }
        return all;
    }

    void makeEdit() {
        const auto before = targets();
        const std::string picBefore = picture(tree_);
        const int count = tree_.count();
        std::unique_ptr<TreeEdit> edit;
        std::map<std::string, std::string> renamed; // old caption -> new
        std::set<std::string> removed;
        std::string removedParent; // empty: none
        std::string recommitted;   // an article whose links changed on purpose

        // An empty tree allows only an add, since every other edit needs an existing index.
        const unsigned what = count == 0 ? 0 : pick(6);
        if (what == 0) {
            edit = std::make_unique<AddBranch>(tree_, links_,
                                               count == 0 ? std::nullopt : std::optional(int(pick(count))),
                                               pick(2) == 0, newCaption());
        } else if (what == 1 && count > 1) {
            const int index = static_cast<int>(pick(count));
            const ArticleNode& node = tree_.nodeAt(index);
            // The branch is taken to fill the contiguous indices from index to index plus
            // subtreeSize minus 1, and all of them are recorded as removed.
            for (int i = index; i < index + node.subtreeSize(); ++i)
                removed.insert(tree_.nodeAt(i).caption());
            // A top-level branch leaves removedParent empty, so links into it are expected to
            // disappear.
            if (node.parent())
                removedParent = node.parent()->caption();
            edit = std::make_unique<RemoveBranch>(tree_, links_, index);
        } else if (what <= 3) {
            // Source and target are independent random picks and may coincide or nest. Such moves
            // may be refused, which the changed() check below allows for.
            const auto place = static_cast<ArticleTree::Place>(pick(3));
            edit = std::make_unique<MoveBranch>(tree_, links_, static_cast<int>(pick(count)),
                                                static_cast<int>(pick(count)), place);
        } else if (what == 4) {
            const int index = static_cast<int>(pick(count));
            renamed[tree_.nodeAt(index).caption()] = newCaption();
            // The map holds just this one entry, so its value is the caption that was just made.
            edit = std::make_unique<RenameBranch>(tree_, links_, index, renamed.begin()->second);
        } else {
            const int index = static_cast<int>(pick(count));
            recommitted = tree_.nodeAt(index).caption();
            // The new text changes this article's links on purpose, so its links are left out of
            // the comparison below.
            edit = std::make_unique<CommitText>(tree_, links_, index, randomText());
        }
        edit->apply();
        // An edit that changed nothing goes onto neither stack and must leave the tree exactly as
        // it was.
        if (!edit->changed()) {
            EXPECT_EQ(picture(tree_), picBefore) << "a refused move changed the tree";
            return;
        }

        // Every surviving link leads where it led.
        const auto after = targets();
        auto nowCalled = [&](const std::string& caption) {
            const auto r = renamed.find(caption);
            return r == renamed.end() ? caption : r->second;
        };
        // Removed articles and the recommitted one are skipped. For the rest, a link keeps its
        // target (under the target's new name), a link outside stays outside, and a link into the
        // removed branch is expected to lead to the branch's parent or to be dropped.
        for (const auto& [caption, list] : before) {
            if (removed.contains(caption) || caption == recommitted)
                continue;
            std::vector<std::string> expected;
            for (const std::string& target : list) {
                if (!removed.contains(target))
                    expected.push_back(target == kOutside ? kOutside : nowCalled(target));
                else if (!removedParent.empty())
                    expected.push_back(removedParent);
            }
            // at throws if the renamed article is missing, which also fails the test.
            EXPECT_EQ(after.at(nowCalled(caption)), expected) << "links of " << caption;
        }
        checkIndex();
        done_.push_back({std::move(edit), picBefore, picture(tree_)});
        // A new edit discards the redo stack, just as an editor's undo history does.
        undone_.clear();
    }

    void undo() {
        Done d = std::move(done_.back());
        done_.pop_back();
        // The same edit object is reverted, and the tree must then match the picture taken before
        // it.
        d.edit->revert();
        EXPECT_EQ(picture(tree_), d.before) << "undo";
        checkIndex();
        undone_.push_back(std::move(d));
    }

    void redo() {
        Done d = std::move(undone_.back());
        undone_.pop_back();
        // Reapplying the stored edit must give exactly the tree it gave the first time.
        d.edit->apply();
        EXPECT_EQ(picture(tree_), d.after) << "redo";
        checkIndex();
        done_.push_back(std::move(d));
    }

    // The index kept up to date answers as one built from the texts as they are now.
    void checkIndex() {
        // Built only from the current texts, so any drift in the kept index shows as a difference
        // in a count or an entry.
        LinkIndex fresh(tree_);
        // A failed ASSERT leaves only checkIndex. HasFailure in run then ends the loop.
        ASSERT_EQ(links_.linkCount(), fresh.linkCount());
        for (int i = 0; i < tree_.count(); ++i) {
            const auto kept = links_.linksTo(tree_.nodeAt(i));
            const auto built = fresh.linksTo(tree_.nodeAt(i));
            ASSERT_EQ(kept.size(), built.size()) << tree_.nodeAt(i).caption();
            for (std::size_t k = 0; k < kept.size(); ++k) {
                EXPECT_EQ(kept[k].article, built[k].article);
                EXPECT_EQ(kept[k].links, built[k].links);
                EXPECT_EQ(kept[k].firstLinkAt, built[k].firstLinkAt);
            }
        }
    }

    // Members are built in this order, so tree_ exists before links_ is built on it in the
    // constructor.
    std::mt19937 rng_;
    int captions_ = 0;
    ArticleTree tree_;
    LinkIndex links_;
    std::vector<Done> done_;
    std::vector<Done> undone_;
    std::string first_;
};

class TreeEditsTest : public testing::TestWithParam<unsigned> {};

TEST_P(TreeEditsTest, randomEditsKeepEveryLinkAndUndoExactly) {
    RandomEditing(GetParam()).run(250);
}

// Seeds 1 to 20, since the range leaves out 21. Each seed makes a different tree and runs 250
// steps.
INSTANTIATE_TEST_SUITE_P(Seeds, TreeEditsTest, testing::Range(1u, 21u));

} // namespace
} // namespace zelmara
