// The book search on the large generated book (200,000 articles, about 100 MB): building the index,
// the first page of results of a fresh query, and the full count.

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

// Queries typed in UTF-8: a word in nearly every caption and text, a phrase of two, a rarer
// pair, a single letter, a decoded reference, and words found nowhere (a scan of everything), one of
// them of two letters.
const char* const kQueries[] = {"вата", "огонь земля", "сон ум дыхание", "т", "— сон", "ёжик", "zzz", "ёж"};

std::string keyOf(const benchmark::State& state) {
    return searchKey(utf8ToCp1251(kQueries[state.range(0)]).bytes);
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

// Times a fresh run of the state's query until it has `wanted` hits or has searched everything.
void timeQuery(benchmark::State& state, std::size_t wanted) {
    LargeBook& book = largeBook();
    const std::string key = keyOf(state);
    std::size_t hits = 0;
    for (auto _ : state) {
        SearchRun run(book.index, key);
        run.findMore(wanted);
        hits = run.hits().size();
    }
    state.SetLabel(kQueries[state.range(0)]);
    state.counters["hits"] = static_cast<double>(hits);
}

void BM_FirstResults(benchmark::State& state) {
    timeQuery(state, kFirstPage);
}
BENCHMARK(BM_FirstResults)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void BM_FullCount(benchmark::State& state) {
    timeQuery(state, SIZE_MAX);
}
BENCHMARK(BM_FullCount)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

} // namespace
