#pragma once

// Reading an article's HTML the way a browser splits it: runs of text, tags with their attributes,
// comments, and character references inside text. Nothing is built: every piece is a range of the
// source, so callers can copy, rewrite or measure it without a tree.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

struct HtmlToken {
    enum class Kind { Text, Tag, Comment };
    Kind kind = Kind::Text;
    std::size_t begin = 0; // source range of the whole token, "<" and ">" included for markup
    std::size_t end = 0;
    std::string_view name; // tags only: the element name as written, without "/"
    bool closing = false;  // "</name ...>"
};

// The token that starts at `pos` (< text.size()). A "<" opens markup only when a letter, "/", "!"
// or "?" follows, as in browsers; otherwise it is text. Quoted attribute values may hold ">".
// Markup left open at the end of the text runs to the end.
HtmlToken nextHtmlToken(std::string_view text, std::size_t pos);

// Latin letters compared without regard to case; `lower` must be lower case.
bool equalsIgnoringLatinCase(std::string_view text, std::string_view lower);
// A tag or attribute name with its Latin letters in lower case, as OpenElements takes names.
std::string lowerLatinName(std::string_view name);

// Elements whose contents a browser never shows as text.
bool isHiddenContentElement(std::string_view name);
// Elements that break the line, so the text before and after them never runs together.
bool isLineBreakingElement(std::string_view name);

// The elements open at a point of an article, nested as the program's browser nests them, to tell
// whether that point lies inside an element whose content it never shows (a script, a style, a title,
// a head): such an element ends with its own closing tag, with the closing tag of an element around
// it, or where the browser closes it implicitly (a paragraph or table cell the reader starts outside
// it); left open, it hides the rest of the article. A table cell or row standing outside a table gets
// one of its own, which the browser shows wherever it stands. Names are given in lower case.
class OpenElements {
public:
    OpenElements(); // the page's html and body, which the article sits in
    // An opening tag; pass none that closes itself ("<br/>").
    void open(std::string_view name);
    void close(std::string_view name);
    bool inHiddenContent() const { return !open_.empty() && open_.back().hidden; }
    // Whether an element of the article itself is open, beyond the page's html and body.
    bool inArticleElement() const { return open_.size() > 2; }
    // Whether `name` is the one element of the article that is open.
    bool onlyOpen(std::string_view name) const { return open_.size() == 3 && open_.back().name == name; }

private:
    struct Element {
        std::string name;
        bool hidden = false; // it or an element around it shows no content
    };
    void push(std::string_view name, bool hidden);
    void popFrom(std::size_t index);
    bool isOpen(std::string_view name) const;
    std::vector<Element> open_;
};

// A character reference starting at `pos` (an "&"): named ones of HTML 4 and "&apos;" need their
// ";"; numeric ones ("&#1025;", "&#x401;") may go without it. Numbers that name no character give
// U+FFFD, as in browsers. Nothing when the "&" starts no reference and so stands for itself.
struct CharacterReference {
    char32_t character = 0;
    std::size_t length = 0; // source bytes taken, "&" and ";" included
};
std::optional<CharacterReference> readCharacterReference(std::string_view text, std::size_t pos);

} // namespace zelmara
