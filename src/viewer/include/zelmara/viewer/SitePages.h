#pragma once

// The pages of a book exported as a static web site, in UTF-8: each article's page as the program
// shows it, with article links made relative links between the pages, and a contents page per tree.

#include "zelmara/data/ArticleTree.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

// The file of the page for the node at `index`, within its tree's folder.
std::string sitePageName(int index);

// Where an article page stands in the site: its tree's title (UTF-8) and the index of its parent's
// page, or -1 for a root.
struct SitePlace {
    std::string_view treeTitle;
    int parentIndex = -1;
};

// The page shown for `node` (the one a selection leaves in view) in UTF-8, declared as such, titled
// with the caption's text, with links to the tree's contents page and the parent's page above it;
// captions as siteCaptionHtml shows them, article links pointing at the pages of the same tree.
// Addresses of links that name no node are added to `broken`.
std::string siteArticlePage(const ArticleTree& tree, const ArticleNode& node, const SitePlace& place,
                            std::vector<std::string>& broken);

// The tree as nested lists of links to its pages, titled `title` (UTF-8), captions as on the pages.
std::string siteContentsPage(const ArticleTree& tree, std::string_view title);

// The site's front page, titled `title`: a link to each tree's contents page. `trees` holds
// (title, folder) pairs. All UTF-8.
std::string siteFrontPage(std::string_view title,
                          const std::vector<std::pair<std::string, std::string>>& trees);

} // namespace zelmara
