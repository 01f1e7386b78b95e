/*
 * Checks the helpers for single-byte Windows-1251 text: trimming of control bytes at both ends,
 * one-based substring search, left-to-right replacement, upper case within the code page, and
 * conversion between the code page, code points and UTF-8. UTF-8 input that cannot be mapped is
 * either dropped with the position of the first such character reported, or replaced by numeric
 * character references. The tests go through every byte value and every code point of the Basic
 * Multilingual Plane, so they also fix which mapping is one-to-one.
 */
#include "zelmara/data/Cp1251.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

using namespace zelmara;

TEST(Cp1251Test, trim_removesCodesUpTo32AtBothEndsOnly) {
    const std::string inner = std::string("a \x01 b");
    // The length 6 keeps the leading NUL; the 0x01 inside `inner` stays because only the ends are
    // trimmed.
    EXPECT_EQ(trim(std::string("\x00\t\r\n \x1F", 6) + inner + "\x20\x01"), inner);
    // 0x21 and 0x7F are above 32 and so are kept.
    EXPECT_EQ(trim("\x21x\x7F"), "\x21x\x7F");
    EXPECT_EQ(trim(" \r\n "), "");
    EXPECT_EQ(trim("\xA0x\xA0"), "\xA0x\xA0"); // no-break space is a character of the text
    EXPECT_TRUE(isBlank(""));
    // The length 4 keeps the NUL; a string of codes up to 32 only is blank.
    EXPECT_TRUE(isBlank(std::string(" \0\r\n", 4)));
    EXPECT_FALSE(isBlank(" x "));
}

TEST(Cp1251Test, search_findsFirstOccurrenceFromOneBasedPosition) {
    struct Case {
        const char* f;
        const char* s;
        std::size_t p;
        std::size_t expected;
    };
    // Positions count from 1 and 0 means not found: "b" in "abcb" from 3 skips the b at 2 and
    // finds 4; an empty needle, a start past the end, another letter case or a needle longer than
    // the text all give 0.
    const Case cases[] = {
        {"b", "abcb", 1, 2},  {"b", "abcb", 2, 2},   {"b", "abcb", 3, 4},  {"b", "abcb", 5, 0},
        {"b", "abcb", 99, 0}, {"", "abc", 1, 0},     {"a", "", 1, 0},      {"aa", "aaa", 2, 2},
        {"B", "abc", 1, 0},   {"abcd", "abc", 1, 0}, {"abc", "abc", 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(search(c.f, c.s, c.p), c.expected) << c.f << " in " << c.s << " from " << c.p;
}

TEST(Cp1251Test, replaceAll_leftToRightWithoutOverlapOrRescan) {
    struct Case {
        const char* s;
        const char* f;
        const char* r;
        const char* expected;
    };
    // Matching resumes after each replacement: "aaa" with "aa" replaced by "b" matches at the
    // start, then only "a" is left, giving "ba"; replaced text is never searched again, so "a" to
    // "aa" ends.
    const Case cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"xxx", "x", "", ""},
        {"abc", "", "z", "abc"},
        {"abc", "q", "z", "abc"},
        {"a", "a", "aa", "aa"},
        {"&lt;b&gt;", "&lt;", "<", "<b&gt;"},
        {"&amp;lt;", "&lt;", "<", "&amp;lt;"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceAll(c.s, c.f, c.r), c.expected) << c.s;
}

TEST(Cp1251Test, upperCase_mapsExactlyTheLettersWhoseCapitalIsInTheCodePage) {
    // Expected capitals: the Latin and main Cyrillic lower-case letters are 32 above their
    // capitals, plus a list of other pairs.
    std::map<unsigned char, unsigned char> expected;
    for (int c = 'a'; c <= 'z'; ++c)
        expected[static_cast<unsigned char>(c)] = static_cast<unsigned char>(c - 32);
    for (int c = 0xE0; c <= 0xFF; ++c) // а..я
        expected[static_cast<unsigned char>(c)] = static_cast<unsigned char>(c - 32);
    const std::pair<unsigned char, unsigned char> others[] = {
        {0xB8, 0xA8}, {0x90, 0x80}, {0x83, 0x81}, {0xBA, 0xAA}, {0xBE, 0xBD},
        {0xB3, 0xB2}, {0xBF, 0xAF}, {0xBC, 0xA3}, {0x9A, 0x8A}, {0x9C, 0x8C},
        {0x9E, 0x8E}, {0x9D, 0x8D}, {0xA2, 0xA1}, {0x9F, 0x8F}, {0xB4, 0xA5}};
    for (auto [lower, upper] : others)
        expected[lower] = upper;
    // Every byte is checked, so bytes absent from the map must come back unchanged.
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        const unsigned char want =
            expected.count(byte) ? expected[byte] : byte; // µ (0xB5) among the unchanged
        EXPECT_EQ(static_cast<unsigned char>(upperCase1251(static_cast<char>(byte))), want) << std::hex << c;
    }
    EXPECT_EQ(upperCase1251("\xB8\xEB\xEA\xE0 fir \xB5"), "\xA8\xCB\xCA\xC0 FIR \xB5"); // ёлка
}

