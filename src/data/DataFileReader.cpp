#include "zelmara/data/DataFileReader.h"

#include "BookText.h"
#include "ByteScan.h"

#include "zelmara/data/Cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace zelmara {

namespace {

constexpr std::size_t npos = std::string_view::npos;

constexpr std::string_view kItemOpen = "<Item>";
constexpr std::string_view kItemClose = "</Item>";
constexpr std::string_view kCaptionOpen = "<Caption>";
constexpr std::string_view kCaptionClose = "</Caption>";
constexpr std::string_view kTextOpen = "<Text>";
constexpr std::string_view kTextClose = "</Text>";

// True when the text has no NUL, every CR is followed by LF, every LF follows a CR and the text ends
// with a line break. Checked a block at a time, since a large book is normally in this form and the
// check then is all the normalizing it needs.
bool isNormalized(std::string_view bytes) {
    if (bytes.empty())
        return true;
    if (bytes.back() != '\n')
        return false;
    std::size_t i = 0;
    bool previousIsCr = false;
#if defined(__SSE2__)
    // One bit per byte: where the CRs, LFs and NULs are. Each LF must sit one byte after a CR.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    unsigned bad = 0;
    unsigned crBefore = 0; // 1 when the byte before this block is a CR
    for (; i + 16 <= bytes.size(); i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, cr)));
        const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lf)));
        const auto nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, nul)));
        bad |= (lfs ^ (((crs << 1) | crBefore) & 0xFFFF)) | nuls;
        crBefore = crs >> 15;
        if ((i & 0xFFFF) == 0 && bad)
            return false;
    }
    if (bad)
        return false;
    previousIsCr = crBefore != 0;
#else
    std::uint64_t bad = 0;
    std::uint64_t crBefore = 0; // high bit of byte 0 set when the byte before this word is a CR
    for (; i + 8 <= bytes.size(); i += 8) {
        const std::uint64_t word = detail::loadWord(bytes.data() + i);
        const std::uint64_t cr = detail::bytesEqual(word, '\r');
        bad |= (detail::bytesEqual(word, '\n') ^ ((cr << 8) | crBefore)) | detail::bytesEqual(word, 0);
        crBefore = cr >> 56;
        if ((i & 0xFFFF) == 0 && bad)
            return false;
    }
    if (bad)
        return false;
    previousIsCr = crBefore != 0;
#endif
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\0' || (c == '\n') != previousIsCr)
            return false;
        previousIsCr = c == '\r';
    }
    return true;
}

// Where each of the six tags stands in a section, found in one pass over its "<" characters.
struct TagPositions {
    std::vector<std::size_t> itemOpen, itemClose, captionOpen, captionClose, textOpen, textClose;

    explicit TagPositions(std::string_view section) {
        for (std::size_t at = section.find('<'); at != npos; at = section.find('<', at + 1)) {
            const std::string_view rest = section.substr(at);
            if (std::vector<std::size_t>* list = listFor(rest))
                list->push_back(at);
        }
    }

private:
    std::vector<std::size_t>* listFor(std::string_view rest) {
        if (rest.size() < kItemOpen.size()) // the shortest tag
            return nullptr;
        const bool closing = rest[1] == '/';
        const auto is = [&](std::string_view tag) { return rest.starts_with(tag); };
        switch (rest[closing ? 2 : 1]) {
        case 'I':
            return closing ? (is(kItemClose) ? &itemClose : nullptr) : (is(kItemOpen) ? &itemOpen : nullptr);
        case 'C':
            return closing ? (is(kCaptionClose) ? &captionClose : nullptr)
                           : (is(kCaptionOpen) ? &captionOpen : nullptr);
        case 'T':
            return closing ? (is(kTextClose) ? &textClose : nullptr) : (is(kTextOpen) ? &textOpen : nullptr);
        default:
            return nullptr;
        }
    }
};

// Answers "first occurrence of one tag at or after a position" from that tag's sorted positions.
// The reader asks at positions that never go back, so the answer is found by stepping forward and
// reading a section costs time linear in its size, even on files whose items lack a tag.
class TagCursor {
public:
    explicit TagCursor(const std::vector<std::size_t>& positions) : positions_(positions) {}

