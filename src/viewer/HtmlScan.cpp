#include "zelmara/viewer/HtmlScan.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zelmara {
namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

char lowerLatin(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isNameChar(char c) {
    return !isSpace(c) && c != '>' && c != '/' && c != '=';
}

// One past the ">" that closes a tag whose attributes start at `pos`; quoted values are passed whole.
std::size_t tagEnd(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '>')
            return pos + 1;
        if (c == '=') {
            ++pos;
            while (pos < text.size() && isSpace(text[pos]))
                ++pos;
            if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
                const std::size_t close = text.find(text[pos], pos + 1);
                if (close == std::string_view::npos)
                    return text.size();
                pos = close + 1;
            }
            continue;
        }
        ++pos;
    }
    return text.size();
}

std::size_t endAfter(std::string_view text, std::size_t pos, std::string_view closer) {
    const std::size_t found = text.find(closer, pos);
    return found == std::string_view::npos ? text.size() : found + closer.size();
}

} // namespace

bool equalsIgnoringLatinCase(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(),
                                                     [](char a, char b) { return lowerLatin(a) == b; });
}

bool isHiddenContentElement(std::string_view name) {
    return equalsIgnoringLatinCase(name, "script") || equalsIgnoringLatinCase(name, "style") ||
           equalsIgnoringLatinCase(name, "head") || equalsIgnoringLatinCase(name, "title");
}

bool isLineBreakingElement(std::string_view name) {
    static constexpr std::array<std::string_view, 27> kNames = {
        "address", "blockquote", "br",    "caption", "center", "dd", "div",   "dl", "dt",
        "h1",      "h2",         "h3",    "h4",      "h5",     "h6", "hr",    "li", "ol",
        "p",       "pre",        "table", "tbody",   "td",     "th", "thead", "tr", "ul"};
    return std::any_of(kNames.begin(), kNames.end(),
                       [name](std::string_view known) { return equalsIgnoringLatinCase(name, known); });
}

HtmlToken nextHtmlToken(std::string_view text, std::size_t pos) {
    const auto opensMarkup = [text](std::size_t at) {
        if (text[at] != '<' || at + 1 >= text.size())
            return false;
        const char next = text[at + 1];
        return isAsciiLetter(next) || next == '/' || next == '!' || next == '?';
    };
    HtmlToken token;
    token.begin = pos;
    if (!opensMarkup(pos)) {
        std::size_t end = text.find('<', pos + 1);
        while (end != std::string_view::npos && !opensMarkup(end))
            end = text.find('<', end + 1);
        token.end = end == std::string_view::npos ? text.size() : end;
        return token;
    }

    const char marker = text[pos + 1];
    if (marker == '!' || marker == '?') {
        token.kind = HtmlToken::Kind::Comment;
        token.end =
            text.substr(pos, 4) == "<!--" ? endAfter(text, pos + 4, "-->") : endAfter(text, pos + 2, ">");
        return token;
    }
    token.kind = HtmlToken::Kind::Tag;
    std::size_t i = pos + 1;
    if (marker == '/') {
        token.closing = true;
        ++i;
    }
    const std::size_t nameStart = i;
    while (i < text.size() && isNameChar(text[i]))
        ++i;
    token.name = text.substr(nameStart, i - nameStart);
    token.end = tagEnd(text, i);
    return token;
}

} // namespace zelmara
