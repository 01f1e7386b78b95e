#pragma once

// The recovery journal on disk: a header naming the version of the data file it was written against,
// then one entry per change, each framed by its length and a checksum so that an entry cut short by
// a crash is told from a whole one.
//
// Nodes are named by tree and absolute index as they stand just before the entry is applied, so the
// entries replayed in order, through the same edits, on the book read from that version of the file
// reproduce the changes. Each node is named by its caption too, so that a replay on a book that is not
// that version finds out, before an entry is applied, when the index now names another node.

#include "zelmara/data/ArticleTree.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

// The version of the data file a journal belongs to: its size and modification time.
struct DataFileStamp {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const DataFileStamp&) const = default;
};

// The stamp of the file as it is now; a file that cannot be examined counts as missing.
DataFileStamp stampOf(const std::filesystem::path& dataFile);

struct JournalHeader {
    DataFileStamp stamp;
    std::int64_t started = 0;  // seconds since the epoch
    std::uint32_t version = 2; // 1: written before entries named their nodes' captions
};

enum class JournalOp : std::uint8_t {
    // A node captioned `caption`, without text: right after `node` (after the last root when -1), or as
    // its last child when `asChild`.
    AddBranch = 1,
    RemoveBranch = 2, // `node` with its subtree
    MoveBranch = 3,   // `node` to `place` with respect to `target` (-1: none), as ArticleTree::move
    Rename = 4,       // `node` is captioned `caption`
    Commit = 5,       // `node`'s article text becomes the spliced text
    Draft = 6,        // the editor holds the spliced text for `node`, not yet committed
    SettleDraft = 7,  // the draft held so far becomes its article's text, trimmed
    Undo = 8,         // the last change still made is undone
    Redo = 9,         // the last change undone is made again
    // A save of the changes so far began; `saved.size` is the size of the file it writes. Nothing to
    // replay: it tells a journal whose changes reached the data file from one whose save never ended.
    SaveStarted = 10,
    Saved = 11, // the changes so far are in the data file of version `saved`
};

// A text given by what it keeps of the text before it (its base): the first `keepFront` and the last
// `keepBack` bytes of a base of `baseSize` bytes, with `middle` between them. Typing in a large
// article so costs the journal only the bytes around the caret.
struct TextSplice {
    std::uint64_t baseSize = 0;
    std::uint64_t keepFront = 0;
    std::uint64_t keepBack = 0;
    std::string middle{};
    bool operator==(const TextSplice&) const = default;
};

TextSplice spliceBetween(std::string_view before, std::string_view after);
// The text after; nothing when the splice was not made on a base of this size.
std::optional<std::string> applySplice(std::string_view base, const TextSplice& splice);

struct JournalEntry {
    JournalOp op = JournalOp::SettleDraft;
    std::int64_t time = 0; // seconds since the epoch
    int tree = 0;          // 0: the first subject, 1: the second
    int node = -1;
    bool asChild = false; // AddBranch
    int target = -1;      // MoveBranch
    ArticleTree::Place place = ArticleTree::Place::LastRoot;
    std::string caption{}; // AddBranch, Rename
    TextSplice splice{};   // Commit, Draft
    // The captions of `node` and `target` before the entry; unknown in journals of version 1.
    bool captionsKnown = true;
    std::string nodeCaption{};
    std::string targetCaption{};
    DataFileStamp saved{}; // SaveStarted, Saved
    bool operator==(const JournalEntry&) const = default;
};

std::string encodeHeader(const JournalHeader& header);
// Nothing when the bytes do not start with a whole header of this program's journal.
std::optional<JournalHeader> decodeHeader(std::string_view bytes);
std::size_t headerSize();

// One entry with its frame, ready to be appended.
std::string encodeEntry(const JournalEntry& entry);

struct DecodedEntries {
    std::vector<JournalEntry> entries;
    std::vector<std::uint64_t> ends; // the offset just past each entry
    bool damagedEnd = false;         // bytes follow the last whole entry
    // A whole entry starts somewhere in those bytes: they are not what a write cut short leaves, but
    // damage with entries still readable after it.
    bool damagedInTheMiddle = false;
};
// The whole entries that follow the header in a journal's bytes, up to the first that is cut short,
// fails its checksum or does not make sense. The entries are read as the header's version wrote them.
DecodedEntries decodeEntries(std::string_view journal);

} // namespace zelmara
