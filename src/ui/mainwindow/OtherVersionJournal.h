#pragma once

// A recovery journal written for another version of the data file than the one read: the user is told
// what it holds, and may apply it only when every change lands on the very nodes it was made on, as a
// replay on copies of the book shows first. It is kept aside under a name the user is told whatever
// becomes of it.

namespace zelmara {
struct FoundJournal;
} // namespace zelmara

class EditedBook;
class UserPrompts;

void offerOtherVersion(EditedBook& book, UserPrompts& prompts, const zelmara::FoundJournal& found);
