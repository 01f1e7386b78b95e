#pragma once

// What the fuzz targets that end with trees check of them: their own numbering against a plain walk.

#include "zelmara/data/ArticleTree.h"

#include <cstdlib>
#include <vector>

namespace zelmara::fuzz {

inline void check(bool condition) {
    if (!condition)
        std::abort();
}

// Nodes in pre-order by a plain walk, against which the tree's own numbering is checked.
inline std::vector<const ArticleNode*> walk(const ArticleTree& tree) {
    std::vector<const ArticleNode*> order;
    for (const ArticleNode* n = tree.firstRoot(); n;) {
        order.push_back(n);
        if (n->hasChildren()) {
            n = n->firstChild();
            continue;
        }
        while (n && !n->nextSibling())
            n = n->parent();
        if (n)
            n = n->nextSibling();
    }
    return order;
}

inline void checkTree(const ArticleTree& tree, const std::vector<const ArticleNode*>& order) {
    check(static_cast<int>(order.size()) == tree.count());
    // Index lookups cost up to the number of siblings before, so a sample keeps flat trees fast.
    const std::size_t step = order.size() / 64 + 1;
    for (std::size_t i = 0; i < order.size(); i += step) {
        check(tree.absoluteIndex(*order[i]) == static_cast<int>(i));
        check(&tree.nodeAt(static_cast<int>(i)) == order[i]);
    }
    if (!order.empty())
        check(&tree.nodeAt(tree.count() - 1) == order.back());
    for (const ArticleNode* n : order)
        check(n->info() != nullptr);
}

} // namespace zelmara::fuzz
