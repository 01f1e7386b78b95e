#pragma once

// At start-up: the journal a crashed session left beside the data file, whether it may be applied to
// the file as it is now, applying it to the trees just read, and setting it aside when it is not
// applied.

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/JournalFormat.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace zelmara {

struct FoundJournal {
    enum class State {
        None,         // no journal
        InUse,        // a running copy of the program keeps it
        Unreadable,   // not a journal of this program, or cut short in its header
        OtherVersion, // written against another version of the data file: never applied
        Recoverable,
    };
    State state = State::None;
    std::filesystem::path path;
    JournalHeader header;
    std::vector<JournalEntry> entries; // the whole entries, in order
    std::vector<std::uint64_t> ends;   // the offset just past each entry
    bool damagedEnd = false;           // something follows the last whole entry (a crash in mid-write)
    std::int64_t lastChange = 0;       // seconds since the epoch: the last whole entry, else the start

    // Not one change in it, and nothing damaged: a crash before the first entry was whole.
    bool holdsNothing() const;
    // The journal's length up to and with the first `count` entries.
    std::uint64_t lengthAfter(std::size_t count) const;
};

// Reads a journal's bytes, against the data file's version now.
FoundJournal parseJournal(std::string_view bytes, const DataFileStamp& current);

// Looks for the journal of `dataFile`, whose version now is `current`. Throws Error("Cannot open
// file ...") when a journal is there but cannot be read.
FoundJournal findJournal(const std::filesystem::path& dataFile, const DataFileStamp& current);

struct ReplayResult {
    std::size_t applied = 0;   // entries applied, from the first
    bool stoppedEarly = false; // an entry did not fit the book: it and all after it were left out
    bool draftSettled = false; // the editor's last draft, never committed, became its article's text
};

// Applies the entries in order to the trees read from the version of the data file the journal names.
ReplayResult replayJournal(const FoundJournal& journal, ArticleTree& first, ArticleTree& second);

// Renames the journal to "<journal>-YYYY-MM-DD_HH-MM-SS" with the local time `when`, adding "-2",
// "-3", ... when that name is taken, and returns the new path. Throws Error when it cannot.
std::filesystem::path keepJournalAside(const std::filesystem::path& journal, std::int64_t when);

} // namespace zelmara
