/*
 * Tests ArticleTree against its own bookkeeping: after adds, moves, removals, batches and
 * adoption, every node's row, subtree size and pre-order absolute index must agree with a plain
 * walk from test::preOrder, and a refused move must change nothing. A Recorder observer turns each
 * notification into a string, so the order and arguments of observer calls can be compared
 * exactly, including how destination rows are counted in a move. Payloads carry an html string
 * that shows nodes are moved rather than copied, and that releasing payloads leaves the nodes in
 * place.
 */
#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/Error.h"

#include "TreeDump.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace zelmara;

namespace {

std::unique_ptr<ArticlePayload> info(std::string text = {}) {
    return std::make_unique<ArticlePayload>(ArticlePayload{std::move(text)});
}

// Captions of the whole tree in pre-order, with a '.' per level: "A .A1 .A2 B".
std::string shape(const ArticleTree& tree) {
    std::string out;
    for (const ArticleNode* n : test::preOrder(tree)) {
        if (!out.empty())
            out += ' ';
        // Roots get no dot, so "A .A1 .A2 B" reads as A with children A1 and A2, then root B.
        out += std::string(static_cast<std::size_t>(n->level()), '.') + n->caption();
    }
    return out;
}

// Checks every derived value (rows, sizes, indices, count) against a plain pre-order walk.
void expectConsistent(const ArticleTree& tree) {
    // The walk is the reference: position i must be node i's absolute index, and nodeAt(i) must
    // return that same node.
    const std::vector<const ArticleNode*> order = test::preOrder(tree);
    ASSERT_EQ(tree.count(), static_cast<int>(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ArticleNode* n = order[i];
        ASSERT_EQ(tree.absoluteIndex(*n), static_cast<int>(i));
        ASSERT_EQ(&tree.nodeAt(static_cast<int>(i)), n);
        const ArticleNode* parent = n->parent();
        // A root has no parent, so its row is checked against the list of roots.
        ASSERT_EQ(parent ? parent->child(n->row()) : tree.root(n->row()), n);
        int size = 1;
        for (int c = 0; c < n->childCount(); ++c)
            size += n->child(c)->subtreeSize();
        // Built from the children's stored sizes, so one wrong size anywhere shows up at its
        // parent.
        ASSERT_EQ(n->subtreeSize(), size);
    }
}

// Tree A (A1, A2), B.
struct SmallTree : ::testing::Test {
    // Members are built in declaration order and each later one refers to an earlier one, so the
    // order must stay.
    ArticleTree tree;
    ArticleNode& a = tree.addRoot("A", info("a"));
    ArticleNode& a1 = tree.addChild(a, "A1", info("a1"));
    ArticleNode& a2 = tree.addSibling(a1, "A2", info("a2"));
    ArticleNode& b = tree.addSibling(a, "B", info("b"));
};

struct Recorder : TreeObserver {
    std::vector<std::string> events;
    // A null parent stands for the top level.
    static std::string name(const ArticleNode* n) { return n ? n->caption() : "top"; }
    void aboutToInsert(const ArticleNode* parent, int row) override {
        events.push_back("aboutToInsert " + name(parent) + " " + std::to_string(row));
    }
    void inserted() override { events.push_back("inserted"); }
    void aboutToRemove(const ArticleNode* parent, int row) override {
        events.push_back("aboutToRemove " + name(parent) + " " + std::to_string(row));
    }
    void removed() override { events.push_back("removed"); }
    void aboutToMove(const ArticleNode* sp, int sr, const ArticleNode* dp, int dr) override {
        events.push_back("aboutToMove " + name(sp) + " " + std::to_string(sr) + " " + name(dp) + " " +
                         std::to_string(dr));
    }
    void moved() override { events.push_back("moved"); }
    void captionChanged(const ArticleNode& node) override {
        events.push_back("captionChanged " + node.caption());
    }
    void aboutToReset() override { events.push_back("aboutToReset"); }
    void reset() override { events.push_back("reset"); }
};

} // namespace

TEST_F(SmallTree, absoluteIndicesFollowPreOrder) {
    EXPECT_EQ(shape(tree), "A .A1 .A2 B");
    EXPECT_EQ(tree.absoluteIndex(a), 0);
    EXPECT_EQ(tree.absoluteIndex(a1), 1);
    EXPECT_EQ(tree.absoluteIndex(a2), 2);
    EXPECT_EQ(tree.absoluteIndex(b), 3);
    EXPECT_EQ(tree.count(), 4);
    EXPECT_EQ(a2.level(), 1);
    EXPECT_EQ(a1.nextSibling(), &a2);
    EXPECT_EQ(a2.nextSibling(), nullptr);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(a2.parent(), &a);
}

TEST_F(SmallTree, movingBBeforeA_renumbersEveryNode) {
    // Moving the last root to the front shifts every absolute index: B goes from 3 to 0 and A2
    // from 2 to 3.
    ASSERT_TRUE(tree.move(b, &a, ArticleTree::Place::Before));
    EXPECT_EQ(shape(tree), "B A .A1 .A2");
    EXPECT_EQ(&tree.nodeAt(0), &b);
    EXPECT_EQ(&tree.nodeAt(1), &a);
    EXPECT_EQ(&tree.nodeAt(3), &a2);
    EXPECT_EQ(b.info()->html, "b"); // the moved node keeps its payload
    expectConsistent(tree);
}

TEST_F(SmallTree, insertBefore_attachesUnderSameParent) {
    // The new node goes just before the given one under that node's parent, so X becomes A's
    // second child and Y the first root.
    tree.insertBefore(a2, "X", info());
    tree.insertBefore(a, "Y", info());
    EXPECT_EQ(shape(tree), "Y A .A1 .X .A2 B");
    expectConsistent(tree);
}

TEST_F(SmallTree, nodeAtOutsideTheTree_throwsInvalidIndex) {
    // 4 equals count(), the first index past the last node.
    for (int index : {-1, 4, 100}) {
        try {
            tree.nodeAt(index);
            FAIL() << index;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Invalid index");
        }
    }
}

TEST(ArticleTreeTest, emptyTree_hasNoNodes) {
    ArticleTree tree;
    EXPECT_EQ(tree.count(), 0);
    EXPECT_EQ(tree.firstRoot(), nullptr);
    EXPECT_THROW(tree.nodeAt(0), Error);
    // Releasing payloads must also work on an empty tree.
    releaseAllPayloads(tree);
}

TEST_F(SmallTree, refusedMoves_changeNothingAndNotifyNothing) {
    ArticleNode& a11 = tree.addChild(a1, "A11", info());
    Recorder recorder;
    tree.setObserver(&recorder);
    struct Case {
        const char* what;
        ArticleNode* node;
        ArticleNode* target;
        ArticleTree::Place place;
    };
    // Refused are moves that would leave the tree as it is and moves that would put a node inside
    // its own subtree.
    const Case cases[] = {
        {"before itself", &a1, &a1, ArticleTree::Place::Before},
        {"before its next sibling", &a1, &a2, ArticleTree::Place::Before},
        {"last child of its parent when already last", &a2, &a, ArticleTree::Place::LastChildOf},
        {"last root when already the last root", &b, nullptr, ArticleTree::Place::LastRoot},
        {"into itself", &a, &a, ArticleTree::Place::LastChildOf},
        {"into its own child", &a, &a1, ArticleTree::Place::LastChildOf},
        {"into its own grandchild", &a, &a11, ArticleTree::Place::LastChildOf},
        {"before its own descendant", &a, &a11, ArticleTree::Place::Before},
        {"before root B when already just before it", &a, &b, ArticleTree::Place::Before},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(tree.move(*c.node, c.target, c.place)) << c.what;
        EXPECT_EQ(shape(tree), "A .A1 ..A11 .A2 B") << c.what;
    }
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(SmallTree, observerSeesEveryChange_withDestinationRowCountedBeforeTheMove) {
    Recorder recorder;
    tree.setObserver(&recorder);
    ArticleNode& c = tree.addRoot("C", info());
    // Destination rows are counted before the node leaves: with roots A, B, C the move is reported
    // as row 3, though A ends at row 2.
    tree.move(a, nullptr, ArticleTree::Place::LastRoot); // B C A
    tree.move(c, &b, ArticleTree::Place::Before);        // C B A
    tree.move(a1, &b, ArticleTree::Place::LastChildOf);
    tree.setCaption(a2, "Z");
    // Removal reports only B's place, row 1 of C B A, and nothing for its child.
    tree.remove(b);
    EXPECT_EQ(shape(tree), "C A .Z");
    const std::vector<std::string> expected = {
        "aboutToInsert top 2",
        "inserted",
        "aboutToMove top 0 top 3",
        "moved",
        "aboutToMove top 1 top 0",
        "moved",
        "aboutToMove A 0 B 0",
        "moved",
        "captionChanged Z",
        "aboutToRemove top 1",
        "removed",
    };
    EXPECT_EQ(recorder.events, expected);
}

TEST_F(SmallTree, movingDownAmongSiblings_landsBeforeTheTarget) {
    ArticleNode& a3 = tree.addChild(a, "A3", info());
    Recorder recorder;
    tree.setObserver(&recorder);
    // The target's row 2 is reported as destination, yet A1 ends at row 1 because its old place
    // closes up.
    ASSERT_TRUE(tree.move(a1, &a3, ArticleTree::Place::Before));
    EXPECT_EQ(shape(tree), "A .A2 .A1 .A3 B");
    EXPECT_EQ(recorder.events.front(), "aboutToMove A 0 A 2");
    expectConsistent(tree);
}

TEST_F(SmallTree, remove_takesTheWholeSubtree) {
    tree.remove(a);
    EXPECT_EQ(shape(tree), "B");
    EXPECT_EQ(b.row(), 0);
    expectConsistent(tree);
}

TEST(ArticleTreeTest, randomEdits_keepRowsSizesAndIndicesRight) {
    // A fixed seed makes every run repeat the same edits.
    std::mt19937 rng(7);
    ArticleTree tree;
    std::vector<ArticleNode*> nodes; // pointers stay valid until their node is removed
    int name = 0;
    auto pick = [&]() -> ArticleNode& { return *nodes[rng() % nodes.size()]; };
    for (int step = 0; step < 3000; ++step) {
        // An empty tree allows only addRoot; otherwise seven choices, with addChild taking two of
        // them.
        const unsigned op = nodes.empty() ? 0 : rng() % 7;
        const std::string caption = std::to_string(name++);
        switch (op) {
        case 0:
            nodes.push_back(&tree.addRoot(caption, info()));
            break;
        case 1:
        case 2:
            nodes.push_back(&tree.addChild(pick(), caption, info()));
            break;
        case 3:
            nodes.push_back(&tree.insertBefore(pick(), caption, info()));
            break;
        case 4: {
            ArticleNode& n = pick();
            // The target is always a node, even when LastRoot is drawn.
            const auto place = static_cast<ArticleTree::Place>(rng() % 3);
            ArticleNode& target = pick();
            const std::string before = shape(tree);
            if (!tree.move(n, &target, place)) {
                EXPECT_EQ(shape(tree), before);
            }
            break;
        }
        case 5:
            nodes.push_back(&tree.addSibling(pick(), caption, info()));
            break;
        default: {
            // Only one in four picks of this case removes, so the tree keeps growing overall.
            if (rng() % 4 != 0)
                break;
            ArticleNode& n = pick();
            // Pointers into the subtree are dropped while their nodes still exist; after removal
            // they would dangle.
            std::erase_if(nodes, [&](ArticleNode* m) { return m->isInSubtreeOf(n); });
            tree.remove(n);
        }
        }
        if (step % 50 == 0)
            expectConsistent(tree);
    }
    expectConsistent(tree);
    // The sizes agree only if every node of each removed subtree, the picked one included, was
    // dropped from the list.
    EXPECT_EQ(tree.count(), static_cast<int>(nodes.size()));
}

TEST(ArticleTreeTest, disposeNode_releasesDescendantsInPreOrderButNotTheNode) {
    ArticleTree tree;
    ArticleNode& n = tree.addRoot("N", info());
    ArticleNode& c1 = tree.addChild(n, "C1", info());
    tree.addChild(c1, "G", info());
    ArticleNode& c2 = tree.addChild(n, "C2", info());
    ArticleNode& after = tree.addRoot("After", info());

    std::vector<std::string> order;
    disposeNode(n, [&](const ArticleNode& node) {
        EXPECT_NE(node.info(), nullptr);
        order.push_back(node.caption());
    });
    // Pre-order: C1, its child G, then C2; N itself is not visited.
    EXPECT_EQ(order, (std::vector<std::string>{"C1", "G", "C2"}));
    EXPECT_NE(n.info(), nullptr);
    EXPECT_EQ(c2.info(), nullptr);
    EXPECT_NE(after.info(), nullptr);
    // N keeps its payload, C2 loses its own, After is untouched, and all five nodes stay.
    EXPECT_EQ(tree.count(), 5); // no node removed

    order.clear();
    // C2 has no children, so nothing is visited.
    disposeNode(c2, [&](const ArticleNode& node) { order.push_back(node.caption()); });
    EXPECT_TRUE(order.empty());
}

TEST_F(SmallTree, releaseAllPayloads_freesEveryPayload) {
    releaseAllPayloads(tree);
    for (int i = 0; i < tree.count(); ++i)
        EXPECT_EQ(tree.nodeAt(i).info(), nullptr);
}

TEST(ArticleTreeTest, batch_appendsWithOneResetAndRightSizes) {
    ArticleTree tree;
    tree.addRoot("Old", info());
    Recorder recorder;
    tree.setObserver(&recorder);
    {
        // Adds made through the batch reach the observer as one reset pair instead of an insert
        // pair each; they go after the existing root Old.
        ArticleTree::Batch batch(tree);
        ArticleNode& r = batch.addRoot("R", info());
        ArticleNode& c = batch.addChild(r, "C", info());
        batch.addChild(c, "G", info());
        batch.addChild(r, "D", info());
    }
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"aboutToReset", "reset"}));
    EXPECT_EQ(shape(tree), "Old R .C ..G .D");
    expectConsistent(tree);
}

