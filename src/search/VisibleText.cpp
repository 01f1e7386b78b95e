/*
 * Turns an HTML page into the one-line windows-1251 text a reader sees, optionally with the source
 * range of every byte written. appendVisibleText walks the tokens from nextHtmlToken. Text runs go
 * to appendTextRun, which splits them into plain stretches, character references and spaces for a
 * VisibleTextWriter. Line-breaking tags add a space with an empty range, and hidden elements are
 * skipped to their end tag. visibleTextToUtf8 goes the other way and restores the characters
 * recorded in `wide`.
 */
#include "zelmara/search/VisibleText.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/search/TextFolding.h"
#include "zelmara/viewer/HtmlScan.h"

#include <cstring>
#include <optional>

namespace zelmara {
namespace {

// Collects the visible bytes with their sources, holding back a space until a visible byte follows,
// so the text never starts or ends with one and runs of space become one. The text is never longer
// than its source, so the writer sizes `out` for the whole source once and writes through a pointer.
class VisibleTextWriter {
public:
    VisibleTextWriter(std::string& out, std::size_t sourceSize, VisibleTextSource* source)
        : out_(out), source_(source), start_(out.size()) {
        out_.resize(start_ + sourceSize);
        next_ = out_.data() + start_;
    }
    // Cuts `out` back to what was written, dropping the unused tail of the up-front resize. A
    // space still pending here is never written.
    ~VisibleTextWriter() { out_.resize(appended() + start_); }
    VisibleTextWriter(const VisibleTextWriter&) = delete;
    VisibleTextWriter& operator=(const VisibleTextWriter&) = delete;

    void space(std::size_t begin, std::size_t end) {
        if (!pendingSpace_) {
            pendingSpace_ = true;
            space_ = {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)};
        } else if (space_.end == begin && space_.begin != space_.end) {
            space_.end = static_cast<std::uint32_t>(end); // the same run of spaces in the source
        }
    }

    void byte(char c, std::size_t begin, std::size_t end) {
        flushSpace();
        put(c, {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
    }

    // Bytes that stand for themselves, from `begin` in the source.
    void plain(std::string_view bytes, std::size_t begin) {
        flushSpace();
        std::memcpy(next_, bytes.data(), bytes.size());
        next_ += bytes.size();
        if (source_) {
            for (std::size_t i = 0; i < bytes.size(); ++i)
                source_->ranges.push_back(
                    {static_cast<std::uint32_t>(begin + i), static_cast<std::uint32_t>(begin + i + 1)});
        }
    }

    // Codes below 0x80 keep their byte, since windows-1251 agrees with ASCII there; other codes go
    // through unicodeToCp1251. A mapped byte that folds to a space, such as a referenced no-break
    // space, becomes a pending space.
    void character(char32_t c, std::size_t begin, std::size_t end) {
        const std::optional<char> mapped =
            c < 0x80 ? std::optional<char>(static_cast<char>(c)) : unicodeToCp1251(c);
        if (!mapped) {
            byte(kUnmappableCharacter, begin, end);
            if (source_)
                source_->wide.push_back({appended() - 1, c});
        } else if (foldByte(*mapped) == ' ') {
            space(begin, end);
        } else {
            byte(*mapped, begin, end);
        }
    }

    std::size_t appended() const { return static_cast<std::size_t>(next_ - (out_.data() + start_)); }

private:
    void flushSpace() {
        // appended() counts only this call's bytes, so text already in `out` before the call does
        // not let a leading space through.
        if (pendingSpace_ && appended() > 0)
            put(' ', space_);
        pendingSpace_ = false;
    }

    void put(char c, VisibleTextSource::Range range) {
        *next_++ = c;
        if (source_)
            source_->ranges.push_back(range);
    }

    std::string& out_;
    VisibleTextSource* source_;
    std::size_t start_;
    char* next_;
    bool pendingSpace_ = false;
    VisibleTextSource::Range space_;
};

void appendTextRun(std::string_view html, std::size_t begin, std::size_t end, VisibleTextWriter& writer) {
    for (std::size_t i = begin; i < end;) {
        // Most bytes stand for themselves: take them a stretch at a time.
        std::size_t plainEnd = i;
        // The stretch stops at '&' and at any byte that folds to a space, tabs and control bytes
        // included. Plain bytes are copied unfolded.
        while (plainEnd < end && html[plainEnd] != '&' && foldByte(html[plainEnd]) != ' ')
            ++plainEnd;
        if (plainEnd > i) {
            writer.plain(html.substr(i, plainEnd - i), i);
            i = plainEnd;
            continue;
        }
        if (html[i] == '&') {
            if (const auto reference = readCharacterReference(html, i)) {
                writer.character(reference->character, i, i + reference->length);
                i += reference->length;
                continue;
            }
            // A reference that does not parse leaves '&' as a literal byte, and scanning resumes
            // right after it.
            writer.byte('&', i, i + 1);
        } else {
            writer.space(i, i + 1);
        }
        ++i;
    }
}

// The position right after the end tag of a hidden element, or the end of the text.
std::size_t skipHiddenContent(std::string_view html, std::size_t pos, std::string_view name) {
    // Each "</" is tried in turn, stepping two bytes past it. With no matching end tag, the rest
    // of the page counts as hidden.
    for (std::size_t close = html.find("</", pos); close != std::string_view::npos;
         close = html.find("</", close + 2)) {
        const HtmlToken token = nextHtmlToken(html, close);
        if (token.kind == HtmlToken::Kind::Tag && token.closing && equalsIgnoringLatinCase(token.name, name))
            return token.end;
    }
    return html.size();
}

// Encodes one code point in one to four UTF-8 bytes. For example, U+03A9 gives 0xCE 0xA9.
void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::size_t appendVisibleText(std::string_view html, std::string& out, VisibleTextSource* source) {
    const std::size_t before = out.size();
    {
        VisibleTextWriter writer(out, html.size(), source);
        for (std::size_t pos = 0; pos < html.size();) {
            const HtmlToken token = nextHtmlToken(html, pos);
            // pos moves past the tag first, so a hidden element can push it further.
            pos = token.end;
            if (token.kind == HtmlToken::Kind::Text) {
                appendTextRun(html, token.begin, token.end, writer);
            } else if (token.kind == HtmlToken::Kind::Tag) {
                if (isLineBreakingElement(token.name))
                    writer.space(token.begin, token.begin);
                if (!token.closing && isHiddenContentElement(token.name))
                    pos = skipHiddenContent(html, pos, lowerLatinName(token.name));
            }
        }
    } // the writer trims `out` to what it wrote
    return out.size() - before;
}

std::string visibleTextToUtf8(std::string_view text, std::size_t offset, const VisibleTextSource& source) {
    std::string utf8;
    utf8.reserve(text.size() * 2);
    // The text and `wide` both run in order of position, so one forward pass of the iterator
    // serves the whole text. `offset` turns an index in the part into a position in the full text.
    auto wide = source.wide.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        while (wide != source.wide.end() && wide->position < offset + i)
            ++wide;
        // Only a kUnmappableCharacter byte with a matching entry is restored. Any other byte,
        // including a 0x98 without an entry, goes through cp1251ToUtf8 one byte at a time.
        if (text[i] == kUnmappableCharacter && wide != source.wide.end() && wide->position == offset + i) {
            appendUtf8(wide->character, utf8);
        } else {
            utf8 += cp1251ToUtf8(text.substr(i, 1));
        }
    }
    return utf8;
}

} // namespace zelmara
