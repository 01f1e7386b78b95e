#include "KeyFinder.h"

#include <gtest/gtest.h>

#include <string>

namespace zelmara {
namespace {

// The plain definition, to hold the fast scan against.
std::size_t reference(std::string_view text, std::size_t begin, std::size_t end, std::string_view key) {
    return text.substr(0, end).find(key, begin);
}

// Every stretch of texts around the scan's 16-byte steps, with keys of several lengths placed at
// every offset, near misses (first and last bytes right, middle wrong) among them.
TEST(KeyFinderTest, agreesWithThePlainSearchAtEveryPlaceAndBound) {
    const std::string keys[] = {"a", "ab", "abc", "a\xe5z", "abcdefghijklmnopq", std::string("a\0b", 3)};
    for (const std::string& key : keys) {
        for (std::size_t size = 0; size <= 48; ++size) {
            for (std::size_t place = 0; place + key.size() <= size; ++place) {
                std::string text(size, '.');
                text.replace(place, key.size(), key);
                if (key.size() > 2 && place > key.size()) // a near miss before the real place
                    text.replace(0, key.size(), key.front() + std::string(key.size() - 2, '#') + key.back());
                for (std::size_t begin = 0; begin <= size; begin += 5) {
                    for (const std::size_t end : {size, size > 0 ? size - 1 : 0}) {
                        if (end < begin)
                            continue;
                        EXPECT_EQ(findKey(text, begin, end, key), reference(text, begin, end, key))
                            << "key of " << key.size() << " at " << place << " in " << size << ", [" << begin
                            << ", " << end << ")";
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace zelmara
