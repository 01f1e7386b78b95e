#pragma once

// What the window works on: both subjects' trees and what is known about their data file.

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/BookFile.h"

struct Book {
    // Where the book is read from and saved to.
    zelmara::BookFile file = zelmara::BookFile::inFolder({});
    zelmara::ArticleTree first;  // "Морленка", the first subject tab
    zelmara::ArticleTree second; // "Дорв", the second subject tab
    // The trees or the articles differ from the data file: set by every commit of an edited article and
    // every change of a tree, also one that ends where it began; cleared only by a successful save.
    bool unsavedChanges = false;
    // The data file exists but could not be read; saving over it would destroy the articles.
    bool fileUnreadable = false;
};
