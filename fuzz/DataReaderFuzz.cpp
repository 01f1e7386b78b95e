// Reads arbitrary bytes as a data file, writes the trees and reads them back.
// Besides crashes and hangs it checks what must hold on any input: the trees' derived numbers agree
// with a plain walk, and a book whose captions hold none of the format's tags survives a write and
// a re-read unchanged, down to the bytes of a second write.

#include "zelmara/data/DataFileReader.h"
#include "zelmara/data/DataFileWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace zelmara;

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Nodes in pre-order by a plain walk, against which the tree's own numbering is checked.
std::vector<const ArticleNode*> walk(const ArticleTree& tree) {
    std::vector<const ArticleNode*> order;
    for (const ArticleNode* n = tree.firstRoot(); n;) {
        order.push_back(n);
        if (n->hasChildren()) {
            n = n->firstChild();
            continue;
        }
        while (n && !n->nextSibling())
            n = n->parent();
        if (n)
            n = n->nextSibling();
    }
    return order;
}

void checkTree(const ArticleTree& tree, const std::vector<const ArticleNode*>& order) {
    check(static_cast<int>(order.size()) == tree.count());
    // Index lookups cost up to the number of siblings before, so a sample keeps flat trees fast.
    const std::size_t step = order.size() / 64 + 1;
    for (std::size_t i = 0; i < order.size(); i += step) {
        check(tree.absoluteIndex(*order[i]) == static_cast<int>(i));
        check(&tree.nodeAt(static_cast<int>(i)) == order[i]);
    }
    if (!order.empty())
        check(&tree.nodeAt(tree.count() - 1) == order.back());
    for (const ArticleNode* n : order)
        check(n->info() != nullptr);
}

void checkReport(const SectionReport& report, const ArticleTree& tree) {
    for (const std::vector<int>* list : {&report.captionFromLaterItem, &report.textFromLaterItem}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            check((*list)[i] >= 0 && (*list)[i] < tree.count());
            check(i == 0 || (*list)[i - 1] < (*list)[i]);
        }
    }
    check(report.found || tree.count() == 0);
}

bool captionsAreSafe(const std::vector<const ArticleNode*>& order) {
    static constexpr std::string_view kTags[] = {"<Item>", "</Item>", "<Caption>",  "</Caption>",
                                                 "<Text>", "</Text>", "<Morlenka>", "</Morlenka>",
                                                 "<Dorv>", "</Dorv>"};
    for (const ArticleNode* n : order)
        for (std::string_view tag : kTags)
            if (n->caption().find(tag) != std::string::npos)
                return false;
    return true;
}

bool sameTrees(const std::vector<const ArticleNode*>& a, const std::vector<const ArticleNode*>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const ArticleNode& x = *a[i];
        const ArticleNode& y = *b[i];
        if (x.childCount() != y.childCount() || x.caption() != y.caption() ||
            x.info()->html != y.info()->html)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ArticleTree first, second;
    BookReport report;
    loadBook(std::string(reinterpret_cast<const char*>(data), size), first, second, &report);
    const auto firstOrder = walk(first);
    const auto secondOrder = walk(second);
    checkTree(first, firstOrder);
    checkTree(second, secondOrder);
    checkReport(report.first, first);
    checkReport(report.second, second);

    const std::string written = bookBytes(first, second);
    ArticleTree first2, second2;
    loadBook(written, first2, second2);
    const auto firstOrder2 = walk(first2);
    const auto secondOrder2 = walk(second2);
    checkTree(first2, firstOrder2);
    checkTree(second2, secondOrder2);
    if (captionsAreSafe(firstOrder) && captionsAreSafe(secondOrder)) {
        check(sameTrees(firstOrder, firstOrder2));
        check(sameTrees(secondOrder, secondOrder2));
        check(bookBytes(first2, second2) == written);
    }
    return 0;
}
