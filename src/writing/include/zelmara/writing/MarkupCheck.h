#pragma once

// The markup check of an article's HTML source while it is edited: tags left open, tags closed in the
// wrong order or never opened, tags the page does not know, and article links to nodes the tree does
// not have. What a browser accepts silently (a list item or a paragraph ended by the next one, "<br>"
// with no end) is not a problem.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

struct MarkupProblem {
    enum class Kind {
        UnclosedTag,     // an element with no end tag
        Misnested,       // an element still open when an outer one ends
        StrayEndTag,     // an end tag that ends nothing
        UnknownTag,      // a tag the page does not know
        UnfinishedTag,   // a tag with no ">", or an open quote, when the text ends
        UnclosedComment, // "<!--" with no "-->"
        BrokenLink,      // an article link whose number names no node
    };
    Kind kind = Kind::UnclosedTag;
    std::size_t offset = 0; // the source bytes to mark, [offset, offset + length)
    std::size_t length = 0;
    int line = 1;        // of `offset`, from 1; "\r\n", "\n" and a lone "\r" end a line
    int column = 1;      // bytes from the line's start, from 1
    std::string message; // UTF-8, for the problems panel
};

// The problems of `html` (windows-1251) in source order. Article links are checked against a tree of
// `nodeCount` nodes, whose absolute indexes run from 0.
std::vector<MarkupProblem> checkMarkup(std::string_view html, int nodeCount);

} // namespace zelmara
