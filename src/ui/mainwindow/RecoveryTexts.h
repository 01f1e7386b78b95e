#pragma once

// Words shared by the messages about recovery journals found at start-up.

#include "zelmara/data/JournalRecovery.h"

#include <QString>

#include "common/PathText.h"
#include <cstdint>

#include <filesystem>

class UserPrompts;

// "dd.MM.yyyy HH:mm", local time.
QString timeText(std::int64_t secondsSinceEpoch);
// What a journal holds, for a sentence: "3 изменения от 14.12.2026 10:05" or "... с ... по ...".
QString contentsText(const zelmara::FoundJournal& found);

// Renames a journal that is not applied aside and tells the user `notice` with its new name as %1.
// When it cannot be, says so: it stays where it is and is offered again at the next start, and this
// run's journal never writes over it.
void keepAsideAndTell(UserPrompts& prompts, const zelmara::FoundJournal& found, const QString& notice);
