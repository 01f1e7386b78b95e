#include "zelmara/viewer/LinkIndex.h"

#include "zelmara/viewer/LinkScanner.h"
#include "zelmara/viewer/TreeWalk.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace zelmara {
namespace {

constexpr std::int32_t kMaxNumber = std::numeric_limits<std::int32_t>::max();

struct Decimal {
    char digits[12];
    std::size_t length;
    std::string_view view() const { return {digits, length}; }
};

Decimal decimal(std::int32_t n) {
    Decimal d{};
    d.length =
        static_cast<std::size_t>(std::to_chars(d.digits, d.digits + sizeof d.digits, n).ptr - d.digits);
    return d;
}

// Calls `visit` for the node and everything below it, in pre-order, without recursion.
template <class Visit> void forEachInSubtree(const ArticleNode& top, Visit&& visit) {
    const ArticleNode* node = &top;
    for (;;) {
        visit(*node);
        if (node->hasChildren()) {
            node = node->firstChild();
            continue;
        }
        while (node != &top && !node->nextSibling())
            node = node->parent();
        if (node == &top)
            return;
        node = node->nextSibling();
    }
}

template <class Visit> void forEachNode(const ArticleTree& tree, Visit&& visit) {
    for (const ArticleNode* root = tree.firstRoot(); root; root = root->nextSibling())
        forEachInSubtree(*root, visit);
}

} // namespace

// How a structural change renumbers: a block of nodes leaves, arrives, or both (a move).
class LinkIndex::Shift {
public:
    enum class Outcome { Keep, Renumber, Redirect, Unlink };
    struct Result {
        Outcome outcome = Outcome::Keep;
        std::int32_t number = 0;
        bool reversible = true; // the reverse change alone gives the number back
    };

    static Shift insertion(int at, int count) { return {Kind::Insertion, at, count, at, -1}; }
    static Shift move(int from, int count, int to) { return {Kind::Move, from, count, to, -1}; }
    // `parent`: the absolute index of the removed branch's parent, -1 for a top-level branch.
    static Shift removal(int at, int count, int parent) { return {Kind::Removal, at, count, at, parent}; }

    Result apply(std::int32_t n) const {
        switch (kind_) {
        case Kind::Insertion:
            if (n < to_)
                return {};
            // A number past the end stays past the end; one too large to grow is kept as it is.
            if (n > kMaxNumber - count_)
                return {Outcome::Keep, n, false};
            return renumber(n, n + count_);
        case Kind::Removal:
            if (n < from_)
                return {};
            if (n >= from_ + count_)
                return renumber(n, n - count_);
            if (parent_ < 0)
                return {Outcome::Unlink, 0, false};
            return {Outcome::Redirect, parent_, false};
        case Kind::Move:
            break;
        }
        if (n >= from_ && n < from_ + count_)
            return renumber(n, to_ + (n - from_));
        const std::int32_t without = n < from_ ? n : n - count_;
        return renumber(n, without < to_ ? without : without + count_);
    }

    // Where an article that is not in the arriving block stood before the change, from where it
    // stands now (for a removal the index is told before the change, so now is before).
    int indexBefore(int now) const {
        switch (kind_) {
        case Kind::Insertion:
            return now >= to_ + count_ ? now - count_ : now;
        case Kind::Removal:
            return now;
        case Kind::Move:
            break;
        }
        if (now >= to_ && now < to_ + count_)
            return from_ + (now - to_);
        const int without = now < to_ ? now : now - count_;
        return without < from_ ? without : without + count_;
    }

private:
    enum class Kind { Insertion, Removal, Move };
    Shift(Kind kind, int from, int count, int to, int parent)
        : kind_(kind), from_(from), count_(count), to_(to), parent_(parent) {}

    static Result renumber(std::int32_t before, std::int32_t after) {
        if (before == after)
            return {};
        return {Outcome::Renumber, after, true};
    }

    Kind kind_;
    int from_;   // the leaving block's first index, before the change
    int count_;  // nodes in the block
    int to_;     // the arriving block's first index, after the change
    int parent_; // for a removal
};

LinkIndex::LinkIndex(ArticleTree& tree) : tree_(tree) {}

void LinkIndex::build() {
    while (!buildSome(SIZE_MAX)) {
    }
}

bool LinkIndex::buildSome(std::size_t textBytes) {
    if (built_)
        return true;
    if (!reading_) {
        entries_.reserve(static_cast<std::size_t>(tree_.count()));
        slotOf_.reserve(static_cast<std::size_t>(tree_.count()));
        nextToRead_ = tree_.firstRoot();
        reading_ = true;
    }
    for (std::size_t read = 0; nextToRead_ && read < textBytes; nextToRead_ = nextInPreOrder(*nextToRead_)) {
        index(*nextToRead_);
        read += (nextToRead_->info() ? nextToRead_->info()->html.size() : 0) + 1;
    }
    if (nextToRead_)
        return false;
    reading_ = false;
    built_ = true;
    return true;
}

