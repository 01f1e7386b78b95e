#include "zelmara/data/DataFileWriter.h"

#include "BothAtOnce.h"
#include "ByteScan.h"
#include "zelmara/data/Cp1251.h"
#include "zelmara/data/Error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace zelmara {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

// Collects the pieces of lines into large writes to the sink. The buffer starts small and grows to
// its limit only for a large book.
class LineWriter {
public:
    explicit LineWriter(ByteSink& sink) : sink_(sink) {}

    void put(std::string_view s) {
        if (s.size() > kBufferSize) {
            flush();
            sink_.write(s.data(), s.size());
            return;
        }
        char* out = room(s.size());
        std::memcpy(out, s.data(), s.size());
        used_ += s.size();
    }
    void line(std::string_view s) {
        put(s);
        put("\r\n");
    }
    void spaces(std::size_t count) {
        while (count > 0) {
            const std::size_t n = std::min(count, kBufferSize);
            std::memset(room(n), ' ', n);
            used_ += n;
            count -= n;
        }
    }
    // The text with each "<" written as "&lt;" and each ">" as "&gt;". Runs without brackets are
    // copied a block at a time, whole blocks even past a bracket: the room is there, and the bytes
    // past the bracket are overwritten next.
    void escaped(std::string_view text) {
        constexpr std::size_t kChunk = kBufferSize / 4; // each byte takes at most four
        for (std::size_t at = 0; at < text.size(); at += kChunk) {
            const std::string_view part = text.substr(at, kChunk);
            char* out = room(part.size() * 4);
            const char* in = part.data();
            const char* const end = in + part.size();
            while (static_cast<std::size_t>(end - in) >= detail::kBlockSize) {
                std::memcpy(out, in, detail::kBlockSize);
                const std::size_t run = detail::findInBlock(in, '<', '>');
                out += run;
                in += run;
                if (run < detail::kBlockSize)
                    out = escape(*in++, out);
            }
            for (; in < end; ++in) {
                if (*in == '<' || *in == '>')
                    out = escape(*in, out);
                else
                    *out++ = *in;
            }
            used_ = static_cast<std::size_t>(out - buffer_.get());
        }
    }
    void flush() {
        if (used_ > 0)
            sink_.write(buffer_.get(), used_);
        used_ = 0;
    }

private:
    static char* escape(char bracket, char* out) {
        std::memcpy(out, bracket == '<' ? "&lt;" : "&gt;", 4);
        return out + 4;
    }

    // Space for `n` more bytes (n at most kBufferSize) at the end of the buffer.
    char* room(std::size_t n) {
        if (used_ + n > capacity_) {
            if (capacity_ < kBufferSize) {
                const std::size_t capacity =
                    std::min(kBufferSize, std::max({capacity_ * 2, used_ + n, std::size_t{65536}}));
                auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
                if (used_ > 0)
                    std::memcpy(bigger.get(), buffer_.get(), used_);
                buffer_ = std::move(bigger);
                capacity_ = capacity;
            }
            if (used_ + n > capacity_)
                flush();
        }
        return buffer_.get() + used_;
    }

    ByteSink& sink_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

// Counts the bytes that a LineWriter would pass on, without producing them.
class SizeCounter {
public:
    void put(std::string_view s) { size += s.size(); }
    void line(std::string_view s) { size += s.size() + 2; }
    void spaces(std::size_t count) { size += count; }
    void escaped(std::string_view text) { size += text.size() + 3 * detail::countAngleBrackets(text); }
    void flush() {}

