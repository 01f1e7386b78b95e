#include "zelmara/viewer/ArticleLink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace zelmara {
namespace {

struct LinkCase {
    std::string address;
    std::optional<std::int32_t> index; // nothing: not an article link
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << '"' << c.address << '"';
}

class ArticleLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(ArticleLinkTest, readsAddress) {
    EXPECT_EQ(articleLinkIndex(GetParam().address), GetParam().index);
}

const std::optional<std::int32_t> notALink;

INSTANTIATE_TEST_SUITE_P(
    Addresses, ArticleLinkTest,
    testing::Values(
        // The prefixes, each once, in this order, in any Latin letter case.
        LinkCase{"tree5", 5}, LinkCase{"TrEe5", 5}, LinkCase{"about:tree5", 5}, LinkCase{"blanktree5", 5},
        LinkCase{"about:blanktree5", 5}, LinkCase{"ABOUT:BLANKTREE5", 5}, LinkCase{"about:blank", notALink},
        LinkCase{"blankabout:tree5", notALink}, LinkCase{"about:about:tree5", notALink},
        LinkCase{"blankblanktree5", notALink}, LinkCase{"http://example.org/tree5", notALink},
        LinkCase{"", notALink}, LinkCase{"tre", notALink}, LinkCase{" tree5", notALink},
        // Everything from the first code-1 character on is ignored, the prefixes included.
        LinkCase{"tree12\x01"
                 "34",
                 12},
        LinkCase{"about:blanktree7\x01tree9", 7}, LinkCase{"\x01tree7", notALink},
        LinkCase{"tr\x01"
                 "ee7",
                 notALink},
        // Decimal numbers: leading spaces and a sign, nothing after the digits.
        LinkCase{"tree0", 0}, LinkCase{"tree007", 7}, LinkCase{"tree   12", 12}, LinkCase{"tree+12", 12},
        LinkCase{"tree-12", -12}, LinkCase{"tree 12 ", 0}, LinkCase{"tree12a", 0}, LinkCase{"tree1 2", 0},
        LinkCase{"tree\t12", 0}, LinkCase{"tree- 12", 0}, LinkCase{"tree--1", 0}, LinkCase{"tree1.5", 0},
        // No number at all reads as 0, the first node.
        LinkCase{"tree", 0}, LinkCase{"tree ", 0}, LinkCase{"tree+", 0}, LinkCase{"tree-", 0},
        LinkCase{"treeabc", 0},
        // The 32-bit range.
        LinkCase{"tree2147483647", 2147483647}, LinkCase{"tree2147483648", 0},
        LinkCase{"tree-2147483648", INT32_MIN}, LinkCase{"tree-2147483649", 0},
        LinkCase{"tree99999999999999999999", 0},
        // Hexadecimal after "$", "x" or "0x", markers and digits in either case, the sign before the marker.
        LinkCase{"tree$10", 16}, LinkCase{"treex1F", 31}, LinkCase{"treeX1f", 31}, LinkCase{"tree0x10", 16},
        LinkCase{"tree0XaB", 171}, LinkCase{"tree  $ff", 255}, LinkCase{"tree-0x10", -16},
        LinkCase{"tree+$10", 16}, LinkCase{"tree-$10", -16}, LinkCase{"tree$-5", 0}, LinkCase{"tree0x-5", 0},
        LinkCase{"tree0x", 0}, LinkCase{"tree$", 0}, LinkCase{"treex", 0}, LinkCase{"tree$g", 0},
        LinkCase{"tree$7FFFFFFF", 2147483647}, LinkCase{"tree$80000000", 0},
        LinkCase{"tree-$80000000", INT32_MIN}, LinkCase{"tree$FFFFFFFF", 0}, LinkCase{"tree0x0x10", 0},
        LinkCase{"tree$$10", 0}));

} // namespace
} // namespace zelmara
