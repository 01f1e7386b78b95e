#include "Book.h"

#include "zelmara/data/Error.h"
#include "zelmara/data/LargeHeap.h"

#include <system_error>

namespace zelmara::dat {

void loadBookFile(const std::filesystem::path& path, Book& book, const ReadingProgress* progress) {
    std::error_code ec;
    // The reader would take a missing file for an empty book; here it is a mistake worth naming.
    if (!std::filesystem::exists(path, ec))
        throw Error("File \"" + path.string() + "\" does not exist");
    if (std::filesystem::is_directory(path, ec))
        throw Error("\"" + path.string() + "\" is a folder, not a data file");
    readBookFile(path, book.first, book.second, &book.report, progress);
}

Book& bookForOneRun() {
    static Book* const book = new Book;
    return *book;
}

Book& loadBookForOneRun(const std::filesystem::path& path, const ReadingProgress* progress) {
    std::error_code ec;
    if (const std::uintmax_t size = std::filesystem::file_size(path, ec); !ec)
        prepareHeapForBook(size);
    Book& book = bookForOneRun();
    loadBookFile(path, book, progress);
    return book;
}

void forEachNode(const ArticleTree& tree,
                 const std::function<void(const ArticleNode& node, int index, int level)>& visit) {
    // One entry per open level: the next node to visit there, null once that run of siblings is done.
    std::vector<const ArticleNode*> pending{tree.firstRoot()};
    int index = 0;
    while (!pending.empty()) {
        const ArticleNode* node = pending.back();
        if (!node) {
            pending.pop_back();
            continue;
        }
        pending.back() = node->nextSibling();
        visit(*node, index++, static_cast<int>(pending.size()) - 1);
        pending.push_back(node->firstChild());
    }
}

const std::string& articleTextOf(const ArticleNode& node) {
    static const std::string empty;
    return node.info() ? node.info()->html : empty;
}

} // namespace zelmara::dat
