/*
 * Measures and trims element nesting in one pass of nextHtmlToken per function. walk classifies
 * each token as opening, closing or neither and keeps a running depth. markupDepth and
 * flattenMarkup differ only in what their visitor does with that depth.
 */
#include "MarkupDepth.h"

#include "zelmara/viewer/HtmlScan.h"

#include <algorithm>
#include <array>

namespace {

bool isUncounted(std::string_view name) {
    static constexpr std::array<std::string_view, 30> kNames = {
        "area",  "base",   "br",    "col", "embed",    "hr",    "img",     "input", "link",     "meta",
        "param", "source", "track", "wbr", "basefont", "frame", "isindex", "p",     "li",       "dt",
        "dd",    "tr",     "td",    "th",  "option",   "thead", "tbody",   "tfoot", "colgroup", "html"};
    // Every tag of a page passes here: lower-cased once into a short buffer instead of compared name by name.
    std::array<char, 8> lower{};
    // No listed name is longer than eight bytes, so a longer name is counted without a lookup.
    if (name.size() > lower.size())
        return false;
    std::transform(name.begin(), name.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    const std::string_view key(lower.data(), name.size());
    return std::find(kNames.begin(), kNames.end(), key) != kNames.end();
}

enum class Step { None, Opens, Closes };

Step stepOf(std::string_view html, const zelmara::HtmlToken& token) {
    // Listed names are ignored both opening and closing, so </p> never lowers the depth.
    if (token.kind != zelmara::HtmlToken::Kind::Tag || token.name.empty() || isUncounted(token.name))
        return Step::None;
    if (token.closing)
        return Step::Closes;
    const std::string_view whole = html.substr(token.begin, token.end - token.begin);
    // A tag written as "<x/>" closes itself and adds no depth.
    if (whole.size() >= 2 && whole.substr(whole.size() - 2) == "/>")
        return Step::None;
    return Step::Opens;
}

// Calls `visit(token, depthBefore, step)` for every token; a closing tag without an open element
// leaves the depth at zero, as a browser ignores it.
template <typename Visit> void walk(std::string_view html, Visit&& visit) {
    std::size_t depth = 0;
    for (std::size_t pos = 0; pos < html.size();) {
        const zelmara::HtmlToken token = zelmara::nextHtmlToken(html, pos);
        const Step step = stepOf(html, token);
        visit(token, depth, step);
        if (step == Step::Opens)
            ++depth;
        else if (step == Step::Closes && depth > 0)
            --depth;
        // Always advances at least one byte, even if a token ends where it began.
        pos = std::max(token.end, pos + 1);
    }
}

} // namespace

std::size_t markupDepth(std::string_view html) {
    std::size_t deepest = 0;
    walk(html, [&](const zelmara::HtmlToken&, std::size_t depth, Step step) {
        if (step == Step::Opens)
            deepest = std::max(deepest, depth + 1);
    });
    return deepest;
}

std::string flattenMarkup(std::string_view html, std::size_t keptDepth) {
    std::string flat;
    flat.reserve(html.size());
    walk(html, [&](const zelmara::HtmlToken& token, std::size_t depth, Step step) {
        const bool tooDeep =
            (step == Step::Opens && depth >= keptDepth) || (step == Step::Closes && depth > keptDepth);
        if (!tooDeep)
            flat.append(html.substr(token.begin, token.end - token.begin));
    });
    return flat;
}
