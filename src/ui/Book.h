#pragma once

// What the window works on: both subjects' trees and what is known about their data file.

#include "zelmara/data/ArticleTree.h"

#include <filesystem>

struct Book {
    std::filesystem::path folder; // where the data file is read from and written to
    zelmara::ArticleTree first;   // "Морленка", shown in TreeView1
    zelmara::ArticleTree second;  // "Дорв", shown in TreeView2
    bool DataChanged = false;
    // The data file exists but could not be read; saving over it would destroy the articles.
    bool fileUnreadable = false;
};
