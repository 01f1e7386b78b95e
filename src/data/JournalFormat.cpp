/*
 * Encodes and decodes the recovery journal. It holds a fixed header of magic, version, the data
 * file's stamp, a start time and a CRC-32C of all of these, followed by framed entries. Each frame
 * is an 8-byte payload length and checksum, and each payload holds an op code, a time and the
 * fields of that op. Writer appends raw native-order fields and length-prefixed strings, and
 * Reader reads them back, latching the first failure. decodeEntries reads entries until the first
 * one that fails and records where each ends. spliceBetween and applySplice express a text change
 * as a kept front and back around a new middle.
 */
#include "zelmara/data/JournalFormat.h"

#include "Crc32c.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>

namespace zelmara {

namespace {

// Fields are copied as raw memory, so the machine's byte order is the file's. Building for any
// other order is refused.
static_assert(std::endian::native == std::endian::little, "the journal is written in the machine's order");

constexpr std::string_view kMagic = "zelmara journal\n";
constexpr std::uint32_t kVersion = 2;
constexpr std::size_t kFrameSize = 8; // length and checksum of the entry that follows

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    template <class T> void put(T value) {
        char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        out_.append(bytes, sizeof value);
    }
    // An 8-byte length followed by the raw bytes, with no terminator.
    void bytes(std::string_view s) {
        put<std::uint64_t>(s.size());
        out_.append(s);
    }

private:
    std::string& out_;
};

// Reads fields from a span of bytes; once a field runs past the end, every later read fails too.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    // A short input clears ok_, and the assignment yields false as the result.
    template <class T> bool get(T& value) {
        if (!ok_ || in_.size() < sizeof value)
            return ok_ = false;
        std::memcpy(&value, in_.data(), sizeof value);
        in_.remove_prefix(sizeof value);
        return true;
    }
    // The length is checked against the bytes left before anything is copied, so a corrupt length
    // cannot make a huge string.
    bool bytes(std::string& s) {
        std::uint64_t size = 0;
        if (!get(size) || in_.size() < size)
            return ok_ = false;
        s.assign(in_.substr(0, size));
        in_.remove_prefix(size);
        return true;
    }
    bool ok() const { return ok_; }
    bool atEnd() const { return in_.empty(); }

private:
    std::string_view in_;
    bool ok_ = true;
};

void putNode(Writer& w, const JournalEntry& e) {
    w.put<std::uint8_t>(static_cast<std::uint8_t>(e.tree));
    w.put<std::int32_t>(e.node);
    w.bytes(e.nodeCaption);
}

// Journals before version 2 store no node caption, and then none is read. A tree number other than
// 0 or 1 rejects the entry.
bool getNode(Reader& r, JournalEntry& e) {
    std::uint8_t tree = 0;
    std::int32_t node = 0;
    if (!r.get(tree) || !r.get(node) || tree > 1 || (e.captionsKnown && !r.bytes(e.nodeCaption)))
        return false;
    e.tree = tree;
    e.node = node;
    return true;
}

void putStamp(Writer& w, const DataFileStamp& s) {
    w.put<std::uint8_t>(s.exists ? 1 : 0);
    w.put<std::uint64_t>(s.size);
    w.put<std::int64_t>(s.modifiedSeconds);
    w.put<std::int64_t>(s.modifiedNanoseconds);
}

bool getStamp(Reader& r, DataFileStamp& s) {
    std::uint8_t exists = 0;
    if (!r.get(exists) || !r.get(s.size) || !r.get(s.modifiedSeconds) || !r.get(s.modifiedNanoseconds) ||
        exists > 1)
        return false;
    s.exists = exists == 1;
    return true;
}

void putSplice(Writer& w, const TextSplice& s) {
    w.put<std::uint64_t>(s.baseSize);
    w.put<std::uint64_t>(s.keepFront);
    w.put<std::uint64_t>(s.keepBack);
    w.bytes(s.middle);
}

