#pragma once

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/BookVersion.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace zelmara {

// Something that takes the file's bytes in order.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(const char* data, std::size_t size) = 0;
};

// Writes to an open file descriptor from `offset` on; a failed write (a full disk) throws
// Error("Stream write error"). The written part of a large file is sent on to the disk while the
// rest is still being written, so the flush that ends a save has little left to wait for.
class FdSink : public ByteSink {
public:
    explicit FdSink(int fd, std::uintmax_t offset = 0) : fd_(fd), offset_(offset) {}
    void write(const char* data, std::size_t size) override;
    std::uintmax_t written() const { return written_; }
    int fd() const { return fd_; }

private:
    int fd_;
    std::uintmax_t offset_;
    std::uintmax_t written_ = 0;
    std::uintmax_t sentOn_ = 0; // bytes whose writing back to the disk has been started
};

// Writes the whole data file for both trees: every line ended by CR LF, texts trimmed and with
// "<" and ">" escaped, captions unchanged.
void writeBook(const ArticleTree& first, const ArticleTree& second, ByteSink& sink);
std::string bookBytes(const ArticleTree& first, const ArticleTree& second);
// The number of bytes writeBook produces, found by one walk over the trees without producing them.
std::uintmax_t bookSize(const ArticleTree& first, const ArticleTree& second);

// The file in two parts: its bytes up to the second tree's section, and from there on.
struct BookSize {
    std::uintmax_t firstPart = 0;
    std::uintmax_t secondPart = 0;
    std::uintmax_t total() const { return firstPart + secondPart; }
};
BookSize bookPartSizes(const ArticleTree& first, const ArticleTree& second);

// Writes what writeBook writes into the open file `fd`, each part at its place, both at once on a
// large book; `size` is bookPartSizes of the same trees. Throws Error("Stream write error") on a failed
// write.
void writeBookFile(int fd, const ArticleTree& first, const ArticleTree& second, const BookSize& size);

// Replaces the file at `path` safely: a new file in the folder of the file that `path` finally names
// (through symbolic links), flushed to disk, then renamed over the old one with the old one's
// permission bits, the old one kept as the newest of the backups beside it (Backups.h); then the
// temporaries that killed saves left there are removed (see StaleTemporaries.h). Refused before
// anything is written, with Error("Cannot create file \"%s\". %s"), when the file is not a regular
// file, has more than one hard link (a save would split them; its own backup left by a stopped save
// does not count), may not be written by this user, or would not fit in the free space of its file
// system (FreeSpace.h). On failure the old file is untouched, nothing stray is left, and Error
// carries that message or "Stream write error". Returns the version written, for the next save's check.
// Saving over a file that changed since it was read, or under another name, is this call.
BookVersion saveBookFile(const std::filesystem::path& path, const ArticleTree& first,
                         const ArticleTree& second);

// saveBookFile, only over the version `expected` (what reading the book or the last save returned):
// when the file is something else by now, nothing is written and BookChangedError says what happened.
// Checked before the writing starts and again just before the new file takes the name.
BookVersion saveBookFileIfUnchanged(const std::filesystem::path& path, const ArticleTree& first,
                                    const ArticleTree& second, const BookVersion& expected);

// Writes a book whose trees are still being read into the open file `fd`, root by root, giving the
// bytes writeBook gives: each root once it and everything below it are complete, the first tree's part
// from the start of the file, the second's from where the first part ends, so the second tree's roots
// wait until the first tree is complete. Called from one thread; the file's opening lines are written
// at once. Throws Error("Stream write error").
class RootByRootWriter {
public:
    RootByRootWriter(int fd, const ArticleTree& first, const ArticleTree& second);
    ~RootByRootWriter();
    RootByRootWriter(const RootByRootWriter&) = delete;
    RootByRootWriter& operator=(const RootByRootWriter&) = delete;

    // `root` of one of the two trees, complete; it must not change from now on.
    void rootRead(const ArticleTree& tree, const ArticleNode& root);
    // One of the two trees, complete, every root of it told before.
    void treeRead(const ArticleTree& tree);
    // Both trees told and written.
    bool complete() const;
    // The bytes written so far.
    std::uintmax_t written() const;

private:
    struct Parts;

    const ArticleTree& first_;
    const ArticleTree& second_;
    std::unique_ptr<Parts> parts_;
};

// saveBookFile in steps, for a book still being read: its trees can be written root by root as the
// reading tells of them (ReadingProgress in DataFileReader.h), on a thread of the save's own. The file
// and the refusals are saveBookFile's; the ones that do not depend on the book come from the
// constructor, and a disk too full for the book shows in finish as the free-space refusal. A save not
// finished leaves nothing behind.
class IncrementalSave {
public:
    // `expected`, when given, as saveBookFileIfUnchanged has it.
    explicit IncrementalSave(const std::filesystem::path& path, const BookVersion* expected = nullptr);
    ~IncrementalSave();
    IncrementalSave(const IncrementalSave&) = delete;
    IncrementalSave& operator=(const IncrementalSave&) = delete;

    // Starts the writing of the two trees, which are then told of as ReadingProgress tells of them.
    void writeAsRead(const ArticleTree& first, const ArticleTree& second);
    void rootRead(const ArticleTree& tree, const ArticleNode& root);
    void treeRead(const ArticleTree& tree);
    // Writes what is left to write (all of the book when nothing was written as read), and puts the
    // file in place. Returns the version written.
    BookVersion finish(const ArticleTree& first, const ArticleTree& second);

private:
    struct Steps;
    std::unique_ptr<Steps> steps_;
};

} // namespace zelmara