    std::size_t next(std::size_t from) {
        if (from < from_)
            index_ = static_cast<std::size_t>(std::lower_bound(positions_.begin(), positions_.end(), from) -
                                              positions_.begin());
        from_ = from;
        while (index_ < positions_.size() && positions_[index_] < from)
            ++index_;
        return index_ < positions_.size() ? positions_[index_] : npos;
    }

private:
    const std::vector<std::size_t>& positions_;
    std::size_t index_ = 0;
    std::size_t from_ = 0;
};

// `s` with every "&lt;" turned back into "<" and every "&gt;" into ">". One pass gives the same result
// as replacing all "&lt;" and then all "&gt;", since neither can overlap or form the other. The texts
// are most of a large book's memory, so the result is built in `scratch`, which is never shorter
// than `s`, and copied out at its exact size. Runs without "&" are copied a whole block at a time into
// that room, the bytes past an "&" being overwritten next.
std::string unescapeText(std::string_view s, std::string& scratch) {
    if (scratch.size() < s.size())
        scratch.resize(s.size());
    char* const out = scratch.data();
    char* o = out;
    const char* in = s.data();
    const char* const end = in + s.size();
    while (in < end) {
        if (static_cast<std::size_t>(end - in) >= detail::kBlockSize) {
            std::memcpy(o, in, detail::kBlockSize);
            const std::size_t run = detail::findInBlock(in, '&', '&');
            o += run;
            in += run;
            if (run == detail::kBlockSize)
                continue;
        } else if (*in != '&') {
            *o++ = *in++;
            continue;
        }
        const std::string_view rest(in, static_cast<std::size_t>(end - in));
        if (rest.starts_with("&lt;") || rest.starts_with("&gt;")) {
            *o++ = rest[1] == 'l' ? '<' : '>';
            in += 4;
        } else {
            *o++ = '&';
            ++in;
        }
    }
    return std::string(out, static_cast<std::size_t>(o - out));
}

// One section being read: the item loop of the format, with positions from 0. `passed`, when given,
// is told now and then of a position before which the section will not be read again: the items only
// ever look ahead of Pos.
class SectionReader {
public:
    SectionReader(std::string_view section, ArticleTree& tree, SectionReport* report,
                  std::function<void(std::size_t)> passed = {}, const ReadingProgress* progress = nullptr)
        : section_(section), tree_(tree), report_(report), passed_(std::move(passed)),
          rootRead_(progress ? progress->rootRead : nullptr), firstIndex_(tree.count()) {}

    void run() {
        for (std::size_t items = 1; readNextItem(); ++items) {
            addItemNode();
            if (passed_ && items % 256 == 0)
                passed_(pos_);
        }
        rootComplete();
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
        return {trimView(section_.substr(begin, end - begin)), nextItem != npos && open > nextItem};
    }

    void addItemNode() {
        if (level_ < 0) {
            if (report_)
                ++report_->skippedNegativeLevel;
            return;
        }
        if (!batch_)
            batch_.emplace(tree_);
        auto info = std::make_unique<ArticlePayload>();
        info->html = unescapeText(text_.value, scratch_);
        std::string caption(caption_.value);
        if (level_ == 0) {
            // Everything after a root goes below a later one.
            rootComplete();
            last_ = &batch_->addRoot(std::move(caption), std::move(info));
            root_ = last_;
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
            report_->deepestLevel = std::max(report_->deepestLevel, level_);
            const int index = firstIndex_ + attached_;
            if (caption_.fromLaterItem)
                report_->captionFromLaterItem.push_back(index);
            if (text_.fromLaterItem)
                report_->textFromLaterItem.push_back(index);
        }
        ++attached_;
    }

    void rootComplete() {
        if (rootRead_ && root_)
            rootRead_(tree_, *root_);
        root_ = nullptr;
    }

    std::string_view section_;
    ArticleTree& tree_;
    SectionReport* report_;
    const std::function<void(std::size_t)> passed_;
    const std::function<void(const ArticleTree&, const ArticleNode&)> rootRead_;
    ArticleNode* root_ = nullptr; // the root items go below now
    const int firstIndex_;
    int attached_ = 0;
    std::optional<ArticleTree::Batch> batch_;

    TagPositions tags_{section_};
    TagCursor items_{tags_.itemOpen};
    TagCursor closes_{tags_.itemClose};
    TagCursor captions_{tags_.captionOpen};
    TagCursor captionEnds_{tags_.captionClose};
    TagCursor texts_{tags_.textOpen};
    TagCursor textEnds_{tags_.textClose};

