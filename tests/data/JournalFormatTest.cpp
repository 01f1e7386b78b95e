/*
 * Tests the journal's byte format. A journal is a fixed-size header carrying the data file's stamp
 * and a start time, followed by appended entries; an edit to a text is recorded as a splice: how
 * much of the old text's front and back to keep, plus the new middle. journalWith builds journals
 * as a writer would, header first and then encoded entries. everyKind supplies one entry per
 * operation, with texts covering every byte value, so round trips must be byte-exact.
 * decodeEntries returns the whole entries, the end offset of each, and flags for damage at the end
 * or with whole entries after it.
 */
#include "zelmara/data/JournalFormat.h"

#include <gtest/gtest.h>

#include <string>

using namespace zelmara;

namespace {

JournalHeader someHeader() {
    // Fixed stamp and start time; the header test compares both back after decoding.
    return {{true, 12345, 1'700'000'000, 123'456'789}, 1'700'000'100};
}

std::string journalWith(const std::vector<JournalEntry>& entries) {
    std::string bytes = encodeHeader(someHeader());
    for (const JournalEntry& e : entries)
        bytes += encodeEntry(e);
    return bytes;
}

// One entry of every kind, with bytes of the whole code page in its texts.
std::vector<JournalEntry> everyKind() {
    // All 256 byte values, including zero and the high half, so an encoder that stopped at NUL or
    // recoded bytes would fail the round trip.
    std::string allBytes;
    for (int c = 0; c < 256; ++c)
        allBytes += static_cast<char>(c);
    // The entries vary which optional fields are set, so each operation's own fields are encoded
    // and compared, empty captions included.
    return {
        {.op = JournalOp::AddBranch, .time = 1, .tree = 0, .node = -1, .caption = "Новая ветвь"},
        {.op = JournalOp::AddBranch,
         .time = 2,
         .tree = 1,
         .node = 7,
         .asChild = true,
         .caption = "",
         .nodeCaption = "the node beside"},
        {.op = JournalOp::RemoveBranch, .time = 3, .tree = 1, .node = 12},
        {.op = JournalOp::MoveBranch,
         .time = 4,
         .tree = 0,
         .node = 5,
         .target = -1,
         .place = ArticleTree::Place::LastRoot},
        {.op = JournalOp::MoveBranch,
         .time = 5,
         .tree = 0,
         .node = 5,
         .target = 2,
         .place = ArticleTree::Place::Before,
         .nodeCaption = "moved",
         .targetCaption = allBytes},
        {.op = JournalOp::Rename, .time = 6, .tree = 1, .node = 0, .caption = allBytes},
        {.op = JournalOp::Commit, .time = 7, .tree = 0, .node = 4, .splice = {10, 2, 3, allBytes}},
        {.op = JournalOp::Draft, .time = 8, .tree = 1, .node = 9, .splice = {0, 0, 0, "x"}},
        {.op = JournalOp::SettleDraft, .time = 9},
        {.op = JournalOp::Undo, .time = 10},
        {.op = JournalOp::Redo, .time = 11},
        {.op = JournalOp::SaveStarted, .time = 12, .saved = {true, 13389, 0, 0}},
        {.op = JournalOp::Saved, .time = 13, .saved = {true, 13389, 1'700'000'000, 999'999'999}},
    };
}

} // namespace

// The kept front and back may not overlap in either text. "hello world" to "hello, world" keeps 5
// bytes of front ("hello") and 6 of back (" world") with middle ",". For "aaaa" to "aaaaa" the
// front takes all 4, which leaves no room for a back and makes the middle "a".
TEST(JournalFormatTest, spliceKeepsTheCommonEndsAndRebuildsTheText) {
    struct Case {
        std::string before, after;
        std::uint64_t front, back;
        std::string middle;
    };
    const Case cases[] = {
        {"", "", 0, 0, ""},
        {"", "abc", 0, 0, "abc"},
        {"abc", "", 0, 0, ""},
        {"abc", "abc", 3, 0, ""},
        {"hello world", "hello, world", 5, 6, ","},  // typed in the middle
        {"hello world", "hello world!", 11, 0, "!"}, // typed at the end
        {"hello world", "ello world", 0, 10, ""},    // deleted at the start
        {"aaaa", "aaaaa", 4, 0, "a"},                // the ends may not overlap in the longer text
        {"abcabc", "abc", 3, 0, ""},                 // nor in the shorter
        {"x<p>y</p>z", "x<p>Y</p>z", 4, 5, "Y"},     // a replaced byte
        {"\r\n text \r\n", "text", 0, 0, "text"},    // trimmed by a commit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + " -> " + c.after);
        // baseSize records the old text's length so the splice can be refused on a base of any
        // other length.
        const TextSplice splice = spliceBetween(c.before, c.after);
        EXPECT_EQ(splice.baseSize, c.before.size());
        EXPECT_EQ(splice.keepFront, c.front);
        EXPECT_EQ(splice.keepBack, c.back);
        EXPECT_EQ(splice.middle, c.middle);
        // The splice alone, applied to the old text, must rebuild the new one exactly.
        EXPECT_EQ(applySplice(c.before, splice), c.after);
    }
}

TEST(JournalFormatTest, spliceOnABaseOfAnotherSize_isRefused) {
    // The base is 6 bytes long; bases of 7 and 5 are refused by their length alone, before any
    // kept bytes are compared.
    const TextSplice splice = spliceBetween("abcdef", "abXdef");
    EXPECT_EQ(applySplice("abcdefg", splice), std::nullopt);
    EXPECT_EQ(applySplice("abcde", splice), std::nullopt);
}

TEST(JournalFormatTest, headerComesBack_andAnyDamageToItIsRefused) {
    const std::string bytes = encodeHeader(someHeader());
    // The header has a fixed length, which decodeHeader relies on.
    ASSERT_EQ(bytes.size(), headerSize());
    const std::optional<JournalHeader> back = decodeHeader(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stamp, someHeader().stamp);
    EXPECT_EQ(back->started, someHeader().started);

    // A header one byte short is refused.
    EXPECT_FALSE(decodeHeader(bytes.substr(0, bytes.size() - 1)));
    // Flipping one bit at each position in turn must always be caught, so every header byte takes
    // part in validation.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::string damaged = bytes;
        damaged[i] = static_cast<char>(damaged[i] ^ 0x10);
        EXPECT_FALSE(decodeHeader(damaged)) << "byte " << i;
    }
}

TEST(JournalFormatTest, everyKindOfEntryComesBack) {
    const std::vector<JournalEntry> entries = everyKind();
    const std::string bytes = journalWith(entries);
    const DecodedEntries decoded = decodeEntries(bytes);
    // The whole vector must compare equal, field by field, to what was encoded.
    EXPECT_EQ(decoded.entries, entries);
    EXPECT_FALSE(decoded.damagedEnd);
    ASSERT_EQ(decoded.ends.size(), entries.size());
    // ends holds each entry's end offset; the last must be the total length, with nothing left
    // over.
    EXPECT_EQ(decoded.ends.back(), bytes.size());
}

// A crash in mid-append leaves part of an entry; a power cut can leave the file longer than what
// reached it, the rest zeros; a damaged sector anything at all. Reading stops at the last whole entry.
TEST(JournalFormatTest, readingStopsAtTheLastWholeEntry) {
    const std::vector<JournalEntry> entries = everyKind();
    const std::string whole = journalWith(entries);
    const DecodedEntries all = decodeEntries(whole);
    // ends[i] is where entry i ends, so ends[n-2] is the start of the last entry and ends[1] the
    // start of the third.
    const std::size_t lastStart = all.ends[all.ends.size() - 2];
    const std::size_t thirdStart = all.ends[1];

    struct Case {
        const char* what;
        std::string bytes;
        std::size_t wholeEntries;
        bool inTheMiddle; // whole entries follow the damage
    };
    std::string flipped = whole;
    flipped[thirdStart + 12] ^= 0x01;
    std::string badLength = whole;
    // By its case this byte belongs to the third entry's length; 0x7F makes that length reach past
    // the data.
    badLength[thirdStart + 3] = '\x7F';
    const Case cases[] = {
        {"cut inside the frame of the last entry", whole.substr(0, lastStart + 3), entries.size() - 1, false},
        {"cut inside the last entry", whole.substr(0, whole.size() - 1), entries.size() - 1, false},
        {"zeros after the entries", whole + std::string(4096, '\0'), entries.size(), false},
        {"zeros in place of the last entry", whole.substr(0, lastStart) + std::string(64, '\0'),
         entries.size() - 1, false},
        {"a flipped bit in the third entry", flipped, 2, true},
        {"a length running past the end", badLength, 2, true},
        {"nothing after the header", whole.substr(0, headerSize()), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedEntries decoded = decodeEntries(c.bytes);
        ASSERT_EQ(decoded.entries.size(), c.wholeEntries);
        // Whatever survives must be the leading entries in order, never a later one.
        EXPECT_TRUE(std::equal(decoded.entries.begin(), decoded.entries.end(), entries.begin()));
        // damagedEnd is set exactly when bytes remain after the last whole entry, or after the
        // header if none decoded; trailing zeros count as damage.
        EXPECT_EQ(decoded.damagedEnd, c.bytes.size() > (c.wholeEntries ? decoded.ends.back() : headerSize()));
        // Only the flipped bit and the bad length leave whole entries after the damage.
        EXPECT_EQ(decoded.damagedInTheMiddle, c.inTheMiddle);
    }
}

TEST(JournalFormatTest, entryWhoseChecksumHoldsButWhoseFieldsMakeNoSense_endsTheReading) {
    // Written through the encoder, so frame and checksum hold and only the fields can refuse them.
    JournalEntry badTree{.op = JournalOp::RemoveBranch, .time = 1, .tree = 2, .node = 0};
    // Keeping 3 bytes of front and 3 of back cannot fit a 4-byte base.
    JournalEntry badSplice{.op = JournalOp::Commit, .time = 1, .node = 0, .splice = {4, 3, 3, ""}};
    for (const JournalEntry& bad : {badTree, badSplice}) {
        const std::string bytes = journalWith({everyKind()[0], bad, everyKind()[1]});
        const DecodedEntries decoded = decodeEntries(bytes);
        // Only the entry before the bad one is kept; the valid entry after it is not read either.
        EXPECT_EQ(decoded.entries.size(), 1u);
        EXPECT_TRUE(decoded.damagedEnd);
    }
}
