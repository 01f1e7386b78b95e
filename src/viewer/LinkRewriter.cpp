/*
 * Rewrites the href values of opening "a" tags whose address reads as an article link, leaving the
 * rest of the HTML byte for byte. Tokens are read tag by tag. An href holding "&" is decoded
 * first. articleLinkIndex then gives the index. An index inside the node count is replaced by
 * target(index), and any other index is kept as written and added to `broken`.
 */
#include "zelmara/viewer/LinkRewriter.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/viewer/ArticleLink.h"
#include "zelmara/viewer/HtmlScan.h"

namespace zelmara {
namespace {

// The attribute value as the browser reads it; characters the code page lacks cannot be part of an
// article link, so they are left as "?".
std::string decodedValue(std::string_view value) {
    std::string decoded;
    decoded.reserve(value.size());
    for (std::size_t i = 0; i < value.size();) {
        if (value[i] == '&') {
            if (const auto reference = readCharacterReference(value, i)) {
                const char32_t c = reference->character;
                // Code points below 0x80 are the same byte in the code page, so only higher ones
                // go through unicodeToCp1251.
                decoded += c < 0x80 ? static_cast<char>(c) : unicodeToCp1251(c).value_or('?');
                i += reference->length;
                continue;
            }
        }
        decoded += value[i++];
    }
    return decoded;
}

} // namespace

std::string rewriteArticleLinks(std::string_view html, int nodeCount,
                                const std::function<std::string(int)>& target,
                                std::vector<std::string>& broken) {
    std::string out;
    out.reserve(html.size() + html.size() / 8);
    // Offset in `html` up to which text is already in `out`; each replacement appends the gap
    // before it, then the new address.
    std::size_t copied = 0;
    for (std::size_t pos = html.find('<'); pos != std::string_view::npos && pos < html.size();) {
        const HtmlToken token = nextHtmlToken(html, pos);
        pos = html.find('<', token.end);
        if (token.kind != HtmlToken::Kind::Tag || token.closing || !equalsIgnoringLatinCase(token.name, "a"))
            continue;
        const std::string_view tag = html.substr(token.begin, token.end - token.begin);
        const auto value = findAttribute(tag, "href");
        if (!value)
            continue;
        const std::string_view written = tag.substr(value->begin, value->end - value->begin);
        const auto index = articleLinkIndex(
            written.find('&') == std::string_view::npos ? std::string(written) : decodedValue(written));
        if (!index)
            continue;
        // An out-of-range index leaves the link untouched and records its address as written,
        // undecoded.
        if (*index < 0 || *index >= nodeCount) {
            broken.emplace_back(written);
            continue;
        }
        // E.g. token.begin 100, value->begin 9, copied 0: appends 109 bytes, up to the address
        // start, then copied becomes 100 + value->end.
        out.append(html, copied, token.begin + value->begin - copied);
        out += target(*index);
        copied = token.begin + value->end;
    }
    // Text after the last replaced address; with no replacement `out` is a copy of `html`.
    out.append(html, copied);
    return out;
}

} // namespace zelmara
