#pragma once

// The data file read on a thread of its own, started before the main window exists, so the splash
// window's pause passes while the book is read. Nothing on screen changes: the window takes the
// trees when it would otherwise have read them itself.

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/BookFile.h"

#include <future>
#include <memory>

class BookLoader {
public:
    // Readies the heap for the book in `file` (zelmara::prepareHeapForBook) and starts reading it.
    explicit BookLoader(const zelmara::BookFile& file);
    // Waits for a reading that was never taken.
    ~BookLoader();
    BookLoader(const BookLoader&) = delete;
    BookLoader& operator=(const BookLoader&) = delete;

    // Waits until the book has been read and hands its nodes to the two empty trees; throws what the
    // reading threw (zelmara::Error when the file cannot be read), leaving the trees empty. Once only.
    zelmara::BookRead takeInto(zelmara::ArticleTree& first, zelmara::ArticleTree& second);

private:
    struct Trees {
        zelmara::ArticleTree first;
        zelmara::ArticleTree second;
        zelmara::BookRead read;
    };

    std::future<std::unique_ptr<Trees>> trees_;
};
