// The start of a long article shown before the rest ends only where no element of the article is
// open, so it reads as the same lines of the whole page do.
#include "zelmara/viewer/PageStart.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zelmara::shownStartEnd;

constexpr std::size_t npos = std::string_view::npos;

struct Case {
    const char* name;
    std::string body;
    std::size_t least;
    std::string start; // npos as "-"
};

// 1,000 bytes of text to push the rest past `least`.
const std::string kFill(1000, 'x');
const std::string kRest(20000, 'y');

class PageStartTest : public ::testing::TestWithParam<Case> {};

TEST_P(PageStartTest, EndsWhereNothingIsOpen) {
    const Case& c = GetParam();
    const std::size_t end = shownStartEnd(c.body, c.least);
    if (c.start == "-")
        EXPECT_EQ(end, npos);
    else
        EXPECT_EQ(std::string(c.body.substr(0, end)), c.start);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageStartTest,
    ::testing::Values(
        Case{"AfterALineBreak", kFill + "<br>" + kRest, 10, kFill + "<br>"},
        Case{"AfterAClosedParagraph", "<P>" + kFill + "</P>" + kRest, 10, "<P>" + kFill + "</P>"},
        Case{"NotInsideBold", "<b>" + kFill + "<br>" + kFill + "</b><br>" + kRest, 10,
             "<b>" + kFill + "<br>" + kFill + "</b><br>"},
        Case{"NotInsideATable", "<table><tr><td>" + kFill + "<br></td></tr></table>" + kRest, 10,
             "<table><tr><td>" + kFill + "<br></td></tr></table>"},
        Case{"NotInsideAListItem", "<ul><li>" + kFill + "</li><li>a</li></ul>" + kRest, 10,
             "<ul><li>" + kFill + "</li><li>a</li></ul>"},
        Case{"BeforeTheNextUnclosedParagraph", "<p>" + kFill + "<p>" + kRest, 10, "<p>" + kFill},
        Case{"NotBeforeLeast", kFill + "<br>" + kFill + "<br>" + kRest, 1500,
             kFill + "<br>" + kFill + "<br>"},
        Case{"SelfClosedLineBreak", kFill + "<br/>" + kRest, 10, kFill + "<br/>"},
        Case{"NothingOpenNowhere", "<b>" + kFill + "<br>" + kRest + "</b>", 10, "-"},
        Case{"TooLittleLeftForTheRest", kRest + "<br>" + kFill, 10, "-"},
        Case{"ShortArticle", "a<br>b", 10, "-"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
