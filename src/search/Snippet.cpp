#include "zelmara/search/Snippet.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/search/TextFolding.h"
#include "zelmara/search/VisibleText.h"

#include <algorithm>

namespace zelmara {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6"; // "…" in UTF-8

std::size_t findFolded(std::string_view text, std::string_view key) {
    if (key.empty())
        return std::string_view::npos;
    std::string folded(text);
    foldInPlace(folded);
    return folded.find(key);
}

} // namespace

Snippet textSnippet(std::string_view articleHtml, std::string_view key, std::size_t width) {
    std::string text;
    VisibleTextSource source;
    appendVisibleText(articleHtml, text, &source);
    std::size_t at = findFolded(text, key);
    const std::size_t length = at == std::string::npos ? 0 : key.size();
    if (at == std::string::npos)
        at = 0;

    // A third of the room goes before the match, more when the text ends sooner; cuts fall between words.
    const std::size_t room = width > length ? width - length : 0;
    const std::size_t afterMatch = text.size() - at - length;
    const std::size_t roomBefore = std::min(at, afterMatch < room - room / 3 ? room - afterMatch : room / 3);
    std::size_t begin = at - roomBefore;
    if (begin > 0 && text[begin - 1] != ' ') {
        const std::size_t space = text.find(' ', begin);
        begin = space != std::string::npos && space < at ? space + 1 : at;
    }
    std::size_t end = std::min(text.size(), at + length + (room - (at - begin)));
    if (end < text.size() && text[end] != ' ') {
        const std::size_t space = text.rfind(' ', end);
        end = space != std::string::npos && space > at + length ? space : at + length;
    }

    Snippet snippet;
    if (begin > 0)
        snippet.before = kEllipsis;
    snippet.before += visibleTextToUtf8(std::string_view(text).substr(begin, at - begin), begin, source);
    snippet.match = visibleTextToUtf8(std::string_view(text).substr(at, length), at, source);
    snippet.after =
        visibleTextToUtf8(std::string_view(text).substr(at + length, end - at - length), at + length, source);
    if (end < text.size())
        snippet.after += kEllipsis;
    return snippet;
}

Snippet captionSnippet(std::string_view caption, std::string_view key) {
    std::string text;
    appendCollapsedText(caption, text);
    std::size_t at = findFolded(text, key);
    const std::size_t length = at == std::string::npos ? 0 : key.size();
    if (at == std::string::npos)
        at = text.size();
    const std::string_view view = text;
    return {cp1251ToUtf8(view.substr(0, at)), cp1251ToUtf8(view.substr(at, length)),
            cp1251ToUtf8(view.substr(at + length))};
}

std::vector<std::string> captionPath(const ArticleNode& node) {
    std::vector<std::string> path;
    for (const ArticleNode* n = &node; n; n = n->parent())
        path.push_back(n->caption());
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace zelmara
