#include "zelmara/viewer/SitePages.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/viewer/ExportLinkRewriter.h"
#include "zelmara/viewer/PageComposer.h"
#include "zelmara/viewer/SiteCaption.h"

namespace zelmara {
namespace {

constexpr std::string_view kDeclaredCharset = "charset=windows-1251";
constexpr std::string_view kUtf8Charset = "charset=utf-8";
constexpr std::string_view kHeadEnd = "</head>";
// The colours of the program's pages, for the pages of the site's own.
constexpr std::string_view kPageStart =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><title>";
constexpr std::string_view kBodyStart =
    "</title></head><body bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#000000\" vlink=\"#000000\" "
    "alink=\"#000000\">\r\n";
constexpr std::string_view kPageEnd = "\r\n</body></html>\r\n";

} // namespace

std::string sitePageName(int index) {
    return std::to_string(index) + ".html";
}

std::string siteArticlePage(const ArticleTree& tree, const ArticleNode& node, const SitePlace& place,
                            std::vector<std::string>& broken) {
    // Above the page as the program shows it, the way back: the tree's contents and the parent.
    std::string body = "<p><a href=\"index.html\">" + utf8ToCp1251(place.treeTitle).bytes + "</a>";
    if (place.parentIndex >= 0 && node.parent()) {
        body += " / <a href=\"" + sitePageName(place.parentIndex) + "\">" +
                siteCaptionHtml(node.parent()->caption()) + "</a>";
    }
    body += "</p>";
    // As the program composes it, with the captions the site shows.
    std::string shown = pageHeading(siteCaptionHtml(node.caption()));
    const std::string& text = node.info() ? node.info()->html : std::string();
    shown += isBlank(text) ? childList(tree, node, siteCaptionHtml) : text;
    body += pointArticleLinksAtPages(shown, tree.count(), sitePageName, broken);
    std::string page = cp1251ToUtf8(pageFrame(body));
    // The frame comes first, so its declaration and the end of its head are the first ones.
    page.replace(page.find(kDeclaredCharset), kDeclaredCharset.size(), kUtf8Charset);
    page.insert(page.find(kHeadEnd), "<title>" + cp1251ToUtf8(siteCaptionText(node.caption())) + "</title>");
    return page;
}

std::string siteContentsPage(const ArticleTree& tree, std::string_view title) {
    std::string page(kPageStart);
    page += title;
    page += kBodyStart;
    page += "<h4>";
    page += title;
    page += "</h4>\r\n";
    // Walked without recursion, so any depth is safe.
    std::string list = "<ul>";
    int index = 0;
    for (const ArticleNode* node = tree.firstRoot(); node;) {
        list += "<li><a href=\"" + sitePageName(index++) + "\">";
        list += siteCaptionHtml(node->caption());
        list += "</a>";
        if (node->firstChild()) {
            list += "<ul>\r\n";
            node = node->firstChild();
            continue;
        }
        list += "</li>\r\n";
        while (node && !node->nextSibling()) {
            node = node->parent();
            if (node)
                list += "</ul></li>\r\n";
        }
        if (node)
            node = node->nextSibling();
    }
    list += "</ul>";
    page += cp1251ToUtf8(list);
    page += kPageEnd;
    return page;
}

std::string siteFrontPage(std::string_view title,
                          const std::vector<std::pair<std::string, std::string>>& trees) {
    std::string page(kPageStart);
    page += title;
    page += kBodyStart;
    page += "<ul>";
    for (const auto& [title, folder] : trees)
        page += "<li><a href=\"" + folder + "/index.html\">" + title + "</a></li>\r\n";
    page += "</ul>";
    page += kPageEnd;
    return page;
}

} // namespace zelmara
