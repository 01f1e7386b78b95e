#pragma once

// The words of an article's page as spell-checking takes them: from the text a reader sees, so tag names,
// attributes, character references as written and the contents of scripts and styles are never words,
// while a word split by an inline tag ("при<b>мер</b>") or spelt with a reference ("&#1105;лка") is
// one. Letters are Latin and Cyrillic; a hyphen or an apostrophe between letters stays in the word;
// words with digits are left out.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmara {

struct TextWord {
    std::size_t begin = 0; // source bytes [begin, end), any tags inside the word included
    std::size_t end = 0;
    std::string text; // UTF-8, with soft hyphens and stress marks left out
};

// The words of `html` (windows-1251) in text order.
std::vector<TextWord> visibleWords(std::string_view html);
// The same, each handed to `visit` in turn (the word lives only for the call) until it returns false.
void forEachVisibleWord(std::string_view html, const std::function<bool(const TextWord&)>& visit);

} // namespace zelmara
