/*
 * Tests SpellChecker on HTML snippets and on its personal word list. A checker shared by the whole
 * suite is built on the system dictionaries; it runs a table of snippets and checks suggestions,
 * and the suite is skipped when either the Russian or the English dictionary is absent. Other
 * tests pass a second argument naming a dictionary folder: an empty one, one holding links to the
 * system's English files, or one holding tiny made-up dictionaries in several encodings. Each test
 * works inside a TempFolder, so lists and dictionaries never outlive it.
 */
#include "zelmara/writing/SpellChecker.h"

#include "Cp1251Literals.h"
#include "zelmara/data/Error.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace zelmara {
namespace {

namespace fs = std::filesystem;
using test::cp;

// A fresh folder for each test's personal list and made-up dictionaries.
class TempFolder {
public:
    // The process id and a per-process counter keep folders apart between tests and between test
    // processes running at once. Anything already at that path is removed before the folder is
    // made.
    TempFolder() {
        path_ = fs::temp_directory_path() /
                ("zelmara-writing-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& file, std::string_view text) {
    // The stream is a temporary, so the text is flushed and the file closed before the next
    // statement reads it.
    std::ofstream(file, std::ios::binary) << text;
}

bool systemHasRussian() {
    return fs::exists(fs::path(kSystemDictionaryFolder) / "ru_RU.dic");
}

bool systemHasEnglish() {
    return fs::exists(fs::path(kSystemDictionaryFolder) / "en_US.dic");
}

std::vector<std::string> textsOf(const std::vector<TextWord>& words) {
    std::vector<std::string> texts;
    for (const TextWord& word : words)
        texts.push_back(word.text);
    return texts;
}

struct SpellCase {
    std::string html;                 // UTF-8
    std::vector<std::string> flagged; // the words to underline
};

void PrintTo(const SpellCase& c, std::ostream* os) {
    *os << '"' << c.html << '"';
}

// The system's dictionaries, loaded once for the whole table.
class SpellCheckerTest : public testing::TestWithParam<SpellCase> {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        checker_ = new SpellChecker(folder_->path() / "words.txt");
    }
    static void TearDownTestSuite() {
        delete checker_;
        delete folder_;
    }
    // The table mixes Russian and English snippets. A missing dictionary leaves that language's
    // words unflagged, as a later test shows.
    void SetUp() override {
        if (!checker_->hasRussian() || !checker_->hasEnglish())
            GTEST_SKIP() << "needs hunspell-ru and hunspell-en-us";
    }

    static inline TempFolder* folder_ = nullptr;
    static inline SpellChecker* checker_ = nullptr;
};

TEST_P(SpellCheckerTest, underlinesTheWordsNoDictionaryKnows) {
    EXPECT_EQ(textsOf(checker_->unknownWords(cp(GetParam().html))), GetParam().flagged);
}

// Each snippet must flag exactly the listed words in source order: a misspelling next to its right
// form flags only the misspelled one, and the all-capital "МОСКВА" is accepted.
INSTANTIATE_TEST_SUITE_P(
    Snippets, SpellCheckerTest,
    testing::Values(
        SpellCase{"<p>Собака и сабака бегут</p>", {"сабака"}},
        SpellCase{"<p>Москва, МОСКВА и Рассия</p>", {"Рассия"}},
        SpellCase{"<p>The quick brovn fox jumps</p>", {"brovn"}},
        // Inside tags: names, attributes and hidden contents are never words; inline tags split none.
        SpellCase{"<b class=\"ошибкаа\" title=\"помощ\">верно</b>", {}},
        SpellCase{"<script>var ошибкка;</script><style>.abc{}</style><title>зоголовок</title>текст", {}},
        SpellCase{"при<b>мер</b> и при<i>мерр</i>", {"примерр"}},
        // Entities: their names are not words, the characters they stand for are.
        SpellCase{"&nbsp;&mdash;&laquo;Слово&raquo; &amp;", {}},
        SpellCase{"&#1082;&#1086;&#1096;&#1082;&#1072; и &#1082;&#1072;&#1096;&#1082;&#1072;&#1072;",
                  {"кашкаа"}},
        // "ё" and "е" both right, whichever of them the dictionary holds.
        SpellCase{"ёлка, елка, &#1105;лка; ежиться и ёжиться", {}}, SpellCase{"ёжжик", {"ёжжик"}},
        // A Latin "о" among Cyrillic letters.
        SpellCase{"кoшка", {"кoшка"}}, SpellCase{"что-нибудь, кто-то, don't", {}}));

// The stop is requested before the call, so even text with two unknown words returns none.
TEST_F(SpellCheckerTest, stopRequestEndsTheCheck) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(checker_->unknownWords(cp("сабака сабака"), stop.get_token()).empty());
}

// Only membership is checked, not rank; the second argument caps the count, here at 2.
TEST_F(SpellCheckerTest, suggestsCorrectionsOfCommonTypos) {
    const std::vector<std::string> russian = checker_->suggestions("сабака");
    EXPECT_NE(std::find(russian.begin(), russian.end(), "собака"), russian.end());
    const std::vector<std::string> english = checker_->suggestions("recieve");
    EXPECT_NE(std::find(english.begin(), english.end(), "receive"), english.end());
    EXPECT_LE(checker_->suggestions("сабака", 2).size(), 2u);
}

// The list lies in a "config" folder that does not exist yet, so the first addition has to create
// it. Adding a word twice writes it once, an ignored word is known only to this checker, and an
// added word is later accepted in capitals.
TEST(SpellChecker, personalWordIsKeptBetweenCheckers) {
    if (!systemHasRussian())
        GTEST_SKIP() << "needs hunspell-ru";
    TempFolder folder;
    const fs::path list = folder.path() / "config" / "words.txt";
    {
        SpellChecker checker(list);
        EXPECT_FALSE(checker.isKnown("Зелмара"));
        checker.addWord("Зелмара");
        checker.addWord("Зелмара");
        checker.ignoreWord("Дорвия");
        EXPECT_TRUE(checker.isKnown("Зелмара"));
        EXPECT_TRUE(checker.isKnown("Дорвия"));
    }
    EXPECT_EQ(readFile(list), "Зелмара\n");
    SpellChecker later(list);
    EXPECT_TRUE(later.isKnown("Зелмара"));
    EXPECT_TRUE(later.isKnown("ЗЕЛМАРА"));
    EXPECT_FALSE(later.isKnown("Дорвия")); // ignored for the session only
}

// A list whose last line lacks a break gets one before the new word, so "первое" and "второе" stay
// two entries.
TEST(SpellChecker, addedWordDoesNotJoinALastLineWithoutLineBreak) {
    TempFolder folder;
    const fs::path list = folder.path() / "words.txt";
    writeFile(list, "первое");
    SpellChecker checker(list, folder.path());
    checker.addWord("второе");
    EXPECT_EQ(readFile(list), "первое\nвторое\n");
}

// A folder given as the list fails at construction. A list under a regular file can be constructed
// but fails on the first write, and each of the three additions throws Error.
TEST(SpellChecker, personalListThatCannotBeReadOrWrittenIsAnError) {
    TempFolder folder;
    EXPECT_THROW(SpellChecker(folder.path(), folder.path()), Error); // a folder, not a list
    writeFile(folder.path() / "file", "");
    SpellChecker checker(folder.path() / "file" / "words.txt", folder.path());
    EXPECT_THROW(checker.addWord("слово"), Error);
    EXPECT_THROW(checker.addWord("два слова\n"), Error);
    EXPECT_THROW(checker.addWord(""), Error);
}

// With an empty dictionary folder nothing is flagged and nothing is suggested, rather than every
// word being flagged.
TEST(SpellChecker, withoutRussianDictionarySaysSoAndFlagsNothing) {
    TempFolder folder;
    SpellChecker checker(folder.path() / "words.txt", folder.path());
    EXPECT_FALSE(checker.hasRussian());
    EXPECT_FALSE(checker.hasEnglish());
    EXPECT_TRUE(checker.unknownWords(cp("<p>сабака brovn</p>")).empty());
    EXPECT_TRUE(checker.suggestions("сабака").empty());
}

// Only the English files are linked into the folder, so the Cyrillic "сабака" passes unchecked
// while "brovn" is flagged.
TEST(SpellChecker, englishAloneChecksOnlyLatinWords) {
    if (!systemHasEnglish())
        GTEST_SKIP() << "needs hunspell-en-us";
    TempFolder folder;
    for (const char* file : {"en_US.dic", "en_US.aff"})
        fs::create_symlink(fs::path(kSystemDictionaryFolder) / file, folder.path() / file);
    SpellChecker checker(folder.path() / "words.txt", folder.path());
    EXPECT_FALSE(checker.hasRussian());
    EXPECT_TRUE(checker.hasEnglish());
    EXPECT_EQ(textsOf(checker.unknownWords(cp("сабака brovn fox"))), std::vector<std::string>{"brovn"});
}

// Converts UTF-8 with iconv into an 8-bit encoding or back into UTF-8. A buffer of twice the input
// size holds either result and is then cut to the bytes written: the 26 UTF-8 bytes of
// "2\nкошка\nсобака\n" become 15 in KOI8-R.
std::string encoded(std::string_view utf8, const char* encoding) {
    const iconv_t handle = iconv_open(encoding, "UTF-8");
    std::string out(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* next = out.data();
    std::size_t outLeft = out.size();
    iconv(handle, &in, &inLeft, &next, &outLeft);
    iconv_close(handle);
    out.resize(out.size() - outLeft);
    return out;
}

// Dictionaries in an 8-bit encoding are spoken to in theirs.
TEST(SpellChecker, readsDictionariesInTheirOwnEncoding) {
    // The first name goes on the SET line of the .aff file and the second to iconv for the .dic
    // words; the two differ for cp1251. The TRY letters let "кашка" get "кошка" as a one-letter
    // change.
    for (const auto& [name, encoding] :
         {std::pair{"KOI8-R", "KOI8-R"}, std::pair{"microsoft-cp1251", "CP1251"},
          std::pair{"UTF-8", "UTF-8"}}) {
        SCOPED_TRACE(name);
        TempFolder folder;
        writeFile(folder.path() / "ru_RU.aff", std::string("SET ") + name + "\nTRY оакш\n");
        writeFile(folder.path() / "ru_RU.dic", encoded("2\nкошка\nсобака\n", encoding));
        SpellChecker checker(folder.path() / "words.txt", folder.path());
        ASSERT_TRUE(checker.hasRussian());
        EXPECT_EQ(textsOf(checker.unknownWords(cp("Кошка, кашка, собака"))),
                  std::vector<std::string>{"кашка"});
        EXPECT_EQ(checker.suggestions("кашка"), std::vector<std::string>{"кошка"});
    }
}

} // namespace
} // namespace zelmara
