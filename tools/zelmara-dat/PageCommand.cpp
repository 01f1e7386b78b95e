// page FILE first|second INDEX: the page a selection of that node leaves in the browser.

#include "Book.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/viewer/PageComposer.h"

#include <charconv>
#include <iostream>

namespace zelmara::dat {
namespace {

// from_chars accepts a leading minus sign, so "-3" parses here and is caught by the range check in
// runPage. Empty text, "+3", trailing characters such as "12a", or a value beyond int all throw
// UsageError.
int parseIndex(std::string_view text) {
    int index = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw UsageError("the node index \"" + std::string(text) + "\" is not a whole number");
    return index;
}

} // namespace

int runPage(const Arguments& args) {
    if (args.size() != 3)
        throw UsageError("page takes three arguments: the data file, first or second, and a node index");
    if (args[1] != "first" && args[1] != "second")
        throw UsageError("the tree must be \"first\" or \"second\", not \"" + std::string(args[1]) + "\"");
    const int index = parseIndex(args[2]);

    Book book;
    loadBookFile(args[0], book);
    const ArticleTree& tree = args[1] == "first" ? book.first : book.second;
    // An index past the chosen tree is not a usage mistake, so it takes exit code 2 directly and
    // reports the tree's node count. For example, index 40 on a tree of 40 nodes fails.
    if (index < 0 || index >= tree.count()) {
        std::cerr << "zelmara-dat: node index " << index << " is out of range: the " << args[1]
                  << " tree has " << tree.count() << " nodes\n";
        return 2;
    }
    // Of the bodies that selecting the node produces, only the last is printed: the one left
    // shown. It is wrapped in the page frame and converted from windows-1251 to UTF-8.
    const std::vector<std::string> bodies = selectionPageBodies(tree, &tree.nodeAt(index));
    std::cout << cp1251ToUtf8(pageFrame(bodies.back()));
    return 0;
}

} // namespace zelmara::dat
