/*
 * Loads the book on its own thread through std::async. takeInto waits for it, rethrows any failure
 * from load, and hands both trees over.
 */
#include "BookReading.h"

BookReading::BookReading(const zelmara::BookFile& file) {
    trees_ = std::async(std::launch::async, [file] {
        auto trees = std::make_unique<Trees>();
        file.load(trees->first, trees->second);
        return trees;
    });
}

BookReading::~BookReading() {
    if (trees_.valid())
        trees_.wait();
}

void BookReading::takeInto(zelmara::ArticleTree& first, zelmara::ArticleTree& second) {
    const std::unique_ptr<Trees> trees = trees_.get();
    first.adopt(trees->first);
    second.adopt(trees->second);
}
