// The check before a save on the 200,000-article book (about 144 MB): whether the file is still what
// was read. Usually one stat; the content hash only when its times changed but its size did not.
// Also the cost of noting the version while the book is read.

#include "BookGenerator.h"

#include "zelmara/data/BookVersion.h"
#include "zelmara/data/DataFileReader.h"
#include "zelmara/data/DataFileWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zelmara;

namespace {

// The book on disk, written long before it is read as far as its times say.
const std::filesystem::path& largeBookFile() {
    static const std::filesystem::path path = [] {
        const auto file = std::filesystem::temp_directory_path() /
                          ("zelmara-version-bench-" + std::to_string(::getpid()) + ".dat");
        ArticleTree first, second;
        bench::generateBook(first, second, 200'000, 750, 1);
        saveBookFile(file, first, second);
        const timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ::utimensat(AT_FDCWD, file.c_str(), past, 0);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove(largeBookFile(), ignored);
            std::filesystem::remove(largeBookFile().string() + ".1", ignored);
        });
        return file;
    }();
    return path;
}

BookVersion readVersion() {
    ArticleTree first, second;
    BookVersion version;
    readBookFile(largeBookFile(), first, second, nullptr, nullptr, &version);
    return version;
}

void BM_CheckBeforeSave_Unchanged(benchmark::State& state) {
    const BookVersion version = readVersion();
    for (auto _ : state)
        if (changeOnDisk(largeBookFile(), version) != DiskChange::None)
            state.SkipWithError("the book looks changed");
    state.counters["file_MB"] = static_cast<double>(version.size) / 1e6;
}
BENCHMARK(BM_CheckBeforeSave_Unchanged)->Unit(benchmark::kMicrosecond);

// Touched, or replaced by a copy of the same bytes: the stat cannot tell, the hash of the whole file
// does. The hash made while reading must be the one made from the file.
void BM_CheckBeforeSave_TouchedOnly(benchmark::State& state) {
    BookVersion version = readVersion();
    version.modifiedNs += 1; // as if touched since
    for (auto _ : state)
        if (changeOnDisk(largeBookFile(), version) != DiskChange::None)
            state.SkipWithError("the same bytes look changed");
}
BENCHMARK(BM_CheckBeforeSave_TouchedOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the book from its file, with (1) and without (0) noting its version and hash.
void BM_ReadLargeBookFile(benchmark::State& state) {
    const bool noting = state.range(0) != 0;
    for (auto _ : state) {
        ArticleTree first, second;
        BookVersion version;
        readBookFile(largeBookFile(), first, second, nullptr, nullptr, noting ? &version : nullptr);
        state.PauseTiming();
        first.clear();
        second.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadLargeBookFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace
