#include "zelmara/data/DataFileReader.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/data/Error.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmara {

namespace {

constexpr std::size_t npos = std::string_view::npos;

constexpr std::string_view kItemOpen = "<Item>";
constexpr std::string_view kItemClose = "</Item>";
constexpr std::string_view kCaptionOpen = "<Caption>";
constexpr std::string_view kCaptionClose = "</Caption>";
constexpr std::string_view kTextOpen = "<Text>";
constexpr std::string_view kTextClose = "</Text>";

bool isNormalized(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() != '\n')
        return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return false;
        if (c == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
    }
    return true;
}

// Answers "first occurrence of the tag at or after a position" for one tag over one section.
// The reader asks each tag at positions that never go back, so a cached answer usually serves and
// every byte is scanned about once per tag, which keeps reading linear on files that lack a tag.
class TagCursor {
public:
    TagCursor(std::string_view text, std::string_view tag) : text_(text), tag_(tag) {}

    std::size_t next(std::size_t from) {
        if (!asked_ || from < from_ || (found_ != npos && found_ < from)) {
            found_ = text_.find(tag_, from);
            asked_ = true;
        }
        from_ = from;
        return found_;
    }

private:
    std::string_view text_;
    std::string_view tag_;
    bool asked_ = false;
    std::size_t from_ = 0;
    std::size_t found_ = npos;
};

// The text between "&lt;"/"&gt;" markers with both turned back into "<" and ">". One pass gives the
// same result as replacing all "&lt;" and then all "&gt;", since neither can overlap or form the other.
std::string unescapeText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t amp = s.find('&', from);
        if (amp == npos)
            break;
        const std::string_view rest = s.substr(amp);
        out.append(s.substr(from, amp - from));
        if (rest.starts_with("&lt;")) {
            out += '<';
            from = amp + 4;
        } else if (rest.starts_with("&gt;")) {
            out += '>';
            from = amp + 4;
        } else {
            out += '&';
            from = amp + 1;
        }
    }
    out.append(s.substr(from));
    return out;
}

std::string_view trimmedView(std::string_view s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && static_cast<unsigned char>(s[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(s[end - 1]) <= 32)
        --end;
    return s.substr(begin, end - begin);
}

// One section being read: the item loop of the format, with positions from 0.
class SectionReader {
public:
    SectionReader(std::string_view section, ArticleTree& tree, SectionReport* report)
        : section_(section), tree_(tree), report_(report), firstIndex_(tree.count()) {}

    void run() {
        while (readNextItem())
            addItemNode();
    }

private:
    struct Field {
        std::string_view value;
        bool fromLaterItem = false;
    };

    bool readNextItem() {
        const std::size_t a = items_.next(pos_);
        if (a == npos)
            return false;
        const std::size_t b = closes_.next(pos_);
        // With no closing tag after Pos the section is cut short: the item nests under the one read
        // last, as if its closing tag lay beyond it.
        if (b == npos || a < b) {
            ++level_;
        } else {
            for (std::size_t c = closes_.next(b + 1); c != npos && c < a; c = closes_.next(c + 1))
                --level_;
        }
        pos_ = a + kItemOpen.size();
        const std::size_t nextItem = items_.next(pos_);
        caption_ = field(captions_, captionEnds_, kCaptionOpen.size(), nextItem);
        text_ = field(texts_, textEnds_, kTextOpen.size(), nextItem);
        return true;
    }

    // The trimmed content of the first open/close pair after Pos; empty when either tag is missing.
    Field field(TagCursor& opens, TagCursor& closes, std::size_t openLength, std::size_t nextItem) {
        const std::size_t open = opens.next(pos_);
        if (open == npos)
            return {};
        const std::size_t begin = open + openLength;
        const std::size_t end = closes.next(begin);
        if (end == npos)
            return {};
        return {trimmedView(section_.substr(begin, end - begin)), nextItem != npos && open > nextItem};
    }

    void addItemNode() {
        if (level_ < 0) {
            if (report_)
                ++report_->skippedNegativeLevel;
            return;
        }
        if (!batch_)
            batch_.emplace(tree_);
        auto info = std::make_unique<TInfo>();
        info->ArticleText = unescapeText(text_.value);
        std::string caption(caption_.value);
        if (level_ == 0) {
            last_ = &batch_->addRoot(std::move(caption), std::move(info));
        } else if (lastLevel_ < level_) {
            last_ = &batch_->addChild(*last_, std::move(caption), std::move(info));
        } else {
            ArticleNode* n = last_;
            for (std::int64_t l = lastLevel_; l > level_; --l)
                n = n->parent();
            last_ = &batch_->addChild(*n->parent(), std::move(caption), std::move(info));
        }
        lastLevel_ = level_;
        if (report_) {
            const int index = firstIndex_ + attached_;
            if (caption_.fromLaterItem)
                report_->captionFromLaterItem.push_back(index);
            if (text_.fromLaterItem)
                report_->textFromLaterItem.push_back(index);
        }
        ++attached_;
    }

    std::string_view section_;
    ArticleTree& tree_;
    SectionReport* report_;
    const int firstIndex_;
    int attached_ = 0;
    std::optional<ArticleTree::Batch> batch_;

    TagCursor items_{section_, kItemOpen};
    TagCursor closes_{section_, kItemClose};
    TagCursor captions_{section_, kCaptionOpen};
    TagCursor captionEnds_{section_, kCaptionClose};
    TagCursor texts_{section_, kTextOpen};
    TagCursor textEnds_{section_, kTextClose};

    std::size_t pos_ = 0;
    std::int64_t level_ = -1;
    Field caption_;
    Field text_;
    ArticleNode* last_ = nullptr;
    std::int64_t lastLevel_ = -1;
};

[[noreturn]] void throwCannotOpen(const std::filesystem::path& path, int error) {
    throw Error("Cannot open file \"" + path.string() + "\". " + std::strerror(error));
}

} // namespace

