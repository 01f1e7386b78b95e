/*
 * Turns an article's html or a caption into a piece of visible text with the query's matches
 * marked. Matches are found in a folded copy of the visible text, and textSnippet picks a window
 * around the first match. cutSnippet then splits the window into alternating plain and matched
 * parts, each turned into UTF-8 through the VisibleTextSource recorded while reading.
 */
#include "zelmara/search/Snippet.h"

#include "QueryMatches.h"
#include "zelmara/search/TextFolding.h"
#include "zelmara/search/VisibleText.h"

#include <algorithm>

namespace zelmara {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6"; // "…" in UTF-8

// The visible text from `begin` to `end` in pieces, each match inside marked.
Snippet cutSnippet(std::string_view text, const VisibleTextSource& source,
                   const std::vector<TextMatch>& matches, std::size_t begin, std::size_t end) {
    // Parts alternate plain, match, plain, so their count is odd and the first and last parts are
    // plain, possibly empty. A match wholly outside the window is skipped, and any other is
    // clipped to it. An ellipsis marks each end that cuts the text.
    Snippet snippet;
    std::string plain = begin > 0 ? std::string(kEllipsis) : std::string();
    std::size_t at = begin;
    for (const TextMatch& match : matches) {
        const std::size_t from = std::max(match.begin, begin);
        const std::size_t to = std::min(match.end, end);
        if (from >= to)
            continue;
        plain += visibleTextToUtf8(text.substr(at, from - at), at, source);
        snippet.parts.push_back(std::move(plain));
        snippet.parts.push_back(visibleTextToUtf8(text.substr(from, to - from), from, source));
        plain.clear();
        at = to;
    }
    plain += visibleTextToUtf8(text.substr(at, end - at), at, source);
    if (end < text.size())
        plain += kEllipsis;
    snippet.parts.push_back(std::move(plain));
    return snippet;
}

std::vector<TextMatch> matchesIn(const std::string& text, std::string_view key) {
    if (key.empty())
        return {};
    // Matching runs on a folded copy, and its offsets are then used on the unfolded text.
    std::string folded(text);
    foldInPlace(folded);
    return findKeyMatches(key, folded);
}

} // namespace

Snippet textSnippet(std::string_view articleHtml, std::string_view key, std::size_t width) {
    std::string text;
    VisibleTextSource source;
    appendVisibleText(articleHtml, text, &source);
    const std::vector<TextMatch> matches = matchesIn(text, key);
    // With no match, the window starts at 0 around a match of length zero, so the start of the
    // text is shown.
    const std::size_t at = matches.empty() ? 0 : matches.front().begin;
    const std::size_t length = matches.empty() ? 0 : matches.front().end - at;

    // A third of the room goes before the first match, more when the text ends sooner; cuts fall
    // between words.
    const std::size_t room = width > length ? width - length : 0;
    const std::size_t afterMatch = text.size() - at - length;
    // For example, width 90 and a match of 6 at 200 leave a room of 84. With much text after the
    // match, 28 go before it and begin is 172; with only 20 after, fewer than 56, 64 go before it.
    const std::size_t roomBefore = std::min(at, afterMatch < room - room / 3 ? room - afterMatch : room / 3);
    std::size_t begin = at - roomBefore;
    // A cut inside a word moves forward past the next space, or to the match itself when no space
    // comes before it.
    if (begin > 0 && text[begin - 1] != ' ') {
        const std::size_t space = text.find(' ', begin);
        begin = space != std::string::npos && space < at ? space + 1 : at;
    }
    // The end takes whatever room is left after begin and the match, then moves back to the last
    // space after the match, or to the match's end.
    std::size_t end = std::min(text.size(), at + length + (room - (at - begin)));
    if (end < text.size() && text[end] != ' ') {
        const std::size_t space = text.rfind(' ', end);
        end = space != std::string::npos && space > at + length ? space : at + length;
    }
    return cutSnippet(text, source, matches, begin, end);
}

Snippet captionSnippet(std::string_view caption, std::string_view key) {
    std::string text;
    VisibleTextSource source;
    appendVisibleText(caption, text, &source);
    return cutSnippet(text, source, matchesIn(text, key), 0, text.size());
}

// Gathers captions from the node up through its parents, then reverses them so the root's caption
// comes first.
std::vector<std::string> captionPath(const ArticleNode& node) {
    std::vector<std::string> path;
    for (const ArticleNode* n = &node; n; n = n->parent())
        path.push_back(n->caption());
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace zelmara
