// Any article source: the markup check and the page's words stay within the text and in its order.
#include "zelmara/writing/MarkupCheck.h"
#include "zelmara/writing/TextWords.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// For any input, every problem from checkMarkup must have an offset no smaller than the one
// before, a span that ends within the input, line and column from 1 and a non-empty message; any
// breach aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    std::size_t previous = 0;
    for (const zelmara::MarkupProblem& problem : zelmara::checkMarkup(html, 50)) {
        if (problem.offset < previous || problem.offset + problem.length > size || problem.line < 1 ||
            problem.column < 1 || problem.message.empty())
            std::abort();
        previous = problem.offset;
    }
    previous = 0;
    // Words must come in order without overlapping: each starts at or after the previous word's
    // end, is non-empty, and ends within the input.
    zelmara::forEachVisibleWord(html, [&](const zelmara::TextWord& word) {
        if (word.begin < previous || word.begin >= word.end || word.end > size || word.text.empty())
            std::abort();
        previous = word.end;
        return true;
    });
    return 0;
}
