#include "zelmara/search/SearchRun.h"

#include "zelmara/search/TextFolding.h"

#include "Cp1251Literals.h"

#include <gtest/gtest.h>

namespace zelmara {
namespace {

using test::cp;
using test::utf8;

ArticleNode& add(ArticleTree& tree, ArticleNode* parent, std::string_view caption, std::string_view text) {
    auto info = std::make_unique<ArticlePayload>(ArticlePayload{cp(text)});
    return parent ? tree.addChild(*parent, cp(caption), std::move(info))
                  : tree.addRoot(cp(caption), std::move(info));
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

    // Each hit as "tree/index:caption" with "*" for a caption match.
    std::vector<std::string> search(std::string_view query) const {
        SearchRun run(index, searchKey(cp(query)));
        EXPECT_TRUE(run.findMore(SIZE_MAX));
        return describe(run.hits());
    }

    std::vector<std::string> describe(const std::vector<SearchHit>& hits) const {
        std::vector<std::string> out;
        for (const SearchHit& hit : hits) {
            const IndexedArticle& a = index->article(hit.article);
            out.push_back(std::to_string(a.tree) + "/" + std::to_string(a.absoluteIndex) + ":" +
                          utf8(a.node->caption()) + (hit.inCaption ? "*" : ""));
        }
        return out;
    }

    ArticleTree first;
    ArticleTree second;
    std::shared_ptr<const SearchIndex> index;
};

using Hits = std::vector<std::string>;

TEST_F(SearchRunTest, captionMatchesComeFirstThenTextsInTreeOrder_eachArticleOnce) {
    // "еж" finds "Ёж", "ежи", "ЁЖИК", "Ежовая", "Ежи", "ёжики"; the script's "ёж" is not shown.
    EXPECT_EQ(search("еж"),
              (Hits{"0/3:Ежовая бухта*", "1/1:Ежи*", "0/0:Остров", "0/2:Солёное озеро", "0/4:Погода"}));
    EXPECT_EQ(search("ЁЖ"), search("еж"));
}

TEST_F(SearchRunTest, matchesWhatTheReaderSees) {
    const std::vector<std::pair<std::string, Hits>> cases = {
        {"солёное", {"0/2:Солёное озеро*", "1/1:Ежи"}},
        {"«солоновата»", {"0/2:Солёное озеро"}}, // a decoded reference
        {"весна до 2", {"0/4:Погода"}},          // across table cells, as two words
        {"salt & SEA", {"1/2:Soup"}},            // Latin in either case, "&amp;"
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

TEST_F(SearchRunTest, blankQueryFindsNothing) {
    SearchRun run(index, searchKey(" "));
    EXPECT_TRUE(run.finished());
    EXPECT_TRUE(run.hits().empty());
}

TEST_F(SearchRunTest, findsAPartAtATimeInTheSameOrder) {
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

TEST_F(SearchRunTest, cancelledRunStopsAndResumesWhereItWas) {
    std::atomic<bool> cancel{true};
    SearchRun run(index, searchKey(cp("е")));
    EXPECT_FALSE(run.findMore(SIZE_MAX, &cancel));
    EXPECT_TRUE(run.hits().empty());
    cancel = false;
    EXPECT_TRUE(run.findMore(SIZE_MAX, &cancel));
    EXPECT_FALSE(run.hits().empty());
}

TEST(SearchIndexBuilderTest, buildingInSlicesGivesTheSameIndex) {
    ArticleTree first, second;
    ArticleNode& root = first.addRoot("A", std::make_unique<ArticlePayload>(ArticlePayload{"<p>one</p>"}));
    first.addChild(root, "B", std::make_unique<ArticlePayload>(ArticlePayload{"two"}));
    second.addRoot("C", nullptr); // a released payload reads as no text
    second.addRoot("D", std::make_unique<ArticlePayload>(ArticlePayload{"three"}));
    const SearchIndex whole = buildSearchIndex(first, second);

    SearchIndexBuilder builder(first, second);
    int steps = 1;
    while (!builder.step(1))
        ++steps;
    const SearchIndex sliced = builder.take();
    EXPECT_GT(steps, 4); // a step of one byte indexes one article at most
    EXPECT_EQ(sliced.allTexts(), whole.allTexts());
    EXPECT_EQ(sliced.allCaptions(), whole.allCaptions());
    ASSERT_EQ(sliced.articleCount(), 4u);
    EXPECT_EQ(sliced.text(0), "one");
    EXPECT_EQ(sliced.text(2), "");
    EXPECT_EQ(sliced.caption(3), "d");
    EXPECT_EQ(sliced.article(3).tree, 1);
    EXPECT_EQ(sliced.article(3).absoluteIndex, 1);
}

TEST(SearchIndexBuilderTest, emptyBookGivesEmptyIndex) {
    ArticleTree first, second;
    const auto index = std::make_shared<const SearchIndex>(buildSearchIndex(first, second));
    EXPECT_EQ(index->articleCount(), 0u);
    SearchRun run(index, "a");
    EXPECT_TRUE(run.findMore(SIZE_MAX));
}

} // namespace
} // namespace zelmara
