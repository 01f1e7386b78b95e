/*
 * Turns an article caption, a fragment of HTML, into what the site shows: siteCaptionHtml keeps a
 * few formatting elements and a font's colour, face and size, while siteCaptionText keeps only the
 * text. Both are one pass of captionHtml over nextHtmlToken's tokens, with OpenElements tracking
 * the elements so that text in hidden content is dropped. Formatting that is written out is
 * stacked, so a closing tag also closes what opened inside it, stray closing tags vanish, and
 * whatever is still open is closed at the end.
 */
#include "zelmara/viewer/SiteCaption.h"

#include "HtmlChars.h"
#include "zelmara/viewer/HtmlScan.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zelmara {
namespace {

using html::isSpace;

// Any other element loses its tags but keeps its text, unless that text is hidden content.
constexpr std::array<std::string_view, 15> kFormatting = {
    "b", "big", "br", "code", "em", "font", "i", "s", "small", "strike", "strong", "sub", "sup", "tt", "u"};
constexpr std::array<std::string_view, 3> kFontAttributes = {"color", "face", "size"};

bool keeps(std::string_view name) {
    return std::find(kFormatting.begin(), kFormatting.end(), name) != kFormatting.end();
}

// Text or an attribute value with its character references as they are, and nothing that could end
// either.
void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

// The font's own attributes of a tag's source ("<font color=red onclick=...>"), rewritten quoted.
void appendFontAttributes(std::string& out, std::string_view tag) {
    // Attributes begin at the first space, slash or '>' after the name; a tag with none of these
    // writes nothing.
    std::size_t pos = tag.find_first_of(" \t\r\n\f\xA0/>");
    while (pos < tag.size()) {
        while (pos < tag.size() && (isSpace(tag[pos]) || tag[pos] == '/'))
            ++pos;
        const std::size_t keyStart = pos;
        while (pos < tag.size() && !isSpace(tag[pos]) && tag[pos] != '=' && tag[pos] != '>' &&
               tag[pos] != '/')
            ++pos;
        const std::string key = lowerLatinName(tag.substr(keyStart, pos - keyStart));
        // An empty key means the scan reached '>', the end of the tag, or a stray '=', and it ends
        // the scan.
        if (key.empty())
            return;
        while (pos < tag.size() && isSpace(tag[pos]))
            ++pos;
        // An attribute without '=' has no value and is passed over.
        if (pos >= tag.size() || tag[pos] != '=')
            continue;
        ++pos;
        while (pos < tag.size() && isSpace(tag[pos]))
            ++pos;
        std::string_view value;
        if (pos < tag.size() && (tag[pos] == '"' || tag[pos] == '\'')) {
            // An unclosed quote takes the rest of the tag as the value and ends the loop.
            const std::size_t close = tag.find(tag[pos], pos + 1);
            const std::size_t end = close == std::string_view::npos ? tag.size() : close;
            value = tag.substr(pos + 1, end - pos - 1);
            pos = end + 1;
        } else {
            const std::size_t start = pos;
            while (pos < tag.size() && !isSpace(tag[pos]) && tag[pos] != '>')
                ++pos;
            value = tag.substr(start, pos - start);
        }
        // Example: <font color=red onclick=x> writes ' color="red"'; onclick is read past but not
        // written.
        if (std::find(kFontAttributes.begin(), kFontAttributes.end(), key) == kFontAttributes.end())
            continue;
        out += ' ';
        out += key;
        out += "=\"";
        appendEscaped(out, value);
        out += '"';
    }
}

std::string captionHtml(std::string_view caption, bool formatting) {
    std::string out;
    OpenElements open;
    std::vector<std::string> kept; // formatting elements opened and not yet closed
    for (std::size_t pos = 0; pos < caption.size();) {
        const HtmlToken token = nextHtmlToken(caption, pos);
        pos = token.end;
        const std::string_view source = caption.substr(token.begin, token.end - token.begin);
        if (token.kind == HtmlToken::Kind::Text) {
            if (!open.inHiddenContent())
                appendEscaped(out, source);
            continue;
        }
        if (token.kind == HtmlToken::Kind::Comment)
            continue;
        const std::string name = lowerLatinName(token.name);
        const bool selfClosing = source.size() >= 2 && source[source.size() - 2] == '/';
        if (token.closing) {
            open.close(name);
            const auto at = std::find(kept.rbegin(), kept.rend(), name);
            // A closing tag with no kept opening, such as a stray </b>, writes nothing.
            if (!formatting || at == kept.rend())
                continue;
            // Closing an element closes those opened inside it too, as the reader does.
            for (auto i = kept.rbegin(); i != std::next(at); ++i)
                out += "</" + *i + ">";
            // Example: with b, i, u kept, </i> writes </u></i> and leaves only b.
            kept.erase(std::prev(at.base()), kept.end());
            continue;
        }
        // Each element that is not self-closing is opened, written or not, so hidden content is
        // tracked throughout.
        if (!selfClosing)
            open.open(name);
        if (!formatting || !keeps(name) || open.inHiddenContent() || (selfClosing && name != "br"))
            continue;
        out += '<';
        out += name;
        if (name == "font")
            appendFontAttributes(out, source);
        out += '>';
        // br has no closing tag, so it is never stacked.
        if (name != "br")
            kept.push_back(name);
    }
    for (auto i = kept.rbegin(); i != kept.rend(); ++i)
        out += "</" + *i + ">";
    return out;
}

} // namespace

std::string siteCaptionHtml(std::string_view caption) {
    return captionHtml(caption, true);
}

std::string siteCaptionText(std::string_view caption) {
    return captionHtml(caption, false);
}

} // namespace zelmara
