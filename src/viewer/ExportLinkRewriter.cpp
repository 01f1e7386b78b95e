/*
 * Points each article link in a page's HTML at an address chosen by `target`, working from the
 * link positions that findArticleLinks reports. A link whose number lies outside [0, nodeCount)
 * keeps its address as written, and that address is added to `broken`.
 */
#include "zelmara/viewer/ExportLinkRewriter.h"

#include "zelmara/viewer/LinkScanner.h"

namespace zelmara {

std::string pointArticleLinksAtPages(std::string_view html, int nodeCount,
                                     const std::function<std::string(int)>& target,
                                     std::vector<std::string>& broken) {
    // The links the program follows, found as its browser reads the page.
    const std::vector<ArticleLinkAt> links = findArticleLinks(html);
    std::string out;
    out.reserve(html.size() + links.size() * 8);
    std::size_t copied = 0;
    for (const ArticleLinkAt& link : links) {
        // With nodeCount 5, numbers 5 and -1 are broken; copied is left where it is, so their text
        // is copied along with the next stretch.
        if (link.number < 0 || link.number >= nodeCount) {
            broken.emplace_back(html.substr(link.addressBegin, link.addressEnd - link.addressBegin));
            continue;
        }
        out.append(html, copied, link.addressBegin - copied);
        out += target(link.number);
        copied = link.addressEnd;
    }
    // Copies the text after the last replaced address.
    out.append(html, copied);
    return out;
}

} // namespace zelmara
