#pragma once

// Small trees for the link tests, written as outlines, with nodes found by their (unique) captions.

#include "zelmara/data/ArticleTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zelmara::testing_support {

// One node per line, one leading space per level: "A\n A1\n  A1a\nB".
inline void buildOutline(ArticleTree& tree, const std::string& outline) {
    std::vector<ArticleNode*> path;
    std::istringstream lines(outline);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t level = line.find_first_not_of(' ');
        if (level == std::string::npos)
            continue;
        path.resize(level);
        auto info = std::make_unique<ArticlePayload>();
        ArticleNode& node = level == 0 ? tree.addRoot(line.substr(level), std::move(info))
                                       : tree.addChild(*path.back(), line.substr(level), std::move(info));
        path.push_back(&node);
    }
}

inline ArticleNode* findCaption(const ArticleTree& tree, const std::string& caption) {
    for (int i = 0; i < tree.count(); ++i) {
        if (tree.nodeAt(i).caption() == caption)
            return &tree.nodeAt(i);
    }
    return nullptr;
}

inline ArticleNode& nodeCaptioned(const ArticleTree& tree, const std::string& caption) {
    ArticleNode* node = findCaption(tree, caption);
    if (!node)
        throw std::runtime_error("no node captioned " + caption);
    return *node;
}

inline int indexOf(const ArticleTree& tree, const std::string& caption) {
    return tree.absoluteIndex(nodeCaptioned(tree, caption));
}

inline std::string& textOf(const ArticleTree& tree, const std::string& caption) {
    return nodeCaptioned(tree, caption).info()->html;
}

// The whole tree, shape, captions and texts, as one string to compare.
inline std::string picture(const ArticleTree& tree) {
    std::string out;
    for (int i = 0; i < tree.count(); ++i) {
        const ArticleNode& node = tree.nodeAt(i);
        out += std::string(static_cast<std::size_t>(node.level()), ' ') + node.caption() + ": " +
               (node.info() ? node.info()->html : "<no payload>") + "\n";
    }
    return out;
}

} // namespace zelmara::testing_support