TEST(Cp1251Test, everyByteSurvivesTheTripThroughUtf8) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    // All 256 bytes to UTF-8 and back must come back intact and report no failure.
    const std::string utf8 = cp1251ToUtf8(all);
    const Cp1251Conversion back = utf8ToCp1251(utf8);
    EXPECT_TRUE(back.ok());
    EXPECT_EQ(back.bytes, all);
    EXPECT_EQ(cp1251ToUtf8("\x98"), "\xC2\x98");
    EXPECT_EQ(cp1251ToUtf8("\xCF\xF0\xE8\x88"), "\xD0\x9F\xD1\x80\xD0\xB8\xE2\x82\xAC"); // При€
    EXPECT_EQ(cp1251ToUnicode(0xB9), U'\u2116');
}

TEST(Cp1251Test, fromUtf8_reportsTheFirstUnmappableOrMalformedCharacter) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string bytes;
        std::optional<std::size_t> firstUnmappable;
        std::string withRefs;
    };
    // Each malformed byte becomes its own &#65533; (two for the cut three-byte sequence, four for
    // the value above U+10FFFF), while a well-formed character outside the code page becomes one
    // reference to its code point, such as &#945; for alpha.
    const Case cases[] = {
        {"all mappable", "\xD0\x81\xD1\x91 \xE2\x84\x96", "\xA8\xB8 \xB9", std::nullopt, "\xA8\xB8 \xB9"},
        {"emoji",
         "a\xF0\x9F\x98\x80"
         "b",
         "ab", 1, "a&#128512;b"},
        {"Greek after Latin", "xy\xCE\xB1\xCE\xB2", "xy", 2, "xy&#945;&#946;"},
        {"lone continuation byte",
         "a\x80"
         "b",
         "ab", 1, "a&#65533;b"},
        {"invalid lead byte",
         "\xFF"
         "a",
         "a", 0, "&#65533;a"},
        {"truncated sequence", "a\xD0", "a", 1, "a&#65533;"},
        {"truncated before ASCII",
         "\xE2\x82"
         "a",
         "a", 0, "&#65533;&#65533;a"},
        {"overlong slash", "\xC0\xAF", "", 0, "&#65533;&#65533;"},
        {"surrogate", "\xED\xA0\x80", "", 0, "&#65533;&#65533;&#65533;"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "", 0, "&#65533;&#65533;&#65533;&#65533;"},
        {"latin-1 letter absent from the code page", "\xC3\xA9", "", 0, "&#233;"},
    };
    for (const Case& c : cases) {
        const Cp1251Conversion result = utf8ToCp1251(c.utf8);
        EXPECT_EQ(result.bytes, c.bytes) << c.what;
        EXPECT_EQ(result.firstUnmappable, c.firstUnmappable) << c.what;
        EXPECT_EQ(utf8ToCp1251WithCharRefs(c.utf8), c.withRefs) << c.what;
    }
}

TEST(Cp1251Test, unicodeToCp1251_knowsExactlyTheCodePage) {
    EXPECT_EQ(unicodeToCp1251(U'\u20AC'), '\x88');
    EXPECT_EQ(unicodeToCp1251(U'\u0098'), '\x98');
    EXPECT_EQ(unicodeToCp1251(U'\u00A0'), '\xA0');
    EXPECT_EQ(unicodeToCp1251(U'\u00FF'), std::nullopt);
    EXPECT_EQ(unicodeToCp1251(U'\U0001F600'), std::nullopt);
    int mapped = 0;
    // Exactly 256 code points in the Basic Multilingual Plane map to a byte, one for each byte
    // value.
    for (char32_t c = 0; c < 0x10000; ++c)
        mapped += unicodeToCp1251(c).has_value();
    EXPECT_EQ(mapped, 256);
}