// keepBack is compared with baseSize minus keepFront rather than summed with it, so large corrupt
// values cannot overflow the check.
bool getSplice(Reader& r, TextSplice& s) {
    return r.get(s.baseSize) && r.get(s.keepFront) && r.get(s.keepBack) && r.bytes(s.middle) &&
           s.keepFront <= s.baseSize && s.keepBack <= s.baseSize - s.keepFront;
}

// An op byte that matches no case leaves ok false, so unknown ops are refused rather than skipped.
std::optional<JournalEntry> decodePayload(std::string_view payload, std::uint32_t version) {
    Reader r(payload);
    JournalEntry e;
    e.captionsKnown = version >= 2;
    std::uint8_t op = 0;
    if (!r.get(op) || !r.get(e.time))
        return std::nullopt;
    e.op = static_cast<JournalOp>(op);
    bool ok = false;
    switch (e.op) {
    case JournalOp::AddBranch: {
        std::uint8_t asChild = 0;
        // asChild must be exactly 0 or 1, as written by encodeEntry.
        ok = getNode(r, e) && r.get(asChild) && asChild <= 1 && r.bytes(e.caption);
        e.asChild = asChild == 1;
        break;
    }
    case JournalOp::RemoveBranch:
        ok = getNode(r, e);
        break;
    case JournalOp::MoveBranch: {
        std::int32_t target = 0;
        std::uint8_t place = 0;
        ok = getNode(r, e) && r.get(target) && r.get(place) &&
             place <= static_cast<std::uint8_t>(ArticleTree::Place::LastRoot) &&
             (!e.captionsKnown || r.bytes(e.targetCaption));
        e.target = target;
        e.place = static_cast<ArticleTree::Place>(place);
        break;
    }
    case JournalOp::Rename:
        ok = getNode(r, e) && r.bytes(e.caption);
        break;
    case JournalOp::Commit:
    case JournalOp::Draft:
        ok = getNode(r, e) && getSplice(r, e.splice);
        break;
    case JournalOp::SettleDraft:
    case JournalOp::Undo:
    case JournalOp::Redo:
        ok = true;
        break;
    case JournalOp::SaveStarted:
    case JournalOp::Saved:
        // Save markers exist only from version 2, so a version 1 journal holding one is damaged.
        ok = e.captionsKnown && getStamp(r, e.saved);
        break;
    }
    // Bytes left over after the op's fields also reject the entry, since a payload must hold
    // exactly one entry.
    if (!ok || !r.ok() || !r.atEnd())
        return std::nullopt;
    return e;
}

} // namespace

