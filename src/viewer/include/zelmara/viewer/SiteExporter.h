#pragma once

// Exports a book as a static web site that any browser opens from disk:
//   index.html                 links to the two trees
//   morlenka/index.html        the first tree as nested lists, linking every article
//   morlenka/N.html            the page of the node at absolute index N
//   dorv/...                   the same for the second tree

#include "zelmara/data/ArticleTree.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace zelmara {

struct SiteBrokenLink {
    std::string page;    // e.g. "morlenka/5.html"
    std::string address; // as the article writes it, UTF-8
};

struct SiteExportReport {
    std::size_t articlePages = 0;
    std::vector<SiteBrokenLink> brokenLinks;
};

// Writes the site into `folder`, creating it when missing. A folder that already holds anything is
// refused with Error unless `overwrite`: then files of the site's names are replaced and every other
// file is left alone. Failures to create or write a file throw Error naming the file.
SiteExportReport exportSite(const ArticleTree& first, const ArticleTree& second,
                            const std::filesystem::path& folder, bool overwrite);

} // namespace zelmara
