/*
 * Reads article HTML roughly the way a browser's reader does. nextHtmlToken splits the text into
 * text runs, comments and tags. OpenElements keeps the stack of open elements; a caller passes
 * each tag to open or close in text order, and the stack repairs unclosed elements the way the
 * reader does, marking everything inside script, style, head or title as hidden. OpenElements
 * compares names exactly, so its rules match only names given in lower case.
 */
#include "zelmara/viewer/HtmlScan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

namespace zelmara {
namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c) {
    // Narrower than html::isSpace: it has no vertical tab and no 0xA0.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

char lowerLatin(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isNameChar(char c) {
    // A tag name ends at white space, '>', '/' or '='; in "<br/>" the name is "br".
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
            // Only a quote directly after '=' (spaces allowed between them) opens a quoted value,
            // so in title="a>b" the '>' does not end the tag. A quote elsewhere is an ordinary
            // character.
            if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
                const std::size_t close = text.find(text[pos], pos + 1);
                // An unclosed quote swallows the rest of the text.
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
    // When the closer is missing, the construct runs to the end of the text.
    return found == std::string_view::npos ? text.size() : found + closer.size();
}

} // namespace

bool equalsIgnoringLatinCase(std::string_view text, std::string_view lower) {
    // Only `text` is lowered, so `lower` must already be lower case: "SCRIPT" matches "script".
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(),
                                                     [](char a, char b) { return lowerLatin(a) == b; });
}

std::string lowerLatinName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), lowerLatin);
    return lower;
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

namespace {

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never hold content, so no closing tag is waited for.
bool isVoidElement(std::string_view name) {
    return isOneOf(name, {"area", "base", "basefont", "br", "col", "embed", "frame", "hr", "img", "input",
                          "isindex", "link", "meta", "param", "source", "wbr"});
}

} // namespace

// html and body are open from the start and never hidden, so a fragment without them is read as if
// it stood inside body.
OpenElements::OpenElements() : open_{{"html", false}, {"body", false}} {}

void OpenElements::push(std::string_view name, bool hidden) {
    open_.push_back({std::string(name), hidden});
}

// Closes the element at `index` and every element above it.
void OpenElements::popFrom(std::size_t index) {
    open_.resize(index);
}

bool OpenElements::isOpen(std::string_view name) const {
    return std::any_of(open_.begin(), open_.end(), [name](const Element& e) { return e.name == name; });
}

void OpenElements::open(std::string_view name) {
    // A void element is never pushed, so a later closing tag of the same name finds nothing to
    // close.
    if (isVoidElement(name))
        return;
    // Where the reader puts an element that may not stand inside the current one: after closing all
    // up to the nearest element it may stand in, or all of them when there is none.
    const auto closeUpTo = [this](std::initializer_list<std::string_view> parents) {
        // When none of `parents` is open, i reaches 0 and the whole stack, html and body included,
        // is emptied. With the stack html body table tr td b, opening td stops at tr and leaves
        // html body table tr.
        std::size_t i = open_.size();
        while (i > 0 && !isOneOf(open_[i - 1].name, parents))
            --i;
        popFrom(i);
    };
    if (name == "p") {
        // A paragraph ends the nearest open paragraph, whatever lies between.
        std::size_t i = open_.size();
        while (i > 0 && open_[i - 1].name != "p")
            --i;
        // Only an open paragraph is closed, together with everything opened inside it.
        if (i > 0)
            popFrom(i - 1);
    } else if (name == "li") {
        // Only an li directly on top is closed; an li further down, around a nested list, stays
        // open.
        if (!open_.empty() && open_.back().name == "li")
            popFrom(open_.size() - 1);
    } else if (name == "td" && !isOpen("tr")) {
        // A cell outside any row gets a table and a row opened for it.
        push("table", false);
        push("tr", false);
    } else if (name == "td" || name == "th") {
        closeUpTo({"tr"});
    } else if (name == "tr" && !isOpen("table")) {
        push("table", false);
    } else if (name == "tr") {
        closeUpTo({"table", "thead", "tbody", "tfoot"});
    } else if (isOneOf(name, {"thead", "tbody", "tfoot", "caption"})) {
        closeUpTo({"table"});
    } else if (name == "dt") {
        closeUpTo({"dl"});
    } else if (name == "dd") {
        closeUpTo({"dl", "dt"});
    } else if (name == "body" && !open_.empty() && open_.back().name == "head") {
        // body directly after an open head closes that head.
        popFrom(open_.size() - 1);
    }
    push(name, isHiddenContentElement(name) || inHiddenContent());
}

void OpenElements::close(std::string_view name) {
    // The nearest open element of that name is closed along with everything opened after it; a
    // name that is not open is ignored.
    for (std::size_t i = open_.size(); i > 0; --i) {
        if (open_[i - 1].name == name) {
            popFrom(i - 1);
            return;
        }
    }
}

HtmlToken nextHtmlToken(std::string_view text, std::size_t pos) {
    const auto opensMarkup = [text](std::size_t at) {
        // '<' opens markup only before a letter, '/', '!' or '?', so "a < b" and "<3" stay text,
        // as does a '<' that ends the text.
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
        // "<!--" ends after "-->", searched from after the opener, so "<!-->" does not close
        // itself. Any other "<!" or "<?" ends at the first '>'.
        token.end =
            text.substr(pos, 4) == "<!--" ? endAfter(text, pos + 4, "-->") : endAfter(text, pos + 2, ">");
        return token;
    }
    token.kind = HtmlToken::Kind::Tag;
    std::size_t i = pos + 1;
    if (marker == '/') {
        // A closing tag is still a Tag token; its name is read after the '/'.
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
