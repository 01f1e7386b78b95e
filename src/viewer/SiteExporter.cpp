#include "zelmara/viewer/SiteExporter.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/data/Error.h"
#include "zelmara/viewer/SitePages.h"
#include "zelmara/viewer/TreeWalk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmara {
namespace {

struct SiteTree {
    const ArticleTree& tree;
    std::string folder;
    std::string title; // UTF-8
};

std::string reason(int error) {
    return std::strerror(error);
}

std::string cannot(std::string_view what, const std::filesystem::path& path, int error) {
    return "Cannot " + std::string(what) + " \"" + path.string() + "\". " + reason(error);
}

// An open folder, so each of many files is created by name without resolving the folder again.
// Nothing below the folder the user named is followed through a symbolic link: a link where the
// site puts a file or folder is replaced by it, and what the link leads to is left as it was.
class Folder {
public:
    explicit Folder(const std::filesystem::path& path) : path_(path) {
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0)
            throw Error(cannot("create folder", path, ec ? ec.value() : errno));
    }
    Folder(const Folder& parent, const std::string& name) : path_(parent.path_ / name) {
        for (int attempt = 0; fd_ < 0; ++attempt) {
            if (::mkdirat(parent.fd_, name.c_str(), 0755) != 0 && errno != EEXIST)
                throw Error(cannot("create folder", path_, errno));
            fd_ = ::openat(parent.fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd_ >= 0)
                break;
            if (errno != ELOOP && errno != ENOTDIR)
                throw Error(cannot("open folder", path_, errno));
            if (attempt == kAttempts || !parent.removeLink(name))
                throw Error("\"" + path_.string() + "\" exists and is not a folder");
        }
    }
    ~Folder() { ::close(fd_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    void write(const std::string& name, std::string_view bytes) const {
        const int fd = create(name);
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                const int error = written < 0 ? errno : ENOSPC;
                ::close(fd);
                throw Error(cannot("write file", path_ / name, error));
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        if (::close(fd) != 0)
            throw Error(cannot("write file", path_ / name, errno));
    }

private:
    static constexpr int kAttempts = 3;

    // A new file in place of whatever held the name: writing into an old one would write through a
    // symbolic link, into every other name of a hard-linked file, or block on a pipe.
    int create(const std::string& name) const {
        for (int attempt = 0;; ++attempt) {
            const int fd =
                ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd >= 0)
                return fd;
            if (errno != EEXIST || attempt == kAttempts)
                throw Error(cannot("create file", path_ / name, errno));
            if (::unlinkat(fd_, name.c_str(), 0) != 0 && errno != ENOENT)
                throw Error(cannot("replace file", path_ / name, errno));
        }
    }

    // Removes `name` when it is a symbolic link; false when it is something else.
    bool removeLink(const std::string& name) const {
        struct stat st {};
        if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT;
        if (!S_ISLNK(st.st_mode))
            return false;
        if (::unlinkat(fd_, name.c_str(), 0) != 0 && errno != ENOENT)
            throw Error(cannot("replace link", path_ / name, errno));
        return true;
    }

    std::filesystem::path path_;
    int fd_ = -1;
};

void refuseUnlessEmpty(const std::filesystem::path& folder, bool overwrite) {
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (!std::filesystem::exists(status))
        return;
    if (!std::filesystem::is_directory(status))
        throw Error("\"" + folder.string() + "\" exists and is not a folder");
    if (!overwrite && !std::filesystem::is_empty(folder, ec))
        throw Error("Folder \"" + folder.string() + "\" is not empty; give --force to write over it");
}

// A run of pages written by one thread at a time, with the broken links found in them.
struct PageChunk {
    const SiteTree* site = nullptr;
    const Folder* folder = nullptr;
    const ArticleNode* first = nullptr;
    int firstIndex = 0;
    int count = 0;
    std::vector<SiteBrokenLink> brokenLinks;
};

// The ancestors of the node at `index` with their indices, the root first: a parent comes just before
// its first child, and each earlier sibling's subtree lies between.
std::vector<std::pair<const ArticleNode*, int>> ancestorsOf(const ArticleNode& node, int index) {
    std::vector<std::pair<const ArticleNode*, int>> ancestors;
    for (const ArticleNode* n = &node; n->parent(); n = n->parent()) {
        const ArticleNode& parent = *n->parent();
        index -= 1;
        for (int row = 0; row < n->row(); ++row)
            index -= parent.child(row)->subtreeSize();
        ancestors.emplace_back(&parent, index);
    }
    std::reverse(ancestors.begin(), ancestors.end());
    return ancestors;
}

void writeChunk(PageChunk& chunk) {
    std::vector<std::string> broken;
    const ArticleNode* node = chunk.first;
    // Kept along the walk, so each page finds its parent's index at once.
    auto ancestors = ancestorsOf(*node, chunk.firstIndex);
    for (int i = 0; i < chunk.count; ++i, node = nextInPreOrder(*node)) {
        while (!ancestors.empty() && ancestors.back().first != node->parent())
            ancestors.pop_back();
        const int index = chunk.firstIndex + i;
        const SitePlace place{chunk.site->title, ancestors.empty() ? -1 : ancestors.back().second};
        const std::string name = sitePageName(index);
        chunk.folder->write(name, siteArticlePage(chunk.site->tree, *node, place, broken));
        ancestors.emplace_back(node, index);
        for (const std::string& address : broken)
            chunk.brokenLinks.push_back({chunk.site->folder + "/" + name, cp1251ToUtf8(address)});
        broken.clear();
    }
}

// Creating a file costs the system far more than composing its page, and creations in one folder
// queue on that folder's lock. So two threads share the pages: one from the first tree's start, the
// other from the second tree's end, each in a folder of its own until they meet.
void writeChunks(std::vector<PageChunk>& chunks) {
    std::mutex mutex;
    std::size_t front = 0;
    std::size_t back = chunks.size();
    std::exception_ptr failure;
    auto work = [&](bool fromFront) {
        for (;;) {
            PageChunk* chunk = nullptr;
            {
                const std::lock_guard lock(mutex);
                if (front == back || failure)
                    return;
                chunk = fromFront ? &chunks[front++] : &chunks[--back];
            }
            try {
                writeChunk(*chunk);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure)
                    failure = std::current_exception();
                return;
            }
        }
    };
    if (std::thread::hardware_concurrency() > 1) {
        std::thread helper(work, false);
        work(true);
        helper.join();
    } else {
        work(true);
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

SiteExportReport exportSite(const ArticleTree& first, const ArticleTree& second,
                            const std::filesystem::path& folder, bool overwrite) {
    refuseUnlessEmpty(folder, overwrite);
    const SiteTree trees[] = {{first, "morlenka", "Морленка"}, {second, "dorv", "Дорв"}};
    const Folder root(folder);
    root.write("index.html", siteFrontPage("Зелмара", {{trees[0].title, trees[0].folder},
                                                       {trees[1].title, trees[1].folder}}));
    constexpr int kChunkPages = 256;
    std::vector<std::unique_ptr<Folder>> folders;
    std::vector<PageChunk> chunks;
    for (const SiteTree& tree : trees) {
        folders.push_back(std::make_unique<Folder>(root, tree.folder));
        folders.back()->write("index.html", siteContentsPage(tree.tree, tree.title));
        int index = 0;
        for (const ArticleNode* node = tree.tree.firstRoot(); node; node = nextInPreOrder(*node), ++index) {
            if (index % kChunkPages == 0)
                chunks.push_back({&tree, folders.back().get(), node, index, 0, {}});
            ++chunks.back().count;
        }
    }
    writeChunks(chunks);

    SiteExportReport report;
    for (const PageChunk& chunk : chunks) {
        report.articlePages += static_cast<std::size_t>(chunk.count);
        report.brokenLinks.insert(report.brokenLinks.end(), chunk.brokenLinks.begin(),
                                  chunk.brokenLinks.end());
    }
    return report;
}

} // namespace zelmara
