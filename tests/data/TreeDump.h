#pragma once

#include "zelmara/data/ArticleTree.h"

#include <string>
#include <vector>

namespace zelmara::test {

// Every node of the tree in pre-order, walked with a stack of its own so deep trees are fine.
inline std::vector<const ArticleNode*> preOrder(const ArticleTree& tree) {
    std::vector<const ArticleNode*> order;
    std::vector<const ArticleNode*> stack;
    for (int i = tree.rootCount() - 1; i >= 0; --i)
        stack.push_back(tree.root(i));
    while (!stack.empty()) {
        const ArticleNode* n = stack.back();
        stack.pop_back();
        order.push_back(n);
        for (int i = n->childCount() - 1; i >= 0; --i)
            stack.push_back(n->child(i));
    }
    return order;
}

// The tree in pre-order, one node per entry: a dot per level, the caption, and ":" with the text
// when it has one. "A:a | .A1 | B".
inline std::string dump(const ArticleTree& tree) {
    std::string out;
    for (const ArticleNode* n : preOrder(tree)) {
        if (!out.empty())
            out += " | ";
        out += std::string(static_cast<std::size_t>(n->level()), '.') + n->caption();
        if (n->info() && !n->info()->html.empty())
            out += ":" + n->info()->html;
    }
    return out;
}

} // namespace zelmara::test