void LinkIndex::reset() {
    entries_.clear();
    slotOf_.clear();
    dropped_ = 0;
    pool_.clear();
    unusedInPool_ = 0;
    built_ = false;
    reading_ = false;
    nextToRead_ = nullptr;
}

void LinkIndex::requireBuilt() const {
    if (!built_)
        throw std::logic_error("the link index must be built before the tree changes");
}

void LinkIndex::index(const ArticleNode& node) {
    thread_local std::vector<ArticleLinkAt> found;
    found.clear();
    // Positions are kept in 32 bits; no article comes near 4 GB.
    if (const ArticlePayload* info = node.info(); info && info->html.size() <= UINT32_MAX)
        findArticleLinks(info->html, found);
    if (found.empty()) {
        drop(node);
        return;
    }
    const auto [slot, added] = slotOf_.try_emplace(&node, entries_.size());
    Entry* entry = added ? &entries_.emplace_back() : &entries_[slot->second];
    entry->article = &node;
    entry->info = node.info();
    // The entry's own places when they are enough, new ones at the pool's end when not.
    if (found.size() > entry->room) {
        unusedInPool_ += entry->room;
        entry->first = static_cast<std::uint32_t>(pool_.size());
        entry->room = static_cast<std::uint32_t>(found.size());
        pool_.resize(pool_.size() + found.size());
    }
    entry->count = static_cast<std::uint32_t>(found.size());
    Link* to = pool_.data() + entry->first;
    const std::string_view text = node.info()->html;
    for (const ArticleLinkAt& link : found) {
        const std::string_view written = text.substr(link.numberBegin, link.numberEnd - link.numberBegin);
        *to++ = {static_cast<std::uint32_t>(link.numberBegin), static_cast<std::uint32_t>(written.size()),
                 written == decimal(link.number).view(), link.number};
    }
}

void LinkIndex::indexSubtree(const ArticleNode& node) {
    forEachInSubtree(node, [this](const ArticleNode& n) { index(n); });
}

void LinkIndex::drop(const ArticleNode& node) {
    if (slotOf_.empty())
        return;
    const auto slot = slotOf_.find(&node);
    if (slot == slotOf_.end())
        return;
    Entry& entry = entries_[slot->second];
    unusedInPool_ += entry.room;
    entry = Entry{};
    slotOf_.erase(slot);
    ++dropped_;
}

void LinkIndex::compact() {
    if (dropped_ * 2 > entries_.size()) {
        std::erase_if(entries_, [](const Entry& e) { return e.article == nullptr; });
        slotOf_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i)
            slotOf_.emplace(entries_[i].article, i);
        dropped_ = 0;
    }
    if (unusedInPool_ * 2 > pool_.size()) {
        std::vector<Link> pool;
        pool.reserve(pool_.size() - unusedInPool_);
        for (Entry& entry : entries_) {
            const auto links = linksOf(entry);
            entry.first = static_cast<std::uint32_t>(pool.size());
            entry.room = entry.count;
            pool.insert(pool.end(), links.begin(), links.end());
        }
        pool_ = std::move(pool);
        unusedInPool_ = 0;
    }
}

LinkRewrite LinkIndex::afterInsert(const ArticleNode& node) {
    requireBuilt();
    LinkRewrite result = rewrite(Shift::insertion(tree_.absoluteIndex(node), node.subtreeSize()));
    // Read after the others moved on: the arriving texts are in the new numbering already.
    indexSubtree(node);
    return result;
}

LinkRewrite LinkIndex::afterMove(const ArticleNode& node, int indexBefore) {
    requireBuilt();
    const int indexNow = tree_.absoluteIndex(node);
    if (indexNow == indexBefore)
        return {};
    return rewrite(Shift::move(indexBefore, node.subtreeSize(), indexNow));
}

LinkRewrite LinkIndex::beforeRemove(const ArticleNode& node) {
    requireBuilt();
    const ArticleNode* parent = node.parent();
    const Shift shift = Shift::removal(tree_.absoluteIndex(node), node.subtreeSize(),
                                       parent ? tree_.absoluteIndex(*parent) : -1);
    forEachInSubtree(node, [this](const ArticleNode& n) { drop(n); });
    return rewrite(shift);
}

void LinkIndex::textChanged(const ArticleNode& node) {
    // Part way through a build, an article not read yet is read again when the build reaches it.
    if (built_ || reading_)
        index(node);
}

void LinkIndex::restoreTexts(std::vector<LinkRewrite::SavedText> texts) {
    for (LinkRewrite::SavedText& saved : texts) {
        const ArticleNode& node = tree_.nodeAt(saved.index);
        node.info()->html = std::move(saved.text);
        textChanged(node);
    }
}

