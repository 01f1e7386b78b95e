#include "zelmara/search/SearchRun.h"

#include "zelmara/search/TextFolding.h"

#include "Cp1251Literals.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace zelmara {
namespace {

using test::cp;
using test::utf8;

ArticleNode& add(ArticleTree& tree, ArticleNode* parent, std::string_view caption, std::string_view text) {
    auto info = std::make_unique<ArticlePayload>(ArticlePayload{cp(text)});
    return parent ? tree.addChild(*parent, cp(caption), std::move(info))
                  : tree.addRoot(cp(caption), std::move(info));
}

// Each hit as "tree/index:caption" with "*" for a caption holding every word.
std::vector<std::string> describe(const SearchIndex& index, const std::vector<SearchHit>& hits) {
    std::vector<std::string> out;
    for (const SearchHit& hit : hits) {
        const IndexedArticle& a = index.article(hit.article);
        out.push_back(std::to_string(a.tree) + "/" + std::to_string(a.absoluteIndex) + ":" +
                      utf8(a.node->caption()) + (hit.inCaption ? "*" : ""));
    }
    return out;
}

std::vector<std::string> searchIn(const std::shared_ptr<const SearchIndex>& index, std::string_view query) {
    SearchRun run(index, searchKey(cp(query)));
    EXPECT_TRUE(run.findMore(SIZE_MAX));
    return describe(*index, run.hits());
}

// Two small trees whose texts and captions share words, so order and doubles show.
class SearchRunTest : public testing::Test {
protected:
    SearchRunTest() {
        ArticleNode& island = add(first, nullptr, "Остров", "<p>Море и <b>Ёж</b>.</p>");
        ArticleNode& shores = add(first, &island, "Берега", "   ");
        add(first, &shores, "Солёное озеро", "Вода &laquo;солоновата&raquo;, ежи не купаются.");
        add(first, &shores, "Ежовая бухта", "Тихо.");
        add(first, nullptr, "Погода", "Весна</td><td>до 2 саженей; ЁЖИК");
        ArticleNode& villages = add(second, nullptr, "Деревни", "Дома у моря.");
        add(second, &villages, "Ежи", "ёжики и <i>солёное</i> масло");
        add(second, &villages, "Soup", "SALT &amp; sea; <script>ёж</script>");
        index = std::make_shared<const SearchIndex>(buildSearchIndex(first, second));
    }

    std::vector<std::string> search(std::string_view query) const { return searchIn(index, query); }