    std::string scratch_; // room for unescaping the texts
    std::size_t pos_ = 0;
    std::int64_t level_ = -1;
    Field caption_;
    Field text_;
    ArticleNode* last_ = nullptr;
    std::int64_t lastLevel_ = -1;
};

// Where a section's text lies: between its opening tag, the first anywhere, and the first closing tag
// after that.
struct SectionSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::optional<SectionSpan> findSection(std::string_view text, std::string_view name) {
    std::string open = "<";
    open.append(name).append(">");
    std::string close = "</";
    close.append(name).append(">");
    const std::size_t openAt = text.find(open);
    if (openAt == npos)
        return std::nullopt;
    const std::size_t begin = openAt + open.size();
    const std::size_t end = text.find(close, begin);
    if (end == npos)
        return std::nullopt;
    return SectionSpan{begin, end};
}

} // namespace

namespace detail {

bool holdsASection(std::string_view bytes) {
    // Tags hold no line breaks, so the raw bytes show the sections the normalized text has.
    bytes = bytes.substr(0, bytes.find('\0'));
    return findSection(bytes, kFirstSection) || findSection(bytes, kSecondSection);
}

std::optional<std::string_view> normalText(std::string_view bytes) {
    if (isNormalized(bytes))
        return bytes;
    if (const std::size_t nul = bytes.find('\0'); nul != npos && isNormalized(bytes.substr(0, nul)))
        return bytes.substr(0, nul);
    return std::nullopt;
}

std::string normalizedCopy(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16 + 2);
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        out.append(bytes, lineStart, i - lineStart).append("\r\n");
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < bytes.size())
        out.append(bytes, lineStart).append("\r\n");
    return out;
}

void loadNormalBook(std::string_view text, ArticleTree& first, ArticleTree& second, BookReport* report,
                    const std::function<void(std::size_t)>& passed, const ReadingProgress* progress) {
    struct Section {
        std::optional<SectionSpan> span;
        ArticleTree& tree;
        SectionReport* report;
    };
    std::array<Section, 2> sections{
        Section{findSection(text, kFirstSection), first, report ? &report->first : nullptr},
        Section{findSection(text, kSecondSection), second, report ? &report->second : nullptr}};
    // In the order they stand in the text, so the text behind the reading is never needed again; the
    // trees do not depend on the order.
    const bool swapped =
        sections[0].span && sections[1].span && sections[1].span->begin < sections[0].span->begin;
    const auto treeComplete = [&](const ArticleTree& tree) {
        if (progress && progress->treeRead)
            progress->treeRead(tree);
    };
    for (const Section& section : sections)
        if (!section.span)
            treeComplete(section.tree);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Section& section = sections[swapped ? 1 - i : i];
        if (!section.span)
            continue;
        if (section.report)
            section.report->found = true;
        // Nothing a section still to be read holds is passed, should the two overlap.
        const Section& later = sections[swapped ? 0 : 1];
        const std::size_t keepFrom = i == 0 && later.span ? later.span->begin : npos;
        const std::size_t begin = section.span->begin;
        std::function<void(std::size_t)> passedInText;
        if (passed)
            passedInText = [&passed, begin, keepFrom](std::size_t pos) {
                passed(std::min(begin + pos, keepFrom));
            };
        SectionReader(text.substr(begin, section.span->end - begin), section.tree, section.report,
                      std::move(passedInText), progress)
            .run();
        treeComplete(section.tree);
    }
}

} // namespace detail

std::string normalizeLineBreaks(std::string bytes) {
    if (const std::optional<std::string_view> text = detail::normalText(bytes)) {
        bytes.resize(text->size());
        return bytes;
    }
    return detail::normalizedCopy(bytes);
}

void loadSection(std::string_view text, std::string_view name, ArticleTree& tree, SectionReport* report) {
    const std::optional<SectionSpan> span = findSection(text, name);
    if (!span)
        return;
    if (report)
        report->found = true;
    SectionReader(text.substr(span->begin, span->end - span->begin), tree, report).run();
}

void loadBook(std::string bytes, ArticleTree& first, ArticleTree& second, BookReport* report) {
    const std::string text = normalizeLineBreaks(std::move(bytes));
    detail::loadNormalBook(text, first, second, report, {});
}

} // namespace zelmara
