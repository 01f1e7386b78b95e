/*
 * Builds article pages in windows-1251 HTML. pageHeading puts the caption in upper case.
 * appendChildList writes a list of "tree<index>" links, taking the indices from subtree sizes.
 * pageFrame and pageBytes wrap a body in a fixed header and footer, and pageBytes also turns every
 * line break into CR LF. splitPlainChildList reads back a list in exactly the item form written
 * here, but only when every caption is plain text. selectionPageBodies gives the heading plus the
 * article text, and for blank text a second body with the child list.
 */
#include "zelmara/viewer/PageComposer.h"

#include "zelmara/data/Cp1251.h"

namespace zelmara {
namespace {

constexpr std::string_view kPageHeader =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>"
    "<body bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#000000\" vlink=\"#000000\" alink=\"#000000\">";
constexpr std::string_view kPageFooter = "</body></html>";
constexpr std::string_view kCrLf = "\r\n";

// A node without info reads as empty; a reference to a static string keeps the result valid after
// return.
const std::string& articleText(const ArticleNode& node) {
    static const std::string empty;
    return node.info() ? node.info()->html : empty;
}

// Counts digits without formatting, for sizing: 0 gives 1, 4096 gives 4.
int decimalDigits(int n) {
    int digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

// An item reads as <li><a href="tree7">caption</a></li><br>; splitPlainChildList parses by these
// same constants.
constexpr std::string_view kItemStart = "<li><a href=\"tree";
constexpr std::string_view kItemMiddle = "\">";
constexpr std::string_view kItemEnd = "</a></li><br>";
constexpr std::string_view kListOpen = "<ul>";
constexpr std::string_view kListClose = "</ul>";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view asWritten(const std::string& caption) {
    return caption;
}

template <typename Caption>
void appendChildList(std::string& out, const ArticleTree& tree, const ArticleNode& node, Caption caption) {
    // Indices follow from subtree sizes, so the list costs one walk to the node, not one per child.
    const int first = tree.absoluteIndex(node) + 1;

    // A list of thousands of children is hundreds of kilobytes: size it once rather than regrow it.
    std::size_t size = out.size() + kListOpen.size() + kListClose.size();
    // Each child's index is the previous one plus the previous child's subtree size: node at 5
    // with a first child of size 3 gives 6, then 9.
    int index = first;
    for (const ArticleNode* child = node.firstChild(); child; child = child->nextSibling()) {
        size += kItemStart.size() + decimalDigits(index) + kItemMiddle.size() + child->caption().size() +
                kItemEnd.size();
        index += child->subtreeSize();
    }
    out.reserve(size);

    out += kListOpen;
    index = first;
    for (const ArticleNode* child = node.firstChild(); child; child = child->nextSibling()) {
        out += kItemStart;
        out += std::to_string(index);
        out += kItemMiddle;
        out += caption(child->caption());
        out += kItemEnd;
        index += child->subtreeSize();
    }
    out += kListClose;
}

} // namespace

// Plain means no leading or trailing space, no control byte, "<" or "&", and no two spaces in a
// row.
bool isPlainHtmlText(std::string_view s) {
    if (!s.empty() && (s.front() == ' ' || s.back() == ' '))
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // A space is never last here, so the one after it exists.
        if (c < ' ' || c == '<' || c == '&' || (c == ' ' && s[i + 1] == ' '))
            return false;
    }
    return true;
}

std::optional<SplitChildList> splitPlainChildList(std::string_view body) {
    // Plain captions hold no "<", so the list's own "<ul>" is the last one.
    const std::size_t open = body.rfind(kListOpen);
    if (open == std::string_view::npos)
        return std::nullopt;
    // The items' parts are views into `body`, so `body` must outlive the result.
    SplitChildList list{body.substr(0, open), {}};
    std::string_view rest = body.substr(open + kListOpen.size());
    // The loop ends only when the remainder is exactly "</ul>"; anything after it fails the parse.
    while (rest != kListClose) {
        const std::string_view start = rest;
        if (!rest.starts_with(kItemStart))
            return std::nullopt;
        std::size_t at = kItemStart.size();
        while (at < rest.size() && isDigit(rest[at]))
            ++at;
        if (at == kItemStart.size() || rest.substr(at, kItemMiddle.size()) != kItemMiddle)
            return std::nullopt;
        // The address begins four characters before the end of kItemStart, so it reads "tree12"
        // rather than "12".
        const std::size_t addressStart = kItemStart.size() - 4; // "tree"
        const std::string_view address = rest.substr(addressStart, at - addressStart);
        rest.remove_prefix(at + kItemMiddle.size());
        const std::size_t end = rest.find('<');
        if (end == std::string_view::npos || !rest.substr(end).starts_with(kItemEnd))
            return std::nullopt;
        const std::string_view caption = rest.substr(0, end);
        if (!isPlainHtmlText(caption))
            return std::nullopt;
        rest.remove_prefix(end + kItemEnd.size());
        // The item's full text is what `rest` lost during this round.
        list.items.push_back({start.substr(0, start.size() - rest.size()), address, caption});
    }
    return list;
}

std::string pageHeading(std::string_view caption) {
    std::string heading = "<center><h4>";
    heading += upperCase1251(caption);
    heading += "</h4></center>";
    return heading;
}

std::string childList(const ArticleTree& tree, const ArticleNode& node) {
    std::string list;
    appendChildList(list, tree, node, asWritten);
    return list;
}

std::string childList(const ArticleTree& tree, const ArticleNode& node,
                      const std::function<std::string(std::string_view)>& caption) {
    std::string list;
    appendChildList(list, tree, node, caption);
    return list;
}

std::string pageFrame(std::string_view body) {
    std::string page;
    // Four extra bytes for the two CR LF pairs.
    page.reserve(kPageHeader.size() + body.size() + kPageFooter.size() + 4);
    page += kPageHeader;
    page += kCrLf;
    page += body;
    page += kCrLf;
    page += kPageFooter;
    return page;
}

std::string pageBytes(std::string_view body) {
    // The frame's own line breaks are CR LF already, so only the body needs splitting; a lone CR at its
    // end stays a line end of its own, as it would in the framed page.
    std::string bytes;
    // A sixteenth of the body is kept as room for line ends that gain a byte; six more for the
    // three CR LF pairs.
    bytes.reserve(kPageHeader.size() + body.size() + body.size() / 16 + kPageFooter.size() + 6);
    bytes += kPageHeader;
    bytes += kCrLf;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\r' && body[i] != '\n')
            continue;
        bytes.append(body, lineStart, i - lineStart);
        bytes += kCrLf;
        // A CR LF pair is one break; a lone CR or LF is each turned into CR LF: "a\nb\r\nc"
        // becomes "a\r\nb\r\nc".
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
            ++i;
        lineStart = i + 1;
    }
    bytes.append(body, lineStart);
    bytes += kCrLf;
    bytes += kPageFooter;
    bytes += kCrLf;
    return bytes;
}

std::vector<std::string> selectionPageBodies(const ArticleTree& tree, const ArticleNode* node) {
    // A null node yields no bodies at all.
    if (!node)
        return {};
    const std::string heading = pageHeading(node->caption());
    const std::string& text = articleText(*node);
    std::vector<std::string> bodies{heading + text};
    // A blank article gets a second body listing its children under the same heading.
    if (isBlank(text)) {
        std::string list = heading;
        appendChildList(list, tree, *node, asWritten);
        bodies.push_back(std::move(list));
    }
    return bodies;
}

} // namespace zelmara