    ArticleTree first;
    ArticleTree second;
    std::shared_ptr<const SearchIndex> index;
};

using Hits = std::vector<std::string>;

TEST_F(SearchRunTest, captionMatchesComeFirst_eachArticleOnce) {
    // "еж" being typed finds "Ёж", "ежи", "ЁЖИК", "Ежовая", "Ежи", "ёжики"; the script's "ёж" is not shown.
    const Hits hits = search("еж");
    ASSERT_EQ(hits.size(), 5u);
    EXPECT_EQ(std::set<std::string>(hits.begin(), hits.begin() + 2),
              (std::set<std::string>{"0/3:Ежовая бухта*", "1/1:Ежи*"}));
    EXPECT_EQ(search("ЁЖ"), hits);
}

TEST_F(SearchRunTest, matchesWhatTheReaderSees) {
    const std::vector<std::pair<std::string, Hits>> cases = {
        {"солёное", {"0/2:Солёное озеро*", "1/1:Ежи"}},
        {"«солоновата»", {"0/2:Солёное озеро"}}, // a decoded reference
        {"весна до 2", {"0/4:Погода"}},          // across table cells
        {"salt & SEA", {"1/2:Soup"}},            // Latin in either case, "&amp;" between words
        {"море и ёж.", {"0/0:Остров"}},          // across inline tags
        {"берега", {"0/1:Берега*"}},             // a blank article still has its caption
        {"b>", {}},                              // tags are not text
        {"ребра", {}},
        {"моря.погода", {}}, // never from one article into the next
        {"ежи не", {"0/2:Солёное озеро"}},
    };
    for (const auto& [query, hits] : cases)
        EXPECT_EQ(search(query), hits) << query;
}

TEST_F(SearchRunTest, queriesWithNothingToLookForFindNothing) {
    for (const char* query : {" ", "-", "\"\"", "-море", "«»"}) {
        SearchRun run(index, searchKey(cp(query)));
        EXPECT_TRUE(run.finished()) << query;
        EXPECT_TRUE(run.findMore(SIZE_MAX));
        EXPECT_TRUE(run.hits().empty()) << query;
    }
}

TEST_F(SearchRunTest, handsOutAPartAtATimeInTheSameOrder) {
    SearchRun whole(index, searchKey(cp("е")));
    whole.findMore(SIZE_MAX);
    SearchRun parts(index, searchKey(cp("е")));
    std::size_t calls = 0;
    while (!parts.findMore(2)) {
        ++calls;
        EXPECT_EQ(parts.hits().size(), 2 * calls);
    }
    EXPECT_EQ(parts.hits(), whole.hits());
    EXPECT_GT(whole.hits().size(), 4u);
}

TEST_F(SearchRunTest, cancelledRunStopsAndStartsAgain) {
    std::atomic<bool> cancel{true};
    SearchRun run(index, searchKey(cp("е")));
    EXPECT_FALSE(run.findMore(SIZE_MAX, &cancel));
    EXPECT_TRUE(run.hits().empty());
    cancel = false;
    EXPECT_TRUE(run.findMore(SIZE_MAX, &cancel));
    EXPECT_FALSE(run.hits().empty());
}

// The ranking on articles made to differ in one respect at a time.
TEST(SearchRankingTest, captionFirstThenFrequencyAndNearness_tiesInTreeOrder) {
    ArticleTree first, second;
    add(first, nullptr, "Один", "снег и ещё много других слов здесь, а потом дождь");
    add(first, nullptr, "Два", "снег дождь");
    add(first, nullptr, "Три", "снег снег снег дождь, и больше ничего");
    add(second, nullptr, "Снег и дождь", "пусто");
    add(second, nullptr, "Четыре", "дождь снег");
    const auto index = std::make_shared<const SearchIndex>(buildSearchIndex(first, second));
    EXPECT_EQ(searchIn(index, "снег дождь"),
              (Hits{"1/0:Снег и дождь*", "0/1:Два", "1/1:Четыре", "0/2:Три", "0/0:Один"}));
    // More of a word in a text of the same length counts.
    EXPECT_EQ(searchIn(index, "снег").at(1), "0/2:Три");
}

// A first page of several words is ranked on its own, measuring nearness only where it may count:
// it must be the whole ranking's first page, and the hits after it the same as the whole ranking's.
TEST(SearchRankingTest, firstPageOfSeveralWordsIsTheWholeRankingsFirstPage) {
    const char* const words[] = {"снег",   "снега", "снегом", "дождь", "дожди", "ветер", "ветра", "дом",
                                 "дорога", "и",     "в",      "на",    "река",  "реки",  "лес",   "поле"};
    std::mt19937 random(7);
    ArticleTree first, second;
    for (int n = 0; n < 1000; ++n) {
        std::string text;
        const int length = 3 + static_cast<int>(random() % 40);
        for (int w = 0; w < length; ++w)
            text += std::string(words[random() % std::size(words)]) + " ";
        const std::string caption =
            n % 9 == 0 ? "Снег и дождь " + std::to_string(n) : "Статья " + std::to_string(n);
        add(n % 3 == 0 ? second : first, nullptr, caption, text);
    }
    const auto index = std::make_shared<const SearchIndex>(buildSearchIndex(first, second));
    for (const char* query :
         {"снег дождь", "снег д", "снег дождь в", "\"снег дождь\" река", "снег дождь -ветер", "ветер р"}) {
        SearchRun whole(index, searchKey(cp(query)));
        whole.findMore(SIZE_MAX);
        ASSERT_GT(whole.hits().size(), 25u) << query;
        for (const std::size_t page : {std::size_t{1}, std::size_t{7}, std::size_t{25}}) {
            SearchRun paged(index, searchKey(cp(query)));
            EXPECT_FALSE(paged.findMore(page)) << query;
            EXPECT_EQ(paged.hits(), std::vector<SearchHit>(whole.hits().begin(), whole.hits().begin() + page))
                << query << ", " << page;
            EXPECT_TRUE(paged.findMore(SIZE_MAX)) << query;
            EXPECT_EQ(paged.hits(), whole.hits()) << query << ", " << page;
        }
    }
}

// A book of Russian texts, and the articles each query must find (and so must not find the rest).
TEST(RussianSearchTest, findsEveryFormOfEachWord) {
    ArticleTree first, second;
    add(first, nullptr, "Острова", "Острова лежат к северу; на островах растут ели.");
    add(first, nullptr, "Пролив", "За островом начинается пролив. Рыбаки читают по звёздам.");
    add(first, nullptr, "Озёра", "Солёные озёра высыхают летом.");
    add(first, nullptr, "Соль", "Соль добывают из солёного озера.");
    add(first, nullptr, "Пресная вода", "В пресном озере живёт рыба, вода не солёная.");
    add(second, nullptr, "Мир", "Мир острова тих. Жители плавают на лодках.");
    add(second, nullptr, "Мирра", "Мирра — смола, её привозят с материка.");
    add(second, nullptr, "Лодки", "Лодку спустили на воду; лодка плавала до вечера, а мы читали.");
    add(second, nullptr, "ЕЛИ", "Ёлки и ели растут на скалах.");
    const auto index = std::make_shared<const SearchIndex>(buildSearchIndex(first, second));

    const std::vector<std::pair<std::string, std::set<std::string>>> cases = {
        // Nouns: any case and number.
        {"остров ", {"Острова", "Пролив", "Мир"}},
        {"островах ", {"Острова", "Пролив", "Мир"}},
        {"лодка ", {"Мир", "Лодки"}},
        // Adjectives, with "ё" typed or not and in capitals.
        {"солёный ", {"Озёра", "Соль", "Пресная вода"}},
        {"СОЛЕНЫЕ ", {"Озёра", "Соль", "Пресная вода"}},
        {"пресная ", {"Пресная вода"}},
        // Verbs.
        {"плавать ", {"Мир", "Лодки"}},
        {"читать ", {"Пролив", "Лодки"}},
        // "ё" equals "е".
        {"елки ", {"ЕЛИ"}},
        {"озеро ", {"Озёра", "Соль", "Пресная вода"}},
        // Two words: both, in any form, anywhere in the caption or the text.
        {"солёные озёра ", {"Озёра", "Соль", "Пресная вода"}},
        {"озеро рыба ", {"Пресная вода"}},
        {"мир лодка ", {"Мир"}},
        // A phrase: those words in that form, side by side.
        {"\"солёные озёра\"", {"Озёра"}},
        {"\"солёного озера\" соль", {"Соль"}},
        {"\"озера солёные\"", {}},
        // Left out.
        {"озеро -соль", {"Озёра", "Пресная вода"}},
        {"озеро -солёный", {}},
        {"остров -\"на островах\"", {"Пролив", "Мир"}},
        // A whole word is not the start of another with a stem of its own; a word being typed is.
        {"мир ", {"Мир"}},
        {"мирра ", {"Мирра"}},
        {"мир", {"Мир", "Мирра"}},
        {"остр", {"Острова", "Пролив", "Мир"}},
    };
    for (const auto& [query, captions] : cases) {
        std::set<std::string> found;
        for (const std::string& hit : searchIn(index, query))
            found.insert(hit.substr(hit.find(':') + 1, hit.find('*') - hit.find(':') - 1));
        EXPECT_EQ(found, captions) << query;
    }
}

// An index kept current through edits finds what a fresh one does.
TEST(SearchIndexUpdateTest, keptCurrentThroughEditsFindsWhatAFreshIndexFinds) {
    ArticleTree first, second;
    ArticleNode& island = add(first, nullptr, "Остров", "Лес и море.");
    ArticleNode& shore = add(first, &island, "Берег", "Песок у моря.");
    ArticleNode& lake = add(first, nullptr, "Озеро", "Рыба.");
    add(second, nullptr, "Деревня", "Дома.");
    SearchIndex kept = buildSearchIndex(first, second);

    shore.info()->html = cp("Камни у воды.");
    kept.update(shore);
    first.setCaption(lake, cp("Пруд <b>тихий</b>"));
    kept.update(lake);
    kept.inserted(first, 0, add(first, &lake, "Рыбы", "Караси в воде."));
    ArticleNode& bay = add(second, nullptr, "Бухта", "Вода у деревни.");
    kept.inserted(second, 1, bay);
    kept.aboutToMove(first, 0, shore);
    first.move(shore, nullptr, ArticleTree::Place::LastRoot);
    kept.moved(first, 0, shore);
    kept.aboutToMove(first, 0, lake); // with its child
    first.move(lake, &island, ArticleTree::Place::Before);
    kept.moved(first, 0, lake);
    kept.forget(first, 0, island);
    first.remove(island);
    kept.aboutToMove(second, 1, bay);
    second.move(bay, second.root(0), ArticleTree::Place::Before);
    kept.moved(second, 1, bay);
    add(second, &bay, "Лодки", "У воды.");
    kept.renumber(first, second); // a change not told one by one

    const auto keptIndex = std::make_shared<const SearchIndex>(std::move(kept));
    const auto fresh = std::make_shared<const SearchIndex>(buildSearchIndex(first, second));
    for (const char* query :
         {"вода ", "море ", "лес", "тихий ", "b", "пруд", "рыба ", "бухта деревня ", "дома"})
        EXPECT_EQ(searchIn(keptIndex, query), searchIn(fresh, query)) << query;
    EXPECT_EQ(keptIndex->currentCount(), fresh->currentCount());
}

// An article edited again and again (as in the editor) leaves no growing trail of its old words.
TEST(SearchIndexUpdateTest, oldWordsOfEditedArticlesAreDroppedInTime) {
    ArticleTree first, second;
    std::string words;
    for (int i = 0; i < 2000; ++i)
        words += i % 2 ? "море " : "волна ";
    ArticleNode& sea = add(first, nullptr, "Море", words);
    add(first, nullptr, "Берег", "песок");
    SearchIndex index = buildSearchIndex(first, second);
    std::size_t halfway = 0;
    for (int edit = 1; edit <= 40; ++edit) {
        sea.info()->html = cp(words + (edit % 2 ? "песок" : "камни"));
        index.update(sea);
        if (edit == 20)
            halfway = index.memoryBytes();
    }
    // Kept, each edit would add as much again.
    EXPECT_LT(index.memoryBytes(), halfway * 13 / 10);
    const auto kept = std::make_shared<const SearchIndex>(std::move(index));
    EXPECT_EQ(searchIn(kept, "камни "), Hits{"0/0:Море"}); // the last edit's word
    EXPECT_EQ(searchIn(kept, "песок "), Hits{"0/1:Берег"});
}

TEST(SearchIndexBuilderTest, buildingInSlicesGivesTheSameIndex) {
    ArticleTree first, second;
    ArticleNode& root = first.addRoot("A", std::make_unique<ArticlePayload>(ArticlePayload{"<p>one</p>"}));
    first.addChild(root, "B", std::make_unique<ArticlePayload>(ArticlePayload{"two one"}));
    second.addRoot("C", nullptr); // a released payload reads as no text
    second.addRoot("D", std::make_unique<ArticlePayload>(ArticlePayload{"three"}));
    const auto whole = std::make_shared<const SearchIndex>(buildSearchIndex(first, second));

    SearchIndexBuilder builder(first, second);
    int steps = 1;
    while (!builder.step(1))
        ++steps;
    const auto sliced = std::make_shared<const SearchIndex>(builder.take());
    EXPECT_GT(steps, 3); // a step of one byte indexes one article at most
    for (const char* query : {"one", "t", "c", "d three", "a"})
        EXPECT_EQ(searchIn(sliced, query), searchIn(whole, query)) << query;
    ASSERT_EQ(sliced->articleCount(), 4u);
    EXPECT_EQ(sliced->article(3).tree, 1);
    EXPECT_EQ(sliced->article(3).absoluteIndex, 1);
}

TEST(SearchIndexBuilderTest, emptyBookGivesEmptyIndex) {
    ArticleTree first, second;
    const auto index = std::make_shared<const SearchIndex>(buildSearchIndex(first, second));
    EXPECT_EQ(index->articleCount(), 0u);
    SearchRun run(index, "a");
    EXPECT_TRUE(run.findMore(SIZE_MAX));
    EXPECT_TRUE(run.hits().empty());
}

} // namespace
} // namespace zelmara
