/*
 * Builds the text shown around one article link. The link is found by where its number starts, and
 * three parts of the HTML are taken: some markup before the anchor, what the anchor shows, and
 * what follows its closing tag. Each part is reduced to plain text and cut to whole words.
 * captionPath writes a node's captions from its top-level ancestor down.
 */
#include "zelmara/viewer/LinkContext.h"

#include "HtmlChars.h"
#include "zelmara/viewer/LinkScanner.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace zelmara {
namespace {

using html::isSpace;

// Tags that break the line where they stand; the others join the words around them.
bool breaksLine(std::string_view tag) {
    constexpr std::array<std::string_view, 15> kBlocks = {"p",  "br", "div", "li", "ul", "ol", "tr",   "td",
                                                          "h1", "h2", "h3",  "h4", "h5", "h6", "table"};
    // The name is the letters and digits after "<" or "</", lowered: "<BR/>" gives "br", "<h1
    // class=x>" gives "h1".
    std::size_t i = tag.starts_with("</") ? 2 : 1;
    std::string name;
    for (; i < tag.size() && std::isalnum(static_cast<unsigned char>(tag[i])); ++i)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i])));
    return std::find(kBlocks.begin(), kBlocks.end(), name) != kBlocks.end();
}

// The text a stretch of HTML shows, roughly: tags dropped, runs of white space made one space, the
// entities an author types most read as their characters.
std::string plainText(std::string_view html) {
    constexpr std::array<std::pair<std::string_view, char>, 5> kEntities = {
        {{"&nbsp;", ' '}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}};
    std::string out;
    bool space = false;
    for (std::size_t i = 0; i < html.size(); ++i) {
        char c = html[i];
        if (c == '<') {
            const std::size_t gt = html.find('>', i);
            // A tag without '>' runs to the end of the stretch and is dropped whole.
            const std::size_t end = gt == std::string_view::npos ? html.size() : gt;
            // A line-breaking tag counts as white space, so words on either side stay apart; other
            // tags join them, so "a<b>c</b>" reads "ac".
            space = space || breaksLine(html.substr(i, end - i));
            i = end;
            continue;
        }
        if (c == '&') {
            // Only these five entities are read; any other, such as "&eacute;", stays as written.
            for (const auto& [name, value] : kEntities) {
                if (html.substr(i, name.size()) == name) {
                    c = value;
                    // One less than the entity's length, because the loop's ++i passes its last
                    // byte.
                    i += name.size() - 1;
                    break;
                }
            }
        }
        if (isSpace(c)) {
            space = true;
            continue;
        }
        // A space is only written between two characters, so the result never starts or ends with
        // one.
        if (space && !out.empty())
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// HTML before `end`, as much as a snippet of `width` bytes may need, from a tag boundary.
std::string_view windowBefore(std::string_view html, std::size_t end, std::size_t width) {
    // Markup counts toward the window, so it is 16 times the snippet width: 640 bytes for width
    // 40.
    const std::size_t begin = end > 16 * width ? end - 16 * width : 0;
    std::string_view window = html.substr(begin, end - begin);
    // A tag cut in two at the window's start would show as text.
    if (begin > 0) {
        const std::size_t gt = window.find('>');
        // A '>' before any '<' means the window starts inside a tag, so everything up to that '>'
        // is dropped.
        if (gt != std::string_view::npos && gt < window.find('<'))
            window.remove_prefix(gt + 1);
    }
    return window;
}

std::string lastWords(std::string text, std::size_t width) {
    if (text.size() <= width)
        return text;
    const std::size_t start = text.size() - width;
    // A cut that falls exactly at a word's start is kept. Otherwise the broken word is dropped:
    // "one two three" with width 7 cuts at index 6, inside "two", and gives "three". With no space
    // left, the raw cut stays.
    if (text[start - 1] == ' ')
        return text.substr(start);
    const std::size_t cut = text.find(' ', start);
    return cut == std::string::npos ? text.substr(start) : text.substr(cut + 1);
}

std::string firstWords(std::string text, std::size_t width) {
    if (text.size() <= width)
        return text;
    // Cuts at the last space at or before `width`: "one two three" with width 7 gives "one two".
    // With no such space, or one only at index 0, the cut falls at `width` itself.
    const std::size_t cut = text.rfind(' ', width);
    return text.substr(0, cut == std::string::npos || cut == 0 ? width : cut);
}

} // namespace

LinkSnippet linkSnippet(std::string_view html, std::size_t numberAt, std::size_t width) {
    const std::vector<ArticleLinkAt> links = findArticleLinks(html);
    const auto link = std::find_if(links.begin(), links.end(),
                                   [numberAt](const ArticleLinkAt& l) { return l.numberBegin == numberAt; });
    if (link == links.end())
        return {};
    const auto close = anchorCloseTag(html, link->tagEnd);
    // Without a closing tag, the shown text ends at the next '<', or runs to the end when there is
    // none.
    const std::size_t shownEnd = close ? close->first : html.find('<', link->tagEnd);
    const std::size_t afterBegin = close ? close->second : std::min(shownEnd, html.size());
    const std::string_view shown = html.substr(
        link->tagEnd, shownEnd == std::string_view::npos ? std::string_view::npos : shownEnd - link->tagEnd);
    LinkSnippet snippet;
    snippet.before = lastWords(plainText(windowBefore(html, link->tagBegin, width)), width);
    // The link's own text may take twice the width of either side.
    snippet.link = firstWords(plainText(shown.substr(0, 16 * width)), 2 * width);
    snippet.after = firstWords(plainText(html.substr(afterBegin, 16 * width)), width);
    return snippet;
}

std::string captionPath(const ArticleNode& node, std::string_view separator) {
    std::vector<const ArticleNode*> path;
    // The path is collected upward, then written top-down: with " / " it reads "Top / Middle /
    // Node".
    for (const ArticleNode* n = &node; n; n = n->parent())
        path.push_back(n);
    std::string out;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (it != path.rbegin())
            out += separator;
        out += (*it)->caption();
    }
    return out;
}

} // namespace zelmara
