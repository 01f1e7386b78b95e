// Reading and writing the data file at the size of a large book, and reading malformed files whose
// items lack the caption tags (the literal reading would search to the section's end for each).

#include "BookGenerator.h"

#include "zelmara/data/Backups.h"
#include "zelmara/data/DataFileReader.h"
#include "zelmara/data/DataFileWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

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

// The program's save over an existing 144 MB book, its three backups there already (the old file
// becomes backup 1, the oldest goes), by turns with a durable copy of the same bytes over an existing
// file (`cp` + `sync`, as bench/data/resave_vs_cp.sh times it). The iteration time is the save's;
// the counters give the medians of both and their ratio.
void BM_SaveOverExistingBook_AgainstDurableCopy(benchmark::State& state) {
    static const struct Book {
        ArticleTree first, second;
        Book() { bench::generateBook(first, second, kArticles, 750, 1); }
    } book;
    const auto folder =
        std::filesystem::temp_directory_path() / ("zelmara-save-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "book.dat";
    const auto copy = folder / "copy.dat";
    for (int i = 0; i < 4; ++i)
        saveBookFile(path, book.first, book.second);
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    const std::string copyCommand =
        "cp '" + path.string() + "' '" + copy.string() + "' && sync '" + copy.string() + "'";
    std::vector<double> saves, copies;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        saveBookFile(path, book.first, book.second);
        const Clock::time_point saved = Clock::now();
        if (std::system(copyCommand.c_str()) != 0)
            state.SkipWithError("cp failed");
        const Clock::time_point copied = Clock::now();
        saves.push_back(std::chrono::duration<double>(saved - start).count());
        copies.push_back(std::chrono::duration<double>(copied - saved).count());
        state.SetIterationTime(saves.back());
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["save_ms"] = median(saves) * 1e3;
    state.counters["cp_sync_ms"] = median(copies) * 1e3;
    state.counters["ratio"] = median(saves) / median(copies);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveOverExistingBook_AgainstDurableCopy)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(9);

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
