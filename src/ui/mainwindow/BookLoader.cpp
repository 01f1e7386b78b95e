/*
 * Reads the book on a thread started by std::async. takeInto waits on that future, moves both
 * trees out of it and returns the read result.
 */
#include "BookLoader.h"

#include "zelmara/data/LargeHeap.h"

#include <system_error>

BookLoader::BookLoader(const zelmara::BookFile& file) {
    // A large book's trees go to a heap grown for them at once, on huge pages.
    std::error_code unknown;
    // If the size cannot be found, the heap is left as it is and the reading still starts.
    if (const std::uintmax_t size = std::filesystem::file_size(file.forReading(), unknown); !unknown)
        zelmara::prepareHeapForBook(size);
    trees_ = std::async(std::launch::async, [file] {
        auto trees = std::make_unique<Trees>();
        trees->read = file.read(trees->first, trees->second);
        return trees;
    });
}

BookLoader::~BookLoader() {
    if (trees_.valid())
        trees_.wait();
}

zelmara::BookRead BookLoader::takeInto(zelmara::ArticleTree& first, zelmara::ArticleTree& second) {
    // get() rethrows a failed reading before either adopt, so the trees stay empty, and it leaves
    // the future invalid.
    const std::unique_ptr<Trees> trees = trees_.get();
    first.adopt(trees->first);
    second.adopt(trees->second);
    return trees->read;
}
