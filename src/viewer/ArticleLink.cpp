#include "zelmara/viewer/ArticleLink.h"

#include "HtmlChars.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace zelmara {
namespace {

using html::digitValue;
using html::lowerLatin;

// Drops `prefix` (lower-case Latin) from the front of `text` when it is there in any letter case.
bool dropPrefix(std::string_view& text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lowerLatin(text[i]) != prefix[i])
            return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

} // namespace

std::optional<LinkNumberPlace> articleLinkNumber(std::string_view address) {
    // The browser may hand over the address with a code-1 separator and extra data behind it.
    const std::size_t end = std::min(address.find('\x01'), address.size());
    std::string_view rest = address.substr(0, end);
    dropPrefix(rest, "about:");
    dropPrefix(rest, "blank");
    if (!dropPrefix(rest, "tree"))
        return std::nullopt;
    return LinkNumberPlace{end - rest.size(), end, readLinkNumber(rest)};
}

std::optional<std::int32_t> articleLinkIndex(std::string_view address) {
    if (const auto number = articleLinkNumber(address))
        return number->value;
    return std::nullopt;
}

std::int32_t readLinkNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The sign comes first, then the hexadecimal marker: "-$10" and "-0x10" read, "$-10" does not.
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return 0;

    // The magnitude may reach 2^31 only for a negative number.
    const std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return 0;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return 0;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace zelmara
