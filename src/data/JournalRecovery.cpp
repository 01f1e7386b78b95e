#include "zelmara/data/JournalRecovery.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/data/Error.h"
#include "zelmara/data/RecoveryJournal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmara {

namespace {

[[noreturn]] void throwCannotOpen(const std::filesystem::path& path, int error) {
    throw Error("Cannot open file \"" + path.string() + "\". " + std::strerror(error));
}

struct Fd {
    int fd;
    ~Fd() { ::close(fd); }
};

// Applies entries one by one, holding the editor's draft as the journal's writer held it.
class Replayer {
public:
    explicit Replayer(JournalTarget& target) : target_(target) {}

    // False, with nothing changed, when the entry does not fit the book as it stands.
    bool apply(const JournalEntry& e) {
        ArticleTree& tree = target_.tree(e.tree);
        switch (e.op) {
        case JournalOp::AddBranch: {
            ArticleNode* beside = e.node == -1 ? nullptr : at(tree, e.node);
            if (e.node != -1 && !beside)
                return false;
            target_.addBranch(tree, beside, e.asChild, e.caption);
            return true;
        }
        case JournalOp::RemoveBranch:
            if (ArticleNode* node = at(tree, e.node)) {
                if (draftNode_ && draftNode_->isInSubtreeOf(*node))
                    dropDraft();
                target_.removeBranch(tree, *node);
                return true;
            }
            return false;
        case JournalOp::MoveBranch: {
            ArticleNode* node = at(tree, e.node);
            ArticleNode* target = e.target == -1 ? nullptr : at(tree, e.target);
            if (!node || (e.target != -1 && !target))
                return false;
            target_.moveBranch(tree, *node, target, e.place); // refused now if it was refused then
            return true;
        }
        case JournalOp::Rename:
            if (ArticleNode* node = at(tree, e.node)) {
                target_.rename(tree, *node, e.caption);
                return true;
            }
            return false;
        case JournalOp::Commit:
        case JournalOp::Draft:
            return text(tree, e);
        case JournalOp::SettleDraft:
            settle();
            return true;
        case JournalOp::Undo:
            dropDraft();
            return target_.undo();
        case JournalOp::Redo:
            dropDraft();
            return target_.redo();
        }
        return false;
    }

    // The draft left at the end is what the editor held: it becomes its article's text, as the
    // commit would have made it.
    bool settle() {
        if (!draftNode_)
            return false;
        ArticleNode& node = *draftNode_;
        std::string text = trim(draftText_);
        dropDraft();
        target_.commitText(*draftTree_, node, std::move(text));
        return true;
    }

private:
    static ArticleNode* at(const ArticleTree& tree, int index) {
        return index >= 0 && index < tree.count() ? &tree.nodeAt(index) : nullptr;
    }

    bool text(ArticleTree& tree, const JournalEntry& e) {
        ArticleNode* node = at(tree, e.node);
        if (!node || !node->info())
            return false;
        std::optional<std::string> result =
            applySplice(draftNode_ == node ? draftText_ : node->info()->html, e.splice);
        if (!result)
            return false;
        if (e.op == JournalOp::Commit) {
            dropDraft();
            target_.commitText(tree, *node, std::move(*result));
        } else {
            draftNode_ = node;
            draftTree_ = &tree;
            draftText_ = std::move(*result);
        }
        return true;
    }

    void dropDraft() {
        draftNode_ = nullptr;
        draftTree_ = nullptr;
        draftText_.clear();
    }

    JournalTarget& target_;
    ArticleNode* draftNode_ = nullptr;
    ArticleTree* draftTree_ = nullptr;
    std::string draftText_;
};

std::string readAll(int fd, const std::filesystem::path& path) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwCannotOpen(path, errno);
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string localTime(std::int64_t when) {
    const auto t = static_cast<std::time_t>(when);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &tm);
    return text;
}

// Renames without ever replacing a file already there. False when `to` exists.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        throw Error("Cannot rename file \"" + from.string() + "\" to \"" + to.string() + "\". " +
                    std::strerror(errno));
    // A file system without the no-replace rename: a hard link fails on an existing name just as well.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        throw Error("Cannot rename file \"" + from.string() + "\" to \"" + to.string() + "\". " +
                    std::strerror(errno));
    }
    ::unlink(from.c_str());
    return true;
}

} // namespace

bool FoundJournal::holdsNothing() const {
    return entries.empty() && !damagedEnd;
}

std::uint64_t FoundJournal::lengthAfter(std::size_t count) const {
    return count == 0 ? headerSize() : ends[count - 1];
}

FoundJournal findJournal(const std::filesystem::path& dataFile, const DataFileStamp& current) {
    FoundJournal found;
    found.path = journalPathFor(dataFile);
    // Without blocking: a journal's name taken by a pipe must not hang the start.
    const int fd = ::open(found.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return found;
        throwCannotOpen(found.path, errno);
    }
    Fd closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throwCannotOpen(found.path, errno);
    if (!S_ISREG(st.st_mode)) {
        found.state = FoundJournal::State::Unreadable;
        found.damagedEnd = true; // something is there, and it is not a journal
        return found;
    }
    // A running copy holds the lock for as long as it keeps the journal.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            found.state = FoundJournal::State::InUse;
            return found;
        }
    }
    FoundJournal parsed = parseJournal(readAll(fd, found.path), current);
    parsed.path = std::move(found.path);
    if (parsed.state == FoundJournal::State::Unreadable)
        parsed.lastChange = st.st_mtim.tv_sec;
    return parsed;
}

FoundJournal parseJournal(std::string_view bytes, const DataFileStamp& current) {
    FoundJournal found;
    std::optional<JournalHeader> header = decodeHeader(bytes);
    if (!header) {
        found.state = FoundJournal::State::Unreadable;
        found.damagedEnd = !bytes.empty();
        return found;
    }
    found.header = *header;
    DecodedEntries decoded = decodeEntries(bytes);
    found.entries = std::move(decoded.entries);
    found.ends = std::move(decoded.ends);
    found.damagedEnd = decoded.damagedEnd;
    found.lastChange = found.entries.empty() ? header->started : found.entries.back().time;
    found.state =
        header->stamp == current ? FoundJournal::State::Recoverable : FoundJournal::State::OtherVersion;
    return found;
}

void PlainTrees::addBranch(ArticleTree& tree, ArticleNode* beside, bool asChild, const std::string& caption) {
    auto info = std::make_unique<ArticlePayload>();
    if (!beside)
        tree.addRoot(caption, std::move(info));
    else if (asChild)
        tree.addChild(*beside, caption, std::move(info));
    else if (ArticleNode* next = beside->nextSibling())
        tree.insertBefore(*next, caption, std::move(info));
    else
        tree.addSibling(*beside, caption, std::move(info));
}

ReplayResult replayJournal(const FoundJournal& journal, JournalTarget& target) {
    ReplayResult result;
    Replayer replayer(target);
    for (const JournalEntry& entry : journal.entries) {
        if (!replayer.apply(entry)) {
            result.stoppedEarly = true;
            break;
        }
        ++result.applied;
    }
    result.draftSettled = replayer.settle();
    return result;
}

std::filesystem::path keepJournalAside(const std::filesystem::path& journal, std::int64_t when) {
    const std::string base = journal.string() + "-" + localTime(when);
    for (int n = 1;; ++n) {
        std::filesystem::path aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (renameNoReplace(journal, aside))
            return aside;
    }
}

} // namespace zelmara
