#pragma once

// Walking a tree in the order of absolute indices without recursion, so any depth is safe.

#include "zelmara/data/ArticleTree.h"

namespace zelmara {

// The node after `node` in its tree's pre-order, or null after the last.
inline const ArticleNode* nextInPreOrder(const ArticleNode& node) {
    if (const ArticleNode* child = node.firstChild())
        return child;
    for (const ArticleNode* n = &node; n; n = n->parent()) {
        if (const ArticleNode* sibling = n->nextSibling())
            return sibling;
    }
    return nullptr;
}

} // namespace zelmara
