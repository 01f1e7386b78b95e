#pragma once

// The HTML page of an article: a fixed frame declaring windows-1251 and black on white, an
// upper-cased heading, and either the article's source or the list of its children.

#include "zelmara/data/ArticleTree.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

// "<center><h4>" + caption in upper case + "</h4></center>"
std::string pageHeading(std::string_view caption);

// "<ul>", one "<li><a href=\"treeN\">caption</a></li><br>" per direct child, "</ul>".
std::string childList(const ArticleTree& tree, const ArticleNode& node);
// The same with each caption as `caption` gives it from the caption as written.
std::string childList(const ArticleTree& tree, const ArticleNode& node,
                      const std::function<std::string(std::string_view)>& caption);

// One item of a child list as it stands in a body.
struct ChildListItem {
    std::string_view whole;   // "<li><a href=\"treeN\">caption</a></li><br>"
    std::string_view address; // "treeN"
    std::string_view caption;
};

// A body that ends with a child list whose captions are all plain text, taken apart: what stands before
// its "<ul>", and its items in order.
struct SplitChildList {
    std::string_view before;
    std::vector<ChildListItem> items;
};

// Plain text reads back as itself from HTML: no markup, character reference or control character, and
// spaces only single and inside.
bool isPlainHtmlText(std::string_view s);

// The body's child list, when it ends with one (as childList writes it) whose captions are plain text.
std::optional<SplitChildList> splitPlainChildList(std::string_view body);

// The page around a body: header line, CR LF, body, CR LF, "</body></html>".
std::string pageFrame(std::string_view body);

// The bytes the browser receives for a body: the page split into lines at CR LF, lone CR or
// lone LF, each line followed by CR LF.
std::string pageBytes(std::string_view body);

// The bodies a selection shows, in the order they are loaded: the heading with the article, then,
// for a blank article, the heading with the child list, which is the page that stays.
// A null node (a tree left without a selection) gives an empty list: what to show then is the caller's.
std::vector<std::string> selectionPageBodies(const ArticleTree& tree, const ArticleNode* node);

} // namespace zelmara
