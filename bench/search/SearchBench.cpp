// The book search on the large generated book (200,000 articles, about 100 MB): building the index
// and its memory, the first page of results after each keystroke of a word being typed, a query's
// full ranked list, and keeping the index current through an edit.

#include "BookGenerator.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/data/DataFileWriter.h"
#include "zelmara/search/SearchRun.h"
#include "zelmara/search/TextFolding.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace zelmara;

// As many results as a results list shows before it is scrolled.
constexpr std::size_t kFirstPage = 50;

struct LargeBook {
    LargeBook() {
        bench::generateBook(first, second, 200'000, 500, 1);
        fileBytes = bookBytes(first, second).size();
        index = std::make_shared<const SearchIndex>(buildSearchIndex(first, second));
    }
    ArticleTree first;
    ArticleTree second;
    std::size_t fileBytes = 0;
    std::shared_ptr<const SearchIndex> index;
};

LargeBook& largeBook() {
    static LargeBook book;
    return book;
}

// Queries typed in UTF-8, as the window hands them over: each keystroke of a word (the last word is
// being typed, so it matches as a prefix too), then whole words (ended by a space).
const char* const kKeystrokes[] = {"в",     "ва",       "ват",       "вата",       "о",
                                   "ог",    "огонь",    "огонь з",   "огонь зе",   "огонь земл",
                                   "сон у", "сон ум д", "сон ум ды", "сон ум дых", "\"огонь земля\" д",
                                   "ё",     "ёжик"};
const char* const kWholeQueries[] = {"вата ",      "огонь земля ", "сон ум дыхание ", "\"огонь земля\" ",
                                     "вата -сон ", "ёжик "};

std::string keyOf(const char* query) {
    return searchKey(utf8ToCp1251(query).bytes);
}

void BM_BuildIndex(benchmark::State& state) {
    LargeBook& book = largeBook();
    std::size_t memory = 0;
    for (auto _ : state) {
        const SearchIndex index = buildSearchIndex(book.first, book.second);
        memory = index.memoryBytes();
        benchmark::DoNotOptimize(memory);
    }
    state.counters["index_MB"] = static_cast<double>(memory) / 1e6;
    state.counters["file_MB"] = static_cast<double>(book.fileBytes) / 1e6;
    state.counters["index_per_file"] = static_cast<double>(memory) / static_cast<double>(book.fileBytes);
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

// Times a fresh run of the query until it has handed out `wanted` hits (all, for SIZE_MAX).
void timeQuery(benchmark::State& state, const char* query, std::size_t wanted) {
    LargeBook& book = largeBook();
    const std::string key = keyOf(query);
    std::size_t hits = 0;
    std::size_t all = 0;
    for (auto _ : state) {
        SearchRun run(book.index, key);
        run.findMore(wanted);
        hits = run.hits().size();
        benchmark::DoNotOptimize(hits);
    }
    SearchRun run(book.index, key);
    run.findMore(SIZE_MAX);
    all = run.hits().size();
    state.SetLabel(query);
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["found"] = static_cast<double>(all);
}

void BM_Keystroke(benchmark::State& state) {
    timeQuery(state, kKeystrokes[state.range(0)], kFirstPage);
}
BENCHMARK(BM_Keystroke)->DenseRange(0, std::size(kKeystrokes) - 1)->Unit(benchmark::kMillisecond);

void BM_FullRankedList(benchmark::State& state) {
    timeQuery(state, kWholeQueries[state.range(0)], SIZE_MAX);
}
BENCHMARK(BM_FullRankedList)->DenseRange(0, std::size(kWholeQueries) - 1)->Unit(benchmark::kMillisecond);

// One article's text changed and indexed again, on an index of its own so the others stay as built.
void BM_UpdateArticle(benchmark::State& state) {
    LargeBook& book = largeBook();
    SearchIndex index = buildSearchIndex(book.first, book.second);
    ArticleNode& node = book.first.nodeAt(1000);
    for (auto _ : state)
        index.update(node);
    state.counters["articles"] = static_cast<double>(index.articleCount());
}
BENCHMARK(BM_UpdateArticle)->Unit(benchmark::kMicrosecond);

// A branch moved to the end of its tree and back, as told one move at a time.
void BM_MoveBranch(benchmark::State& state) {
    LargeBook& book = largeBook();
    SearchIndex index = buildSearchIndex(book.first, book.second);
    ArticleNode& branch = *book.first.root(0);
    for (auto _ : state) {
        ArticleNode* next = branch.nextSibling();
        index.aboutToMove(book.first, 0, branch);
        book.first.move(branch, nullptr, ArticleTree::Place::LastRoot);
        index.moved(book.first, 0, branch);
        index.aboutToMove(book.first, 0, branch);
        book.first.move(branch, next, ArticleTree::Place::Before);
        index.moved(book.first, 0, branch);
    }
    state.counters["branch"] = branch.subtreeSize();
}
BENCHMARK(BM_MoveBranch)->Unit(benchmark::kMillisecond);

// Changes not told one by one: every node takes its new place in a walk of both trees.
void BM_Renumber(benchmark::State& state) {
    LargeBook& book = largeBook();
    SearchIndex index = buildSearchIndex(book.first, book.second);
    for (auto _ : state)
        index.renumber(book.first, book.second);
}
BENCHMARK(BM_Renumber)->Unit(benchmark::kMillisecond);

} // namespace