    std::uintmax_t size = 0;
};

// The layout below is written once for both outputs, so that the size computed before a save is
// the size of what the save writes.

// The text trimmed and escaped, as one entry of lines; nothing for an empty text. Escaping both
// brackets in one pass equals replacing all "<" and then all ">", since "&lt;" holds no ">".
template <class Out> void writeText(const ArticleNode& node, Out& out) {
    const std::string_view text = node.info() ? trimView(node.info()->html) : std::string_view{};
    if (text.empty())
        return;
    out.escaped(text);
    out.put("\r\n");
}

std::size_t indentOf(std::size_t level) {
    return level == 0 ? 0 : 2 * (level + 1);
}

// Whether writeItems goes on to the roots after the first it is given: not while later roots may
// still be added, as the tree's list of roots can change under a reader then.
enum class Roots { FromThisOn, ThisOneOnly };

// A run of roots with everything below them, in pre-order without recursion.
template <class Out> void writeItems(const ArticleNode* node, Out& out, Roots roots = Roots::FromThisOn) {
    std::size_t level = 0;
    while (node) {
        const std::size_t indent = indentOf(level);
        out.spaces(indent);
        out.line("<Item>");
        out.spaces(indent);
        out.put("  <Caption>");
        out.put(node->caption());
        out.line("</Caption>");
        out.spaces(indent);
        out.line("  <Text>");
        writeText(*node, out);
        out.spaces(indent);
        out.line("  </Text>");
        if (node->hasChildren()) {
            node = node->firstChild();
            ++level;
            continue;
        }
        // Close this item and every parent whose last child it ends.
        for (;;) {
            out.spaces(indentOf(level));
            out.line("</Item>");
            if (level == 0 && roots == Roots::ThisOneOnly) {
                node = nullptr;
                break;
            }
            if (const ArticleNode* next = node->nextSibling()) {
                node = next;
                break;
            }
            if (level == 0) {
                node = nullptr;
                break;
            }
            node = node->parent();
            --level;
        }
    }
}

// The file in two parts, split where the second tree's section begins, so that a large book's two
// trees can be written at once.
// Each part is its opening lines, its tree's items and its closing lines.
template <class Out> void openFirstPart(Out& out) {
    out.line(R"(<?xml version="1.0" encoding="windows-1251"?>)");
    out.line("<MorlenkaDorv>");
    out.line("<Morlenka>");
}
template <class Out> void closeFirstPart(Out& out) {
    out.line("</Morlenka>");
    out.line("");
    out.flush();
}
template <class Out> void openSecondPart(Out& out) {
    out.line("<Dorv>");
}
template <class Out> void closeSecondPart(Out& out) {
    out.line("</Dorv>");
    out.line("</MorlenkaDorv>");
    out.flush();
}

template <class Out> void layoutFirstPart(const ArticleTree& first, Out& out) {
    openFirstPart(out);
    writeItems(first.firstRoot(), out);
    closeFirstPart(out);
}

template <class Out> void layoutSecondPart(const ArticleTree& second, Out& out) {
    openSecondPart(out);
    writeItems(second.firstRoot(), out);
    closeSecondPart(out);
}

template <class Out> void writeLayout(const ArticleTree& first, const ArticleTree& second, Out& out) {
    layoutFirstPart(first, out);
    layoutSecondPart(second, out);
}

// Below this a second thread costs more than it saves.
constexpr std::uintmax_t kWriteTogetherFrom = 8 << 20;

bool worthTwoThreads(std::uintmax_t first, std::uintmax_t second) {
    return std::min(first, second) >= kWriteTogetherFrom;
}

class StringSink : public ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

} // namespace

void FdSink::write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset_ + written_));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw Error("Stream write error");
        data += n;
        size -= static_cast<std::size_t>(n);
        written_ += static_cast<std::uintmax_t>(n);
    }
#if defined(__linux__)
    // Starts the writing back without waiting for it; only a hint, so its failure changes nothing.
    constexpr std::uintmax_t kSendOnEvery = 8 << 20;
    if (written_ - sentOn_ >= kSendOnEvery) {
        ::sync_file_range(fd_, static_cast<off_t>(offset_ + sentOn_), static_cast<off_t>(written_ - sentOn_),
                          SYNC_FILE_RANGE_WRITE);
        sentOn_ = written_;
    }
#endif
}

