#include "zelmara/data/DataFileWriter.h"

#include "zelmara/data/Error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmara {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

// Collects small pieces into large writes to the sink. The buffer grows as needed up to its limit,
// so a small book costs no large allocation.
class LineWriter {
public:
    explicit LineWriter(ByteSink& sink) : sink_(sink) {}

    void put(std::string_view s) {
        if (buffer_.size() + s.size() > kBufferSize) {
            flush();
            if (s.size() >= kBufferSize) {
                sink_.write(s.data(), s.size());
                return;
            }
        }
        buffer_.append(s);
    }
    void line(std::string_view s) {
        put(s);
        put("\r\n");
    }
    void spaces(std::size_t count) {
        while (count > 0) {
            const std::size_t n = std::min(count, kSpaces.size());
            put(kSpaces.substr(0, n));
            count -= n;
        }
    }
    void flush() {
        if (!buffer_.empty())
            sink_.write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

private:
    static constexpr std::string_view kSpaces =
        "                                                                ";
    ByteSink& sink_;
    std::string buffer_;
};

std::string_view trimmedView(std::string_view s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && static_cast<unsigned char>(s[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(s[end - 1]) <= 32)
        --end;
    return s.substr(begin, end - begin);
}

// The text trimmed, with "<" and ">" escaped in one pass (the same as replacing all "<" and then all
// ">", since "&lt;" holds no ">"), as one entry of lines; nothing for an empty text.
void writeText(const ArticleNode& node, LineWriter& out) {
    const std::string_view text = node.info() ? trimmedView(node.info()->ArticleText) : std::string_view{};
    if (text.empty())
        return;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find_first_of("<>", from);
        if (at == std::string_view::npos)
            break;
        out.put(text.substr(from, at - from));
        out.put(text[at] == '<' ? "&lt;" : "&gt;");
        from = at + 1;
    }
    out.put(text.substr(from));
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
    explicit TempFile(const std::filesystem::path& target) {
        std::string pattern =
            (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
        name_.assign(pattern.begin(), pattern.end());
        name_.push_back('\0');
        fd_ = ::mkstemp(name_.data());
        if (fd_ < 0)
            throwCannotCreate(target, errno);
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
    TempFile temp(target);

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