LinkRewrite LinkIndex::rewrite(const Shift& shift) {
    LinkRewrite result;
    // First the articles the change touches, from the links alone, which lie in order in the pool.
    thread_local std::vector<std::size_t> touched;
    touched.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const auto links = linksOf(entry);
        if (entry.article && std::any_of(links.begin(), links.end(), [&shift](const Link& link) {
                const Shift::Result r = shift.apply(link.number);
                return r.outcome != Shift::Outcome::Keep || !r.reversible;
            }))
            touched.push_back(i);
    }
    // Then their texts. A change near the top of a large tree touches nearly every article, and each
    // one's payload and text are far apart in memory: ask for them a few articles ahead, payload first.
    constexpr std::size_t kPayloadAhead = 16;
    constexpr std::size_t kTextAhead = 8;
    for (std::size_t k = 0; k < touched.size(); ++k) {
        if (k + kPayloadAhead < touched.size())
            __builtin_prefetch(entries_[touched[k + kPayloadAhead]].info);
        if (k + kTextAhead < touched.size()) {
            const Entry& ahead = entries_[touched[k + kTextAhead]];
            __builtin_prefetch(ahead.info->html.data() + pool_[ahead.first].begin);
        }
        rewriteEntry(entries_[touched[k]], shift, result);
    }
    compact();
    return result;
}

// What a shift does to one article's links, one outcome per link in text order.
struct LinkIndex::EntryOutcomes {
    std::vector<Shift::Result>& results;
    bool changes = false;    // some link is renumbered, redirected or unlinked
    bool saveText = false;   // the reverse rewrite cannot give the text back from the links alone
    bool sameLengths = true; // every new number is as long as the old one
    bool unlinks = false;
};

LinkIndex::EntryOutcomes LinkIndex::sortOutcomes(const Entry& entry, const Shift& shift) const {
    thread_local std::vector<Shift::Result> results;
    results.clear();
    EntryOutcomes sorted{results};
    for (const Link& link : linksOf(entry)) {
        const Shift::Result r = shift.apply(link.number);
        results.push_back(r);
        sorted.saveText = sorted.saveText || !r.reversible;
        if (r.outcome == Shift::Outcome::Keep)
            continue;
        sorted.changes = true;
        if (r.outcome == Shift::Outcome::Unlink) {
            sorted.unlinks = true;
            continue;
        }
        // Only a number in plain decimal comes back from the reverse rewrite as it was written.
        sorted.saveText = sorted.saveText || !link.plain;
        if (decimal(r.number).length != link.length)
            sorted.sameLengths = false;
    }
    return sorted;
}

// Rewrites one article's links; true when its text changed.
bool LinkIndex::rewriteEntry(Entry& entry, const Shift& shift, LinkRewrite& result) {
    const EntryOutcomes outcomes = sortOutcomes(entry, shift);
    if (outcomes.saveText)
        result.savedTexts.push_back(
            {shift.indexBefore(tree_.absoluteIndex(*entry.article)), entry.info->html});
    if (!outcomes.changes)
        return false;
    result.changedArticles.push_back(entry.article);
    if (outcomes.unlinks)
        unlinkAnchors(entry, outcomes, result);
    else
        renumberLinks(entry, outcomes, result);
    return true;
}

// Numbers of the same length are written over the old ones; otherwise the text is copied once, and
// the later links' places move with it. The entry's links stay indexed, at their new places.
void LinkIndex::renumberLinks(Entry& entry, const EntryOutcomes& outcomes, LinkRewrite& result) {
    std::string& text = entry.info->html;
    const std::span<Link> links = linksOf(entry);
    std::string rewritten;
    if (!outcomes.sameLengths)
        rewritten.reserve(text.size() + 4 * links.size());
    std::size_t copied = 0;
    std::int64_t moved = 0;
    for (std::size_t i = 0; i < links.size(); ++i) {
        Link& link = links[i];
        const Shift::Result& r = outcomes.results[i];
        const std::size_t begin = link.begin;
        link.begin = static_cast<std::uint32_t>(static_cast<std::int64_t>(begin) + moved);
        if (r.outcome == Shift::Outcome::Keep)
            continue;
        const Decimal d = decimal(r.number);
        if (outcomes.sameLengths) {
            std::memcpy(text.data() + begin, d.digits, d.length);
        } else {
            rewritten.append(text, copied, begin - copied);
            rewritten.append(d.digits, d.length);
            copied = begin + link.length;
            moved += static_cast<std::int64_t>(d.length) - link.length;
            link.length = static_cast<std::uint32_t>(d.length);
        }
        link.number = r.number;
        link.plain = 1;
        ++(r.outcome == Shift::Outcome::Redirect ? result.redirected : result.renumbered);
    }
    if (!outcomes.sameLengths) {
        rewritten.append(text, copied);
        text = std::move(rewritten);
    }
}

