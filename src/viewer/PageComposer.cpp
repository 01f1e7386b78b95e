#include "zelmara/viewer/PageComposer.h"

#include "zelmara/data/Cp1251.h"

namespace zelmara {
namespace {

constexpr std::string_view kPageHeader =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>"
    "<body bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#000000\" vlink=\"#000000\" alink=\"#000000\">";
constexpr std::string_view kPageFooter = "</body></html>";
constexpr std::string_view kCrLf = "\r\n";

const std::string& articleText(const ArticleNode& node) {
    static const std::string empty;
    return node.info() ? node.info()->ArticleText : empty;
}

} // namespace

std::string pageHeading(std::string_view caption) {
    std::string heading = "<center><h4>";
    heading += upperCase1251(caption);
    heading += "</h4></center>";
    return heading;
}

std::string childList(const ArticleTree& tree, const ArticleNode& node) {
    std::string list = "<ul>";
    // Indices follow from subtree sizes, so the list costs one walk to the node, not one per child.
    int index = tree.absoluteIndex(node) + 1;
    for (const ArticleNode* child = node.firstChild(); child; child = child->nextSibling()) {
        list += "<li><a href=\"tree";
        list += std::to_string(index);
        list += "\">";
        list += child->caption();
        list += "</a></li><br>";
        index += child->subtreeSize();
    }
    list += "</ul>";
    return list;
}

std::string pageFrame(std::string_view body) {
    std::string page;
    page.reserve(kPageHeader.size() + body.size() + kPageFooter.size() + 4);
    page += kPageHeader;
    page += kCrLf;
    page += body;
    page += kCrLf;
    page += kPageFooter;
    return page;
}

std::string pageBytes(std::string_view body) {
    const std::string page = pageFrame(body);
    std::string bytes;
    bytes.reserve(page.size() + 2);
    for (std::size_t i = 0; i < page.size(); ++i) {
        const char c = page[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < page.size() && page[i + 1] == '\n')
                ++i;
            bytes += kCrLf;
        } else {
            bytes += c;
        }
    }
    // The page never ends in a line break, so its last line still needs one.
    bytes += kCrLf;
    return bytes;
}

std::vector<std::string> selectionPageBodies(const ArticleTree& tree, const ArticleNode* node) {
    if (!node)
        return {};
    const std::string heading = pageHeading(node->caption());
    const std::string& text = articleText(*node);
    std::vector<std::string> bodies{heading + text};
    if (isBlank(text))
        bodies.push_back(heading + childList(tree, *node));
    return bodies;
}

} // namespace zelmara