TEST_F(SmallTree, adopt_takesTheOtherTreesNodesInPlaceOfItsOwn) {
    ArticleTree read;
    ArticleNode& r = read.addRoot("R", info("r"));
    read.addChild(r, "C", info("c"));
    read.addRoot("S", info("s"));
    Recorder mine;
    Recorder theirs;
    tree.setObserver(&mine);
    read.setObserver(&theirs);

    // The other tree's nodes take the place of A and B, the other tree is left empty, and each
    // observer sees one reset.
    tree.adopt(read);

    EXPECT_EQ(shape(tree), "R .C S");
    EXPECT_EQ(&tree.nodeAt(0), &r); // the same nodes, not copies
    EXPECT_EQ(r.info()->html, "r");
    expectConsistent(tree);
    EXPECT_EQ(read.count(), 0);
    EXPECT_EQ(read.firstRoot(), nullptr);
    expectConsistent(read);
    for (const Recorder* recorder : {&mine, &theirs})
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"aboutToReset", "reset"}));
    // Both trees go on working as usual.
    tree.addChild(r, "D", info());
    read.addRoot("T", info());
    EXPECT_EQ(shape(tree), "R .C .D S");
    EXPECT_EQ(shape(read), "T");
    expectConsistent(tree);
}

TEST(ArticleTreeTest, veryDeepChain_isBuiltIndexedAndDestroyedWithoutRecursion) {
    // Each node is the only child of the one before, so a recursive walk would go a million calls
    // deep.
    constexpr int depth = 1'000'000;
    ArticleTree tree;
    ArticleNode* last = nullptr;
    {
        ArticleTree::Batch batch(tree);
        last = &batch.addRoot("0", info());
        for (int i = 1; i < depth; ++i)
            last = &batch.addChild(*last, {}, info());
    }
    EXPECT_EQ(tree.count(), depth);
    EXPECT_EQ(&tree.nodeAt(depth - 1), last);
    EXPECT_EQ(tree.absoluteIndex(*last), depth - 1);
    releaseAllPayloads(tree);
    // Node 1 heads everything below the root, so this removes 999,999 nodes at once.
    tree.remove(tree.nodeAt(1)); // the whole chain below the root
    EXPECT_EQ(tree.count(), 1);
}