// Follows symbolic links to the data file. A file that cannot be stat'ed gives a
// default-constructed stamp.
DataFileStamp stampOf(const std::filesystem::path& dataFile) {
    struct stat st {};
    if (::stat(dataFile.c_str(), &st) != 0)
        return {};
    return {true, static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

namespace {

// The length of the common start of two texts of at least `limit` bytes, compared a block at a time
// where they agree: the splice of a keystroke in a large article compares the whole article.
std::size_t commonFront(const char* a, const char* b, std::size_t limit) {
    constexpr std::size_t kBlock = 64;
    std::size_t n = 0;
    while (n + kBlock <= limit && std::memcmp(a + n, b + n, kBlock) == 0)
        n += kBlock;
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

// Counts the matching bytes backwards from both ends, first in 64-byte blocks and then byte by
// byte, never more than `limit`.
std::size_t commonBack(const char* aEnd, const char* bEnd, std::size_t limit) {
    constexpr std::size_t kBlock = 64;
    std::size_t n = 0;
    while (n + kBlock <= limit && std::memcmp(aEnd - n - kBlock, bEnd - n - kBlock, kBlock) == 0)
        n += kBlock;
    while (n < limit &&
           aEnd[-1 - static_cast<std::ptrdiff_t>(n)] == bEnd[-1 - static_cast<std::ptrdiff_t>(n)])
        ++n;
    return n;
}

} // namespace

// "abcXdef" to "abcYYdef" gives front 3 and back 3, because "def" matches and X differs from Y.
// The middle is after.substr(3, 8 - 3 - 3) = "YY", and the splice is {7, 3, 3, "YY"}.
TextSplice spliceBetween(std::string_view before, std::string_view after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    const std::size_t front = commonFront(before.data(), after.data(), shorter);
    // The back match is limited to what the front match left of the shorter text, so the two never
    // overlap. For "aa" to "aaa", front is 2, back is 0 and the middle is "a".
    const std::size_t back =
        commonBack(before.data() + before.size(), after.data() + after.size(), shorter - front);
    return {before.size(), front, back, std::string(after.substr(front, after.size() - front - back))};
}

// Refuses a base of any other size than the one the splice was made from, so a splice only applies
// to the text it was taken against.
std::optional<std::string> applySplice(std::string_view base, const TextSplice& splice) {
    if (splice.baseSize != base.size() || splice.keepFront + splice.keepBack > base.size())
        return std::nullopt;
    std::string out;
    out.reserve(splice.keepFront + splice.middle.size() + splice.keepBack);
    out.append(base.substr(0, splice.keepFront));
    out.append(splice.middle);
    out.append(base.substr(base.size() - splice.keepBack));
    return out;
}

// Magic of 16 bytes, a 4-byte version, a 25-byte stamp, an 8-byte start time and a 4-byte CRC make
// 57 bytes.
std::size_t headerSize() {
    return kMagic.size() + 4 + 1 + 8 + 8 + 8 + 8 + 4;
}

std::string encodeHeader(const JournalHeader& header) {
    std::string out(kMagic);
    Writer w(out);
    w.put<std::uint32_t>(header.version);
    putStamp(w, header.stamp);
    w.put<std::int64_t>(header.started);
    // The CRC covers the magic and every field before it, and it is the header's last four bytes.
    w.put<std::uint32_t>(detail::crc32c(out));
    return out;
}

std::optional<JournalHeader> decodeHeader(std::string_view bytes) {
    if (bytes.size() < headerSize() || bytes.substr(0, kMagic.size()) != kMagic)
        return std::nullopt;
    // The fields are read without checking each one. A short or failed read latches in the Reader
    // and is caught by r.ok() below.
    Reader r(bytes.substr(kMagic.size(), headerSize() - kMagic.size()));
    std::uint32_t crc = 0;
    JournalHeader h;
    r.get(h.version);
    const bool stamped = getStamp(r, h.stamp);
    r.get(h.started);
    r.get(crc);
    // Accepts versions 1 up to the current one, which is what lets older journals still be
    // decoded.
    if (!r.ok() || !stamped || h.version < 1 || h.version > kVersion ||
        crc != detail::crc32c(bytes.substr(0, headerSize() - 4)))
        return std::nullopt;
    return h;
}

// Writes the payload after eight placeholder bytes. The real length and checksum are then copied
// into those bytes, so the frame is built without a second buffer.
std::string encodeEntry(const JournalEntry& e) {
    std::string out(kFrameSize, '\0');
    out.reserve(kFrameSize + 64 + e.caption.size() + e.splice.middle.size() + e.nodeCaption.size() +
                e.targetCaption.size());
    Writer w(out);
    w.put<std::uint8_t>(static_cast<std::uint8_t>(e.op));
    w.put<std::int64_t>(e.time);
    switch (e.op) {
    case JournalOp::AddBranch:
        putNode(w, e);
        w.put<std::uint8_t>(e.asChild ? 1 : 0);
        w.bytes(e.caption);
        break;
    case JournalOp::RemoveBranch:
        putNode(w, e);
        break;
    case JournalOp::MoveBranch:
        putNode(w, e);
        w.put<std::int32_t>(e.target);
        w.put<std::uint8_t>(static_cast<std::uint8_t>(e.place));
        // Always writes the target caption, as version 2 expects. This matches how decodePayload
        // reads a current journal.
        w.bytes(e.targetCaption);
        break;
    case JournalOp::Rename:
        putNode(w, e);
        w.bytes(e.caption);
        break;
    case JournalOp::Commit:
    case JournalOp::Draft:
        putNode(w, e);
        putSplice(w, e.splice);
        break;
    case JournalOp::SettleDraft:
    case JournalOp::Undo:
    case JournalOp::Redo:
        break;
    case JournalOp::SaveStarted:
    case JournalOp::Saved:
        putStamp(w, e.saved);
        break;
    }
    const std::string_view payload = std::string_view(out).substr(kFrameSize);
    // The frame's length field is 32 bits, so a longer payload cannot be framed.
    if (payload.size() > UINT32_MAX)
        throw std::length_error("journal entry too long");
    const auto length = static_cast<std::uint32_t>(payload.size());
    const std::uint32_t crc = detail::crc32c(payload);
    std::memcpy(out.data(), &length, 4);
    std::memcpy(out.data() + 4, &crc, 4);
    return out;
}

namespace {

// The whole entry at the start of `rest`, with the length of its frame and payload.
std::optional<JournalEntry> entryAt(std::string_view rest, std::uint32_t version, std::size_t& length,
                                    std::uint64_t& checked) {
    // Reads the frame's length and checksum, rejects the entry if either does not fit, then
    // decodes the payload. `checked` adds up the payload bytes checksummed across calls.
    std::uint32_t payloadLength = 0;
    std::uint32_t crc = 0;
    if (rest.size() < kFrameSize)
        return std::nullopt;
    std::memcpy(&payloadLength, rest.data(), 4);
    std::memcpy(&crc, rest.data() + 4, 4);
    // A zero length is refused, so a run of zero bytes at the end does not read as entries. A
    // length longer than the bytes left is also refused.
    if (payloadLength == 0 || payloadLength > rest.size() - kFrameSize)
        return std::nullopt;
    const std::string_view payload = rest.substr(kFrameSize, payloadLength);
    // Counted before the checksum, so bytes that fail the check still count toward the search's
    // limit.
    checked += payloadLength;
    if (detail::crc32c(payload) != crc)
        return std::nullopt;
    length = kFrameSize + payloadLength;
    return decodePayload(payload, version);
}

// Whether a whole entry starts anywhere in bytes that did not read as one. The search gives up, and
// says so, after checksumming some hundred megabytes: hostile bytes could make it quadratic.
bool wholeEntryWithin(std::string_view rest, std::uint32_t version) {
    // 2^27 bytes is the checksumming budget before the search gives up.
    constexpr std::uint64_t kMostChecked = std::uint64_t{1} << 27;
    std::uint64_t checked = 0;
    // Starts at offset 1, because the entry at offset 0 has just failed to read.
    for (std::size_t at = 1; at + kFrameSize < rest.size(); ++at) {
        std::size_t length = 0;
        if (entryAt(rest.substr(at), version, length, checked))
            return true;
        if (checked > kMostChecked)
            return true;
    }
    return false;
}

} // namespace

DecodedEntries decodeEntries(std::string_view journal) {
    DecodedEntries out;
    const std::optional<JournalHeader> header = decodeHeader(journal);
    // Without a readable header the entries are decoded as the current version.
    const std::uint32_t version = header ? header->version : kVersion;
    // Entries start right after the header. A journal shorter than a header yields no entries.
    std::size_t at = std::min(headerSize(), journal.size());
    std::uint64_t checked = 0;
    while (at < journal.size()) {
        std::size_t length = 0;
        std::optional<JournalEntry> entry = entryAt(journal.substr(at), version, length, checked);
        if (!entry)
            break;
        at += length;
        out.entries.push_back(std::move(*entry));
        // ends[i] is the journal's length just after entry i, which is what lengthAfter gives
        // back.
        out.ends.push_back(at);
    }
    out.damagedEnd = at < journal.size();
    // A damaged tail that still holds a whole entry means the damage lies in the middle, not only
    // in an interrupted last write.
    out.damagedInTheMiddle = out.damagedEnd && wholeEntryWithin(journal.substr(at), version);
    return out;
}

} // namespace zelmara
