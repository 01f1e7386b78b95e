#include "zelmara/viewer/LinkScanner.h"

#include "HtmlChars.h"
#include "zelmara/viewer/ArticleLink.h"
#include "zelmara/viewer/HtmlScan.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace zelmara {
namespace {

using html::digitValue;
using html::isSpace;
using html::lowerLatin;

constexpr std::size_t npos = std::string_view::npos;

// A numeric character reference ("&#53;", "&#x35;") at `amp`: the character it stands for and where it
// ends. The reader looks at most nine characters past the "&" for the ";", gives up at white space, and
// reads the number as an unsigned integer (an optional "+", for hexadecimal an optional "0x"). Named
// references never stand for a character a link address is made of, so they are left as they are.
struct Reference {
    std::uint32_t code = 0;
    std::size_t end = 0;
};

std::optional<Reference> numericReference(std::string_view s, std::size_t amp) {
    const std::size_t limit = std::min(s.size(), amp + 10);
    std::size_t semicolon = npos;
    for (std::size_t i = amp + 1; i < limit; ++i) {
        if (isSpace(s[i]))
            return std::nullopt;
        if (s[i] == ';') {
            semicolon = i;
            break;
        }
    }
    if (semicolon == npos || semicolon < amp + 3 || s[amp + 1] != '#')
        return std::nullopt;
    std::string_view body = s.substr(amp + 2, semicolon - amp - 2);
    int base = 10;
    if (body.front() == 'x' || body.front() == 'X') {
        base = 16;
        body.remove_prefix(1);
    }
    if (!body.empty() && body.front() == '+')
        body.remove_prefix(1);
    if (base == 16 && body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X'))
        body.remove_prefix(2);
    if (body.empty())
        return std::nullopt;
    std::uint64_t code = 0;
    for (const char c : body) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        code = code * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    return Reference{static_cast<std::uint32_t>(code), semicolon + 1};
}

// A word of a tag: a quoted string or a run of characters up to a delimiter.
struct Word {
    std::size_t begin = 0; // its content, without quotes
    std::size_t end = 0;
    bool mayHoldReferences = false; // single-quoted words are taken literally
    bool empty() const { return begin == end; }
};

// A word's characters as the link handler receives them, one byte each: references to ASCII characters
// become those characters, references to any other character a byte that no link address uses.
// `rawAt[i]` is where character i starts in the text; one more entry marks the word's end.
void decodeWord(std::string_view s, const Word& word, std::string& chars, std::vector<std::size_t>& rawAt) {
    chars.clear();
    rawAt.clear();
    for (std::size_t i = word.begin; i < word.end;) {
        rawAt.push_back(i);
        if (s[i] == '&') {
            if (const auto ref = numericReference(s, i); ref && ref->end <= word.end) {
                chars += ref->code < 0x80 ? static_cast<char>(ref->code) : '\x80';
                i = ref->end;
                continue;
            }
        }
        chars += s[i++];
    }
    rawAt.push_back(word.end);
}

bool holdsReferences(std::string_view s, const Word& word) {
    return word.mayHoldReferences &&
           std::memchr(s.data() + word.begin, '&', word.end - word.begin) != nullptr;
}

// The word as the reader reads it, Latin letters in lower case, into `out`.
void readLowerCase(std::string_view s, const Word& word, std::string& out) {
    if (holdsReferences(s, word)) {
        std::vector<std::size_t> rawAt;
        decodeWord(s, word, out, rawAt);
    } else {
        out.assign(s, word.begin, word.end - word.begin);
    }
    for (char& c : out)
        c = lowerLatin(c);
}

// Whether the word reads as `name` (lower-case ASCII), in any letter case.
bool wordIs(std::string_view s, const Word& word, std::string_view name) {
    std::string decoded;
    std::string_view chars = s.substr(word.begin, word.end - word.begin);
    if (holdsReferences(s, word)) {
        readLowerCase(s, word, decoded);
        chars = decoded;
    }
    return chars.size() == name.size() && std::equal(chars.begin(), chars.end(), name.begin(),
                                                     [](char a, char b) { return lowerLatin(a) == b; });
}

struct Tag {
    std::size_t begin = 0; // its "<"
    std::size_t end = 0;   // just past its ">"
    bool terminated = false;
    bool closing = false;     // "</...>"
    bool selfClosing = false; // a "/" before its ">": the element ends at once, with no content
    bool anchor = false;      // named "a"
    std::string_view name;    // in lower case, character references read
    std::optional<Word> href; // an opening anchor's address: its last non-empty href
};

// Reads the tags of a text in order, as the browser's HTML reader splits them; text between tags, and
// comments and declarations, are passed over.
class TagReader {
public:
    TagReader(std::string_view s, std::size_t from) : s_(s), pos_(from) {}

    bool next(Tag& tag) {
        for (;;) {
            if (pos_ >= s_.size())
                return false;
            const void* lt = std::memchr(s_.data() + pos_, '<', s_.size() - pos_);
            if (!lt)
                return false;
            tag = Tag{};
            tag.begin = static_cast<std::size_t>(static_cast<const char*>(lt) - s_.data());
            pos_ = tag.begin + 1;
            skipSpace();
            if (at('!')) {
                skipDeclaration();
                continue;
            }
            if (at('/')) {
                ++pos_;
                tag.closing = true;
                readLowerCase(s_, trimmed(readWord()), name_);
            } else {
                readLowerCase(s_, readWord(), name_);
            }
            tag.name = name_;
            tag.anchor = name_ == "a";
            if (!tag.closing) {
                // Attributes need white space after the name.
                if (pos_ < s_.size() && isSpace(s_[pos_]))
                    readAttributes(tag);
            }
            const std::size_t gt = s_.find('>', pos_);
            tag.terminated = gt != npos;
            const std::size_t rest = (tag.terminated ? gt : s_.size()) - pos_;
            tag.selfClosing = std::memchr(s_.data() + pos_, '/', rest) != nullptr;
            pos_ = tag.terminated ? gt + 1 : s_.size();
            tag.end = pos_;
            return true;
        }
    }

private:
    bool at(char c) const { return pos_ < s_.size() && s_[pos_] == c; }

    void skipSpace() {
        while (pos_ < s_.size() && isSpace(s_[pos_]))
            ++pos_;
    }

    // "<!-- ... -->" runs to the first "-->" after its opening, or to the end; any other "<!...>" to its ">".
    void skipDeclaration() {
        const bool comment = s_.compare(pos_, 3, "!--") == 0;
        const std::size_t end = comment ? s_.find("-->", pos_ + 3) : s_.find('>', pos_);
        pos_ = end == npos ? s_.size() : end + (comment ? 3 : 1);
    }

    Word readWord() {
        Word word;
        if (at('"') || at('\'')) {
            const char quote = s_[pos_++];
            word.begin = pos_;
            word.mayHoldReferences = quote == '"';
            const std::size_t close = s_.find(quote, pos_);
            word.end = close == npos ? s_.size() : close;
            pos_ = close == npos ? s_.size() : close + 1;
            return word;
        }
        word.begin = pos_;
        word.mayHoldReferences = true;
        for (; pos_ < s_.size(); ++pos_) {
            const char c = s_[pos_];
            if (c == '>' || c == '<' || c == '=' || isSpace(c) ||
                (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '>'))
                break;
        }
        word.end = pos_;
        return word;
    }

    // A closing tag's name is read with white space around it trimmed.
    Word trimmed(Word word) const {
        while (word.begin < word.end && isSpace(s_[word.begin]))
            ++word.begin;
        while (word.end > word.begin && isSpace(s_[word.end - 1]))
            --word.end;
        return word;
    }

    void readAttributes(Tag& tag) {
        while (pos_ < s_.size()) {
            skipSpace();
            if (at('>') || at('/'))
                return;
            const Word key = readWord();
            if (key.empty())
                return;
            skipSpace();
            std::optional<Word> value; // none: the attribute stands alone and reads as "1"
            if (at('=')) {
                ++pos_;
                skipSpace();
                value = readWord();
                if (value->empty())
                    continue; // an empty value is dropped, as if the attribute were not there
            }
            if (tag.anchor && wordIs(s_, key, "href"))
                tag.href = value;
        }
    }

    std::string_view s_;
    std::size_t pos_;
    std::string name_;
};

} // namespace

void findArticleLinks(std::string_view html, std::vector<ArticleLinkAt>& links) {
    links.clear();
    TagReader reader(html, 0);
    Tag tag;
    std::string decoded;
    std::vector<std::size_t> rawAt;
    OpenElements open;
    while (reader.next(tag)) {
        if (tag.closing)
            open.close(tag.name);
        else if (!tag.selfClosing)
            open.open(tag.name);
        // An unterminated tag shows nothing, and its address would run over the rest of the text; a
        // self-closing anchor has no text to click; inside a script, a style or a title nothing shows.
        if (!tag.anchor || tag.closing || !tag.terminated || tag.selfClosing || !tag.href ||
            open.inHiddenContent())
            continue;
        const Word& href = *tag.href;
        std::string_view address = html.substr(href.begin, href.end - href.begin);
        const bool references = holdsReferences(html, href);
        if (references) {
            decodeWord(html, href, decoded, rawAt);
            address = decoded;
        }
        const auto number = articleLinkNumber(address);
        if (!number)
            continue;
        ArticleLinkAt link;
        link.tagBegin = tag.begin;
        link.tagEnd = tag.end;
        link.addressBegin = href.begin;
        link.addressEnd = href.end;
        link.numberBegin = references ? rawAt[number->begin] : href.begin + number->begin;
        link.numberEnd = references ? rawAt[number->end] : href.begin + number->end;
        link.number = number->value;
        links.push_back(link);
    }
}

std::vector<ArticleLinkAt> findArticleLinks(std::string_view html) {
    std::vector<ArticleLinkAt> links;
    findArticleLinks(html, links);
    return links;
}

std::optional<std::pair<std::size_t, std::size_t>> anchorCloseTag(std::string_view html, std::size_t tagEnd) {
    TagReader reader(html, tagEnd);
    Tag tag;
    while (reader.next(tag)) {
        if (!tag.anchor)
            continue;
        if (!tag.closing)
            return std::nullopt;
        return std::pair{tag.begin, tag.end};
    }
    return std::nullopt;
}

} // namespace zelmara
