#pragma once

// At start-up, before the first article is shown: what a journal left by an earlier run becomes. Offered
// back when it belongs to the data file as it is ("Да" makes its edits again and leaves the book
// unsaved); set aside under a name the user is told when it is not applied; removed when it holds
// nothing. Recording stops when the journal must not be written over.

class EditedBook;
class UserPrompts;

void offerRecovery(EditedBook& book, UserPrompts& prompts);