namespace {

std::uintmax_t firstPartSize(const ArticleTree& first) {
    SizeCounter counter;
    layoutFirstPart(first, counter);
    return counter.size;
}

std::uintmax_t secondPartSize(const ArticleTree& second) {
    SizeCounter counter;
    layoutSecondPart(second, counter);
    return counter.size;
}

// One part of the file written from `offset` on; it must come to `size` bytes, as a part of another
// length would leave a gap in the file or overwrite the other part.
template <class Layout>
void writePartAt(int fd, std::uintmax_t offset, std::uintmax_t size, const Layout& layout) {
    FdSink sink(fd, offset);
    LineWriter out(sink);
    layout(out);
    if (sink.written() != size)
        throw Error("Stream write error");
}

void writeFirstPart(int fd, const ArticleTree& first, std::uintmax_t size) {
    writePartAt(fd, 0, size, [&](LineWriter& out) { layoutFirstPart(first, out); });
}

void writeSecondPart(int fd, std::uintmax_t offset, const ArticleTree& second, std::uintmax_t size) {
    writePartAt(fd, offset, size, [&](LineWriter& out) { layoutSecondPart(second, out); });
}

} // namespace

BookSize bookPartSizes(const ArticleTree& first, const ArticleTree& second) {
    BookSize size;
    // Each tree's share of the file is unknown until counted; the texts dominate, so the trees'
    // node counts are a fair guess of whether counting both at once pays.
    const bool together = std::min(first.count(), second.count()) >= 10000;
    detail::runBoth(
        together, [&] { size.firstPart = firstPartSize(first); },
        [&] { size.secondPart = secondPartSize(second); });
    return size;
}

void writeBookFile(int fd, const ArticleTree& first, const ArticleTree& second, const BookSize& size) {
    detail::runBoth(
        worthTwoThreads(size.firstPart, size.secondPart), [&] { writeFirstPart(fd, first, size.firstPart); },
        [&] { writeSecondPart(fd, size.firstPart, second, size.secondPart); });
}

void writeBook(const ArticleTree& first, const ArticleTree& second, ByteSink& sink) {
    LineWriter out(sink);
    writeLayout(first, second, out);
}

std::uintmax_t bookSize(const ArticleTree& first, const ArticleTree& second) {
    return bookPartSizes(first, second).total();
}

struct RootByRootWriter::Parts {
    explicit Parts(int fd) : firstSink(fd, 0), firstOut(firstSink) { openFirstPart(firstOut); }

    FdSink firstSink;
    LineWriter firstOut;
    std::optional<FdSink> secondSink; // from where the first part ends, once the first tree is written
    std::optional<LineWriter> secondOut;
    std::vector<const ArticleNode*> waitingSecondRoots;
    bool secondRead = false;
    bool secondDone = false;
};

RootByRootWriter::RootByRootWriter(int fd, const ArticleTree& first, const ArticleTree& second)
    : first_(first), second_(second), parts_(std::make_unique<Parts>(fd)) {}

RootByRootWriter::~RootByRootWriter() = default;

void RootByRootWriter::rootRead(const ArticleTree& tree, const ArticleNode& root) {
    Parts& parts = *parts_;
    if (&tree == &first_)
        writeItems(&root, parts.firstOut, Roots::ThisOneOnly);
    else if (&tree == &second_ && parts.secondOut)
        writeItems(&root, *parts.secondOut, Roots::ThisOneOnly);
    else if (&tree == &second_)
        parts.waitingSecondRoots.push_back(&root);
}

void RootByRootWriter::treeRead(const ArticleTree& tree) {
    Parts& parts = *parts_;
    if (&tree == &first_) {
        closeFirstPart(parts.firstOut);
        parts.secondSink.emplace(parts.firstSink.fd(), parts.firstSink.written());
        parts.secondOut.emplace(*parts.secondSink);
        openSecondPart(*parts.secondOut);
        for (const ArticleNode* root : parts.waitingSecondRoots)
            writeItems(root, *parts.secondOut, Roots::ThisOneOnly);
        parts.waitingSecondRoots.clear();
    } else if (&tree == &second_) {
        parts.secondRead = true;
    }
    if (parts.secondOut && parts.secondRead && !parts.secondDone) {
        closeSecondPart(*parts.secondOut);
        parts.secondDone = true;
    }
}

bool RootByRootWriter::complete() const {
    return parts_->secondDone;
}

std::uintmax_t RootByRootWriter::written() const {
    return parts_->firstSink.written() + (parts_->secondSink ? parts_->secondSink->written() : 0);
}

std::string bookBytes(const ArticleTree& first, const ArticleTree& second) {
    StringSink sink;
    writeBook(first, second, sink);
    return std::move(sink.bytes);
}

} // namespace zelmara
