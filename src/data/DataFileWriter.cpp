#include "zelmara/data/DataFileWriter.h"

#include "ByteScan.h"
#include "zelmara/data/Cp1251.h"
#include "zelmara/data/Error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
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

// The text trimmed and escaped, as one entry of lines; nothing for an empty text. Escaping both
// brackets in one pass equals replacing all "<" and then all ">", since "&lt;" holds no ">".
void writeText(const ArticleNode& node, LineWriter& out) {
    const std::string_view text = node.info() ? trimView(node.info()->ArticleText) : std::string_view{};
    if (text.empty())
        return;
    out.escaped(text);
    out.put("\r\n");
}

std::size_t indentOf(std::size_t level) {
    return level == 0 ? 0 : 2 * (level + 1);
}

// A run of roots with everything below them, in pre-order without recursion.
void writeItems(const ArticleNode* node, LineWriter& out) {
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

class StringSink : public ByteSink {
public:
    void write(const char* data, std::size_t size) override { bytes.append(data, size); }
    std::string bytes;
};

[[noreturn]] void throwCannotCreate(const std::filesystem::path& path, int error) {
    throw Error("Cannot create file \"" + path.string() + "\". " + std::strerror(error));
}

// The process umask without changing it: read from /proc where the kernel offers it; otherwise set
// and restore it (harmless here, the program has no threads that create files).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The temporary file while it is being written: removed unless it was renamed into place.
class TempFile {
public:
    // `path` names the target in error messages, as the caller gave it.
    TempFile(const std::filesystem::path& target, const std::filesystem::path& path) {
        std::string pattern =
            (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
        name_.assign(pattern.begin(), pattern.end());
        name_.push_back('\0');
        fd_ = ::mkstemp(name_.data());
        if (fd_ < 0)
            throwCannotCreate(path, errno);
    }
    ~TempFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!committed_)
            ::unlink(name_.data());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const char* name() const { return name_.data(); }
    void close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            throw Error("Stream write error");
    }
    void committed() { committed_ = true; }

private:
    std::vector<char> name_;
    int fd_ = -1;
    bool committed_ = false;
};

void syncFolder(const std::filesystem::path& folder) {
    // The rename is done by now; a folder that cannot be synced does not undo the save.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void FdSink::write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw Error("Stream write error");
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void writeBook(const ArticleTree& first, const ArticleTree& second, ByteSink& sink) {
    LineWriter out(sink);
    out.line(R"(<?xml version="1.0" encoding="windows-1251"?>)");
    out.line("<MorlenkaDorv>");
    out.line("<Morlenka>");
    writeItems(first.firstRoot(), out);
    out.line("</Morlenka>");
    out.line("");
    out.line("<Dorv>");
    writeItems(second.firstRoot(), out);
    out.line("</Dorv>");
    out.line("</MorlenkaDorv>");
    out.flush();
}

std::string bookBytes(const ArticleTree& first, const ArticleTree& second) {
    StringSink sink;
    writeBook(first, second, sink);
    return std::move(sink.bytes);
}

void saveBookFile(const std::filesystem::path& path, const ArticleTree& first, const ArticleTree& second) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::filesystem::path target = folder / path.filename();
    TempFile temp(target, path);

    FdSink sink(temp.fd());
    writeBook(first, second, sink);

    // mkstemp makes the file 0600; the book keeps the bits of the file it replaces.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        ::fchmod(temp.fd(), old.st_mode & 07777);
        // Keeps the owner when run with the rights to; an ordinary user simply stays the owner.
        [[maybe_unused]] const int ignored = ::fchown(temp.fd(), old.st_uid, old.st_gid);
    } else {
        ::fchmod(temp.fd(), 0666 & ~currentUmask());
    }
    if (::fsync(temp.fd()) != 0)
        throw Error("Stream write error");
    temp.close();

    if (::rename(temp.name(), target.c_str()) != 0)
        throwCannotCreate(path, errno);
    temp.committed();
    syncFolder(folder);
}

} // namespace zelmara
