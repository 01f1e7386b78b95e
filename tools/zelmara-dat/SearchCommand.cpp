// search FILE QUERY [--limit N]: the book search of the window, one result a line, for scripts.

#include "Book.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/search/SearchRun.h"
#include "zelmara/search/Snippet.h"
#include "zelmara/search/TextFolding.h"

#include <charconv>
#include <iostream>
#include <memory>

namespace zelmara::dat {
namespace {

// The value is read as unsigned, so "-1" fails as well as "0", "", "5x" and a number beyond
// size_t.
std::size_t parseLimit(std::string_view text) {
    std::size_t limit = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), limit);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || limit == 0)
        throw UsageError("the limit \"" + std::string(text) + "\" is not a whole number above 0");
    return limit;
}

// Marked pieces in brackets, so the line stays plain text.
std::string plainly(const Snippet& snippet) {
    // The parts alternate, plain at even positions and marked at odd ones. For example, {"a ",
    // "word", " b"} becomes "a [word] b".
    std::string line;
    for (std::size_t i = 0; i < snippet.parts.size(); ++i)
        line += i % 2 ? "[" + snippet.parts[i] + "]" : snippet.parts[i];
    return line;
}

// Captions go through captionSnippet and plainly, just as the results do, so the path and the
// snippet column come out in the same form. They are joined root first with " / ".
std::string pathOf(const ArticleNode& node) {
    std::string path;
    for (const std::string& caption : captionPath(node)) {
        if (!path.empty())
            path += " / ";
        path += plainly(captionSnippet(caption, {}));
    }
    return path;
}

} // namespace

int runSearch(const Arguments& args) {
    // Without --limit, SIZE_MAX lets findMore return every hit. If --limit appears twice, the
    // later value wins.
    std::size_t limit = SIZE_MAX;
    Arguments positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--limit") {
            // The pre-increment makes the next argument the value. When --limit comes last,
            // nothing is left to read, so it throws.
            if (++i == args.size())
                throw UsageError("--limit needs a number");
            limit = parseLimit(args[i]);
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2)
        throw UsageError("search takes the data file and a query, and optionally --limit N");
    const Cp1251Conversion query = utf8ToCp1251(positional[1]);
    if (!query.ok())
        throw UsageError("the query holds a character the book's code page (windows-1251) lacks");
    // The command line gives the whole query: its last word is as finished as the others.
    const std::string key = searchKey(query.bytes + " ");
    // The query is checked before the book is loaded, so a query with no word fails at once. A
    // large file is never read for nothing.
    WordStemmer stemmer;
    if (parseQuery(key, stemmer).findsNothing())
        throw UsageError("the query holds no word to look for");

    const Book& book = loadBookForOneRun(positional[0]);
    // The index is built over both trees and shared with SearchRun. Its articles, looked up again
    // below by hit.article, hold the node each hit points into.
    auto index = std::make_shared<const SearchIndex>(buildSearchIndex(book.first, book.second));
    SearchRun run(index, key);
    // One call gathers up to `limit` hits, in the order the usage text calls best first.
    run.findMore(limit);
    for (const SearchHit& hit : run.hits()) {
        const IndexedArticle& article = index->article(hit.article);
        const ArticleNode& node = *article.node;
        const Snippet snippet =
            hit.inCaption ? captionSnippet(node.caption(), key) : textSnippet(articleTextOf(node), key);
        // Tree 0 is printed as "first" and any other value as "second". The four fields are
        // separated by tabs for scripts.
        std::cout << (article.tree == 0 ? "first" : "second") << '\t' << article.absoluteIndex << '\t'
                  << pathOf(node) << '\t' << plainly(snippet) << '\n';
    }
    // Finding nothing gives exit code 1, not an error, matching the exit codes in the usage text.
    return run.hits().empty() ? 1 : 0;
}

} // namespace zelmara::dat
