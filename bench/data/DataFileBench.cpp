// Reading and writing the data file at the size of a large book, and reading malformed files whose
// items lack the caption tags (the literal reading would search to the section's end for each).

#include "BookGenerator.h"

#include "zelmara/data/Backups.h"
#include "zelmara/data/DataFileReader.h"
#include "zelmara/data/DataFileWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

using namespace zelmara;

namespace {

constexpr int kArticles = 200'000;
constexpr int kTextBytes = 500;

const std::string& largeBookBytes() {
    static const std::string bytes = bench::generateBookBytes(kArticles, kTextBytes, 1);
    return bytes;
}

struct LargeBook {
    ArticleTree first;
    ArticleTree second;
    LargeBook() { bench::generateBook(first, second, kArticles, kTextBytes, 1); }
};

const LargeBook& largeBook() {
    static const LargeBook book;
    return book;
}

class CountingSink : public ByteSink {
public:
    void write(const char* data, std::size_t size) override {
        benchmark::DoNotOptimize(data);
        bytes += size;
    }
    std::size_t bytes = 0;
};

// Times loadBook alone: copying the input and destroying the trees are left out.
void readBytes(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string copy = bytes;
        {
            ArticleTree first, second;
            state.ResumeTiming();
            loadBook(std::move(copy), first, second);
            state.PauseTiming();
            benchmark::DoNotOptimize(first.count());
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}

void BM_ReadLargeBook(benchmark::State& state) {
    readBytes(state, largeBookBytes());
}
BENCHMARK(BM_ReadLargeBook)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_WriteLargeBookToMemorySink(benchmark::State& state) {
    const LargeBook& book = largeBook();
    std::size_t written = 0;
    for (auto _ : state) {
        CountingSink sink;
        writeBook(book.first, book.second, sink);
        written = sink.bytes;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}
BENCHMARK(BM_WriteLargeBookToMemorySink)->Unit(benchmark::kMillisecond)->MinTime(3);

// The walk over the trees that a save makes first, to compare the book's size with the free space.
void BM_BookSizeOfLargeBook(benchmark::State& state) {
    const LargeBook& book = largeBook();
    std::uintmax_t size = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(size = bookSize(book.first, book.second));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_BookSizeOfLargeBook)->Unit(benchmark::kMillisecond)->MinTime(3);

// The whole save: size check, temporary file, writes, fsync, backups, rename, folder sync, stale
// temporaries. From the fourth iteration on, every save shifts three backups.
void BM_SaveLargeBookFile(benchmark::State& state) {
    const LargeBook& book = largeBook();
    const auto path =
        std::filesystem::temp_directory_path() / ("zelmara-bench-" + std::to_string(::getpid()) + ".dat");
    for (auto _ : state)
        saveBookFile(path, book.first, book.second);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
    std::filesystem::remove(path);
    for (int generation = 1; generation <= kBackupCount; ++generation)
        std::filesystem::remove(backupPath(path, generation));
}
BENCHMARK(BM_SaveLargeBookFile)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

void BM_ReadItemsWithoutCaptions(benchmark::State& state) {
    const std::string bytes = bench::malformedBookWithoutCaptions(static_cast<int>(state.range(0)));
    readBytes(state, bytes);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadItemsWithoutCaptions)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->Complexity(benchmark::oN);

} // namespace
