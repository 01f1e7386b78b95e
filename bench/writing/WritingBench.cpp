// The writing aids on a 1 MB article: the markup check, the words of its page, and spell-checking them
// with the system's dictionaries, both with the generated book's few words and with a vocabulary as wide
// as the dictionary's, where every word is looked up for the first time.

#include "BookGenerator.h"
#include "zelmara/data/Cp1251.h"
#include "zelmara/writing/MarkupCheck.h"
#include "zelmara/writing/SpellChecker.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>

namespace {

constexpr std::size_t kArticleBytes = 1 << 20;

const std::string& generatedArticle() {
    static const std::string text = [] {
        zelmara::ArticleTree first, second;
        zelmara::bench::generateBook(first, second, 5'000, 750, 7);
        std::string joined;
        for (int i = 0; joined.size() < kArticleBytes; ++i)
            joined += first.nodeAt(i).info()->html + "\r\n";
        return joined;
    }();
    return text;
}

// The stems of the Russian dictionary in paragraphs, one word in twenty with two letters swapped.
const std::string& wideVocabularyArticle() {
    static const std::string text = [] {
        std::ifstream dictionary(std::string(zelmara::kSystemDictionaryFolder) + "/ru_RU.dic");
        std::mt19937 rng(3);
        std::string article = "<p>";
        std::string line;
        std::getline(dictionary, line); // the word count
        while (article.size() < kArticleBytes && std::getline(dictionary, line)) {
            std::string word = zelmara::utf8ToCp1251(line.substr(0, line.find('/'))).bytes;
            if (word.size() > 3 && rng() % 20 == 0)
                std::swap(word[1], word[2]);
            article += word;
            article += rng() % 12 == 0 ? "</p>\r\n<p>" : rng() % 15 == 0 ? " <b>\xe8</b> " : " ";
        }
        return article;
    }();
    return text;
}

void BM_MarkupCheck(benchmark::State& state) {
    const std::string& article = generatedArticle();
    for (auto _ : state)
        benchmark::DoNotOptimize(zelmara::checkMarkup(article, 5'000));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * article.size()));
}
BENCHMARK(BM_MarkupCheck)->Unit(benchmark::kMillisecond);

// Old markup at its worst: a font tag never closed in each of 1 MB of paragraphs, so the open elements
// pile up and every paragraph's start looks through them for one to end.
void BM_MarkupCheckUnclosed(benchmark::State& state) {
    std::string article;
    while (article.size() < kArticleBytes)
        article += "<p><font size=2>\xf2\xe5\xea\xf1\xf2</p>\r\n";
    std::size_t problems = 0;
    for (auto _ : state)
        problems = zelmara::checkMarkup(article, 5'000).size();
    state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_MarkupCheckUnclosed)->Unit(benchmark::kMillisecond);

void BM_VisibleWords(benchmark::State& state) {
    const std::string& article = generatedArticle();
    for (auto _ : state) {
        std::size_t words = 0;
        zelmara::forEachVisibleWord(article, [&words](const zelmara::TextWord&) { return ++words > 0; });
        benchmark::DoNotOptimize(words);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * article.size()));
}
BENCHMARK(BM_VisibleWords)->Unit(benchmark::kMillisecond);

void BM_LoadDictionaries(benchmark::State& state) {
    for (auto _ : state) {
        zelmara::SpellChecker checker("/nonexistent/words.txt");
        benchmark::DoNotOptimize(checker.hasRussian());
    }
}
BENCHMARK(BM_LoadDictionaries)->Unit(benchmark::kMillisecond);

// Arg 0: the generated article; 1: the wide vocabulary. Arg 1 of the second pair: each round with the
// words already looked up (a keystroke's recheck) or with a fresh checker (the article's first check).
void BM_UnknownWords(benchmark::State& state) {
    const std::string& article = state.range(0) == 0 ? generatedArticle() : wideVocabularyArticle();
    const bool warm = state.range(1) == 1;
    auto checker = std::make_unique<zelmara::SpellChecker>("/nonexistent/words.txt");
    if (!checker->hasRussian()) {
        state.SkipWithError("no Russian dictionary");
        return;
    }
    std::size_t unknown = 0;
    if (warm)
        checker->unknownWords(article);
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            checker = std::make_unique<zelmara::SpellChecker>("/nonexistent/words.txt");
            state.ResumeTiming();
        }
        unknown = checker->unknownWords(article).size();
    }
    state.counters["unknown"] = static_cast<double>(unknown);
    state.counters["words"] = static_cast<double>(zelmara::visibleWords(article).size());
}
BENCHMARK(BM_UnknownWords)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

void BM_Suggestions(benchmark::State& state) {
    zelmara::SpellChecker checker("/nonexistent/words.txt");
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.suggestions("сабака"));
}
BENCHMARK(BM_Suggestions)->Unit(benchmark::kMillisecond);

} // namespace
