/*
 * Wraps each match of a search key in an HTML fragment between `open` and `close`: the visible
 * text is gathered with each byte's source range, then folded and searched, and the matched bytes'
 * ranges are copied out wrapped, the rest of the HTML unchanged.
 */
#include "zelmara/search/MatchMarking.h"

#include "QueryMatches.h"
#include "zelmara/search/TextFolding.h"
#include "zelmara/search/VisibleText.h"

#include <vector>

namespace zelmara {

std::string markMatches(std::string_view html, std::string_view key, std::string_view open,
                        std::string_view close) {
    if (key.empty())
        return std::string(html);
    std::string text;
    VisibleTextSource source;
    appendVisibleText(html, text, &source);
    foldInPlace(text);

    // Source ranges to wrap: each match split where its visible bytes stop being one stretch of source.
    std::vector<VisibleTextSource::Range> marks;
    // Positions in the folded text index source.ranges directly. Within one match, bytes whose
    // ranges follow on without a gap grow the same mark, so a match broken by a tag becomes two
    // marks, while two matches never share one.
    for (const TextMatch& match : findKeyMatches(key, text)) {
        for (std::size_t i = match.begin; i < match.end; ++i) {
            const VisibleTextSource::Range range = source.ranges[i];
            if (range.begin == range.end)
                continue; // a space that a tag made: nothing to wrap
            if (!marks.empty() && marks.back().end == range.begin && i > match.begin)
                marks.back().end = range.end;
            else
                marks.push_back(range);
        }
    }

    std::string marked;
    marked.reserve(html.size() + marks.size() * (open.size() + close.size()));
    std::size_t copied = 0;
    for (const VisibleTextSource::Range& mark : marks) {
        marked.append(html, copied, mark.begin - copied);
        marked += open;
        marked.append(html, mark.begin, mark.end - mark.begin);
        marked += close;
        copied = mark.end;
    }
    marked.append(html, copied);
    return marked;
}

} // namespace zelmara
