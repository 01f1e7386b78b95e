// Reads arbitrary bytes as a data file, writes the trees and reads them back.
// Besides crashes and hangs it checks what must hold on any input: the trees' derived numbers agree
// with a plain walk, and a book whose captions hold none of the format's tags survives a write and
// a re-read unchanged, down to the bytes of a second write.

#include "TreeChecks.h"
#include "zelmara/data/DataFileReader.h"
#include "zelmara/data/DataFileWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace zelmara;
using namespace zelmara::fuzz;

namespace {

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