// Anchors go: the text is written anew from the links found in it, which are the indexed ones, and
// the article indexed again.
void LinkIndex::unlinkAnchors(Entry& entry, const EntryOutcomes& outcomes, LinkRewrite& result) {
    std::string& text = entry.info->html;
    const std::vector<ArticleLinkAt> found = findArticleLinks(text);
    std::string rewritten;
    rewritten.reserve(text.size() + 8 * found.size());
    std::size_t copied = 0;
    auto replace = [&](std::size_t begin, std::size_t end, std::string_view with) {
        rewritten.append(text, copied, begin - copied);
        rewritten += with;
        copied = end;
    };
    for (std::size_t i = 0; i < found.size() && i < outcomes.results.size(); ++i) {
        const ArticleLinkAt& link = found[i];
        const Shift::Result& r = outcomes.results[i];
        switch (r.outcome) {
        case Shift::Outcome::Keep:
            break;
        case Shift::Outcome::Renumber:
        case Shift::Outcome::Redirect:
            replace(link.numberBegin, link.numberEnd, decimal(r.number).view());
            ++(r.outcome == Shift::Outcome::Redirect ? result.redirected : result.renumbered);
            break;
        case Shift::Outcome::Unlink:
            // The anchor's tags go; what it showed stays as plain text.
            replace(link.tagBegin, link.tagEnd, {});
            if (const auto close = anchorCloseTag(text, link.tagEnd))
                replace(close->first, close->second, {});
            ++result.unlinked;
            break;
        }
    }
    rewritten.append(text, copied);
    text = std::move(rewritten);
    index(*entry.article); // drops the entry when no link is left
}

std::vector<LinkingArticle> LinkIndex::linksTo(const ArticleNode& target) {
    build();
    const int number = tree_.absoluteIndex(target);
    return linkingArticles(number, number + 1, nullptr);
}

std::vector<LinkingArticle> LinkIndex::linksInto(const ArticleNode& node) {
    build();
    const int first = tree_.absoluteIndex(node);
    return linkingArticles(first, first + node.subtreeSize(), &node);
}

std::vector<LinkingArticle> LinkIndex::linkingArticles(std::int64_t first, std::int64_t end,
                                                       const ArticleNode* outside) {
    std::vector<LinkingArticle> found;
    for (const Entry& entry : entries_) {
        if (!entry.article)
            continue;
        LinkingArticle linking{entry.article, 0, 0};
        for (const Link& link : linksOf(entry)) {
            if (link.number >= first && link.number < end && linking.links++ == 0)
                linking.firstLinkAt = link.begin;
        }
        if (linking.links > 0 && !(outside && entry.article->isInSubtreeOf(*outside)))
            found.push_back(linking);
    }
    sortInTreeOrder(found);
    return found;
}

std::vector<LinkOutsideTree> LinkIndex::linksOutsideTree() {
    build();
    const int count = tree_.count();
    std::vector<LinkingArticle> articles;
    for (const Entry& entry : entries_) {
        const auto links = linksOf(entry);
        if (entry.article && std::any_of(links.begin(), links.end(), [count](const Link& link) {
                return link.number < 0 || link.number >= count;
            }))
            articles.push_back({entry.article, 0, 0});
    }
    sortInTreeOrder(articles);
    std::vector<LinkOutsideTree> found;
    for (const LinkingArticle& a : articles) {
        for (const Link& link : linksOf(entries_[slotOf_.at(a.article)])) {
            if (link.number < 0 || link.number >= count)
                found.push_back({a.article, link.begin, link.number});
        }
    }
    return found;
}

std::size_t LinkIndex::linkCount() {
    build();
    std::size_t count = 0;
    for (const Entry& entry : entries_)
        count += entry.count;
    return count;
}

void LinkIndex::sortInTreeOrder(std::vector<LinkingArticle>& articles) const {
    // A few articles find their places one by one; many take one walk over the tree.
    if (articles.size() <= 64) {
        std::vector<std::pair<int, LinkingArticle>> keyed;
        keyed.reserve(articles.size());
        for (const LinkingArticle& a : articles)
            keyed.emplace_back(tree_.absoluteIndex(*a.article), a);
        std::sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            articles[i] = keyed[i].second;
        return;
    }
    std::unordered_map<const ArticleNode*, LinkingArticle> byNode;
    for (const LinkingArticle& a : articles)
        byNode.emplace(a.article, a);
    articles.clear();
    forEachNode(tree_, [&](const ArticleNode& node) {
        if (const auto it = byNode.find(&node); it != byNode.end())
            articles.push_back(it->second);
    });
}

} // namespace zelmara
