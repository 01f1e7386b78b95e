// check FILE: sizes of both trees, their article links, and everything the reader passes over without
// a word or a link that leads nowhere.

#include "Book.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/viewer/LinkContext.h"
#include "zelmara/viewer/LinkIndex.h"
#include "zelmara/viewer/LinkScanner.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <unordered_set>

namespace zelmara::dat {
namespace {

// Tag texts that, inside a caption, are written unescaped and mislead the reader at the next start.
constexpr std::array<std::string_view, 10> kTagTexts = {"<Item>", "</Item>", "<Caption>",  "</Caption>",
                                                        "<Text>", "</Text>", "<Morlenka>", "</Morlenka>",
                                                        "<Dorv>", "</Dorv>"};
// Texts holding these come back from a save and a reload with "<" or ">" in their place.
constexpr std::array<std::string_view, 2> kUnstableEscapes = {"&lt;", "&gt;"};

// Checks one tree and prints its report. run walks the tree once, collecting each node's findings
// in nodeFindings_ and then those of links that point outside the tree, so the summary line can
// come first. Report-level findings follow it, then the node findings, each line counted by
// finding().
class TreeChecker {
public:
    // The names are kept as views, so the strings passed in must outlive the checker. The report's
    // item lists become sets for lookups by the walk's index.
    TreeChecker(std::string_view treeName, std::string_view sectionName, ArticleTree& tree,
                const SectionReport& report)
        : treeName_(treeName), sectionName_(sectionName), tree_(tree), report_(report),
          captionFromLater_(report.captionFromLaterItem.begin(), report.captionFromLaterItem.end()),
          textFromLater_(report.textFromLaterItem.begin(), report.textFromLaterItem.end()) {}

    // Prints the tree's summary and its findings; returns how many findings there were.
    int run() {
        int count = 0;
        int depth = 0;
        forEachNode(tree_, [&](const ArticleNode& node, int index, int level) {
            ++count;
            // Levels start at 0, so a lone root gives depth 1 and an empty tree gives depth 0.
            depth = std::max(depth, level + 1);
            checkNode(node, index);
        });
        // Links in articles that name no node of this tree are added after the node findings and
        // described through the article that holds them.
        LinkIndex links(tree_);
        const std::size_t linkCount = links.linkCount();
        for (const LinkOutsideTree& link : links.linksOutsideTree())
            nodeFindings_.push_back(describeLinkOutside(link));
        std::cout << treeName_ << " tree (<" << sectionName_ << ">): " << count
                  << (count == 1 ? " node" : " nodes") << ", depth " << depth << ", " << linkCount
                  << (linkCount == 1 ? " article link" : " article links") << '\n';

        if (!report_.found)
            finding() << "section <" << sectionName_ << "> ... </" << sectionName_ << "> not found\n";
        if (report_.skippedNegativeLevel > 0)
            finding()
                << report_.skippedNegativeLevel
                << " item(s) skipped: more </Item> than <Item> tags before them put their level below 0\n";
        for (const std::string& line : nodeFindings_)
            finding() << line;
        // Counts printed finding lines, report-level ones included.
        return findings_;
    }

private:
    void checkNode(const ArticleNode& node, int index) {
        if (captionFromLater_.contains(index))
            nodeFindings_.push_back(describe(node, index) +
                                    "has no caption tags of its own; its caption came from a later item\n");
        if (textFromLater_.contains(index))
            nodeFindings_.push_back(describe(node, index) +
                                    "has no text tags of its own; its text came from a later item\n");
        // One finding per tag text found: a caption "<Item>x</Item>" yields two, since "</Item>"
        // does not contain "<Item>".
        for (const std::string_view tag : kTagTexts) {
            if (node.caption().find(tag) != std::string::npos)
                nodeFindings_.push_back(describe(node, index) + "caption holds the tag text \"" +
                                        std::string(tag) + "\", which misleads the reader once saved\n");
        }
        // Each of "&lt;" and "&gt;" found adds one finding; the escape's second character picks
        // which bracket to name.
        for (const std::string_view escape : kUnstableEscapes) {
            if (articleTextOf(node).find(escape) != std::string::npos)
                nodeFindings_.push_back(describe(node, index) + "text holds \"" + std::string(escape) +
                                        "\", which a save and reload turn into \"" +
                                        (escape[1] == 'l' ? "<" : ">") + "\"\n");
        }
    }

    // The link by its address as written and the text it shows.
    std::string describeLinkOutside(const LinkOutsideTree& link) const {
        const std::string& text = articleTextOf(*link.article);
        std::string address;
        // Finds the link whose number starts where the outside link's number does and takes its
        // address as written; the address stays empty if none matches. Both texts are converted
        // from cp1251 for printing.
        for (const ArticleLinkAt& at : findArticleLinks(text)) {
            if (at.numberBegin == link.numberAt)
                address = text.substr(at.addressBegin, at.addressEnd - at.addressBegin);
        }
        return describe(*link.article, tree_.absoluteIndex(*link.article)) + "link \"" +
               cp1251ToUtf8(address) + "\" (\"" + cp1251ToUtf8(linkSnippet(text, link.numberAt).link) +
               "\") names no node of the tree\n";
    }

    // Prefix shared by every node finding, with the caption converted to UTF-8.
    std::string describe(const ArticleNode& node, int index) const {
        return "node " + std::to_string(index) + " \"" + cp1251ToUtf8(node.caption()) + "\": ";
    }

    // Each call counts one finding, so each call must start exactly one printed line.
    std::ostream& finding() {
        ++findings_;
        return std::cout << "  " << treeName_ << " tree: ";
    }

    std::string_view treeName_;
    std::string_view sectionName_;
    ArticleTree& tree_;
    const SectionReport& report_;
    std::unordered_set<int> captionFromLater_;
    std::unordered_set<int> textFromLater_;
    std::vector<std::string> nodeFindings_;
    int findings_ = 0;
};

} // namespace

// Returns 0 when both trees are clean and 1 otherwise; wrong arguments throw UsageError instead.
int runCheck(const Arguments& args) {
    if (args.size() != 1)
        throw UsageError("check takes one argument: the data file");
    // The book is local here and its trees are freed on return, unlike the one from bookForOneRun.
    Book book;
    loadBookFile(args[0], book);
    const int findings = TreeChecker("first", kFirstSection, book.first, book.report.first).run() +
                         TreeChecker("second", kSecondSection, book.second, book.report.second).run();
    if (findings == 0) {
        std::cout << "No irregularities found.\n";
        return 0;
    }
    // One finding prints "1 irregularity found.", and three print "3 irregularities found."
    std::cout << findings << " irregularit" << (findings == 1 ? "y" : "ies") << " found.\n";
    return 1;
}

} // namespace zelmara::dat