std::string normalizeLineBreaks(std::string bytes) {
    if (const std::size_t nul = bytes.find('\0'); nul != npos)
        bytes.resize(nul);
    if (isNormalized(bytes))
        return bytes;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16 + 2);
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", i);
        out.append(bytes, i, (end == npos ? bytes.size() : end) - i);
        out += "\r\n";
        if (end == npos)
            break;
        i = end + 1;
        if (bytes[end] == '\r' && i < bytes.size() && bytes[i] == '\n')
            ++i;
    }
    return out;
}

void loadSection(std::string_view text, std::string_view name, ArticleTree& tree, SectionReport* report) {
    std::string open = "<";
    open.append(name).append(">");
    std::string close = "</";
    close.append(name).append(">");
    const std::size_t openAt = text.find(open);
    if (openAt == npos)
        return;
    const std::size_t begin = openAt + open.size();
    const std::size_t end = text.find(close, begin);
    if (end == npos)
        return;
    if (report)
        report->found = true;
    SectionReader(text.substr(begin, end - begin), tree, report).run();
}

void loadBook(std::string bytes, ArticleTree& first, ArticleTree& second, BookReport* report) {
    const std::string text = normalizeLineBreaks(std::move(bytes));
    loadSection(text, kFirstSection, first, report ? &report->first : nullptr);
    loadSection(text, kSecondSection, second, report ? &report->second : nullptr);
}

std::string readFileBytes(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throwCannotOpen(path, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throwCannotOpen(path, errno);
    if (S_ISDIR(st.st_mode))
        throwCannotOpen(path, EISDIR);

    // Sized to the file up front so the book is held once; a file that grows meanwhile is read on.
    std::string bytes(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0, '\0');
    std::size_t used = 0;
    std::array<char, 65536> spill;
    for (;;) {
        const bool full = used == bytes.size();
        char* into = full ? spill.data() : bytes.data() + used;
        const std::size_t room = full ? spill.size() : bytes.size() - used;
        const ssize_t n = ::read(fd, into, room);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwCannotOpen(path, errno);
        }
        if (n == 0)
            break;
        if (full)
            bytes.append(spill.data(), static_cast<std::size_t>(n));
        used += static_cast<std::size_t>(n);
    }
    bytes.resize(used);
    return bytes;
}

} // namespace zelmara
