#pragma once

#include "zelmara/data/ArticleTree.h"

#include <string>
#include <vector>

namespace zelmara::test {

// The tree in pre-order, one node per entry: a dot per level, the caption, and ":" with the text
// when it has one. "A:a | .A1 | B".
inline std::string dump(const ArticleTree& tree) {
    std::string out;
    std::vector<const ArticleNode*> stack;
    for (int i = tree.rootCount() - 1; i >= 0; --i)
        stack.push_back(tree.root(i));
    while (!stack.empty()) {
        const ArticleNode* n = stack.back();
        stack.pop_back();
        if (!out.empty())
            out += " | ";
        out += std::string(static_cast<std::size_t>(n->level()), '.') + n->caption();
        if (n->info() && !n->info()->ArticleText.empty())
            out += ":" + n->info()->ArticleText;
        for (int i = n->childCount() - 1; i >= 0; --i)
            stack.push_back(n->child(i));
    }
    return out;
}

} // namespace zelmara::test
