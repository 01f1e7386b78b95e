#pragma once

// The book's lock taken at start-up, and what the user chose when another copy of the program holds it:
// two copies saving the same file would each write over what the other saved.

#include "zelmara/data/BookLock.h"

#include <filesystem>

class UserPrompts;

struct LockedBook {
    zelmara::BookLock lock; // held unless another copy holds it or none can be made there
    bool readOnly = false;  // the user chose to look without changing anything
};

// Takes the lock of the book at `file`. When another copy holds it, asks whether to open the book
// read-only or anyway (a closed box counts as read-only); a lock taken over from a copy that is gone is
// told in a note; where no lock can be made nothing is said.
LockedBook lockBook(const std::filesystem::path& file, UserPrompts& prompts);
