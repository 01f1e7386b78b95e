#include "zelmara/search/VisibleText.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/search/TextFolding.h"
#include "zelmara/viewer/HtmlScan.h"

namespace zelmara {
namespace {

// Collects the visible bytes with their sources, holding back a space until a visible byte follows,
// so the text never starts or ends with one and runs of space become one.
class VisibleTextWriter {
public:
    VisibleTextWriter(std::string& out, VisibleTextSource* source)
        : out_(out), source_(source), start_(out.size()) {}

    void space(std::size_t begin, std::size_t end) {
        if (!pendingSpace_) {
            pendingSpace_ = true;
            space_ = {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)};
        } else if (space_.end == begin && space_.begin != space_.end) {
            space_.end = static_cast<std::uint32_t>(end); // the same run of spaces in the source
        }
    }

    void byte(char c, std::size_t begin, std::size_t end) {
        if (pendingSpace_ && out_.size() > start_)
            put(' ', space_);
        pendingSpace_ = false;
        put(c, {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
    }

    void character(char32_t c, std::size_t begin, std::size_t end) {
        if (c < 0x80) {
            const char ascii = static_cast<char>(c);
            if (foldByte(ascii) == ' ')
                space(begin, end);
            else
                byte(ascii, begin, end);
            return;
        }
        if (const auto mapped = unicodeToCp1251(c)) {
            if (foldByte(*mapped) == ' ')
                space(begin, end);
            else
                byte(*mapped, begin, end);
            return;
        }
        byte(kUnmappableCharacter, begin, end);
        if (source_)
            source_->wide.push_back({out_.size() - 1, c});
    }

    std::size_t appended() const { return out_.size() - start_; }

private:
    void put(char c, VisibleTextSource::Range range) {
        out_ += c;
        if (source_)
            source_->ranges.push_back(range);
    }

    std::string& out_;
    VisibleTextSource* source_;
    std::size_t start_;
    bool pendingSpace_ = false;
    VisibleTextSource::Range space_;
};

void appendTextRun(std::string_view html, std::size_t begin, std::size_t end, VisibleTextWriter& writer) {
    for (std::size_t i = begin; i < end;) {
        const char c = html[i];
        if (c == '&') {
            if (const auto reference = readCharacterReference(html, i)) {
                writer.character(reference->character, i, i + reference->length);
                i += reference->length;
                continue;
            }
        }
        if (foldByte(c) == ' ')
            writer.space(i, i + 1);
        else
            writer.byte(c, i, i + 1);
        ++i;
    }
}

// The position right after the end tag of a hidden element, or the end of the text.
std::size_t skipHiddenContent(std::string_view html, std::size_t pos, std::string_view name) {
    for (std::size_t close = html.find("</", pos); close != std::string_view::npos;
         close = html.find("</", close + 2)) {
        const HtmlToken token = nextHtmlToken(html, close);
        if (token.kind == HtmlToken::Kind::Tag && token.closing && equalsIgnoringLatinCase(token.name, name))
            return token.end;
    }
    return html.size();
}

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

std::string lowerLatinName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

} // namespace

std::size_t appendVisibleText(std::string_view html, std::string& out, VisibleTextSource* source) {
    VisibleTextWriter writer(out, source);
    for (std::size_t pos = 0; pos < html.size();) {
        const HtmlToken token = nextHtmlToken(html, pos);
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
    return writer.appended();
}

std::string visibleTextToUtf8(std::string_view text, std::size_t offset, const VisibleTextSource& source) {
    std::string utf8;
    utf8.reserve(text.size() * 2);
    auto wide = source.wide.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        while (wide != source.wide.end() && wide->position < offset + i)
            ++wide;
        if (text[i] == kUnmappableCharacter && wide != source.wide.end() && wide->position == offset + i) {
            appendUtf8(wide->character, utf8);
        } else {
            utf8 += cp1251ToUtf8(text.substr(i, 1));
        }
    }
    return utf8;
}

} // namespace zelmara
