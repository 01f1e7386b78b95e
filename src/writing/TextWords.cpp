#include "zelmara/writing/TextWords.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/search/VisibleText.h"

#include <array>
#include <functional>

namespace zelmara {
namespace {

enum class CharClass : unsigned char {
    Other,
    Letter,
    Digit,
    Joiner,    // in a word only between letters: "-", "'", "’"
    Invisible, // in a word but not in its text: the soft hyphen, stress marks
};

CharClass classOf(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
        (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x400 && c <= 0x4FF))
        return CharClass::Letter;
    if (c >= '0' && c <= '9')
        return CharClass::Digit;
    if (c == '-' || c == '\'' || c == 0x2019)
        return CharClass::Joiner;
    if (c == 0xAD || c == 0x300 || c == 0x301)
        return CharClass::Invisible;
    return CharClass::Other;
}

const std::array<CharClass, 256> kByteClasses = [] {
    std::array<CharClass, 256> classes{};
    for (unsigned b = 0; b < 256; ++b)
        classes[b] = classOf(cp1251ToUnicode(static_cast<unsigned char>(b)));
    return classes;
}();

// Each byte of the code page in UTF-8.
const std::array<std::string, 256> kUtf8 = [] {
    std::array<std::string, 256> utf8;
    for (unsigned b = 0; b < 256; ++b)
        utf8[b] = cp1251ToUtf8(std::string(1, static_cast<char>(b)));
    return utf8;
}();

// Reads the visible text byte by byte, with the characters the code page lacks put back.
class WordReader {
public:
    WordReader(std::string_view text, const VisibleTextSource& source) : text_(text), source_(source) {}

    CharClass classAt(std::size_t i) {
        if (text_[i] != kUnmappableCharacter)
            return kByteClasses[static_cast<unsigned char>(text_[i])];
        const VisibleTextSource::Wide* wide = wideAt(i);
        return wide ? classOf(wide->character) : CharClass::Other;
    }

    static bool inWord(CharClass c) { return c == CharClass::Letter || c == CharClass::Digit; }

    // Reads the word starting at `begin` (a letter or a digit) into `word` and returns where reading goes
    // on; `word` is left alone when the word holds a digit.
    std::size_t readWord(std::size_t begin, TextWord& word, bool& hasDigits) {
        bytes_.clear();
        wordSource_.wide.clear();
        hasDigits = false;
        std::size_t last = begin;
        std::size_t i = begin;
        for (; i < text_.size(); ++i) {
            const CharClass c = classAt(i);
            if (c == CharClass::Joiner && !(i + 1 < text_.size() && inWord(classAt(i + 1))))
                break;
            if (c == CharClass::Other)
                break;
            if (c == CharClass::Invisible)
                continue;
            hasDigits = hasDigits || c == CharClass::Digit;
            if (text_[i] == kUnmappableCharacter)
                wordSource_.wide.push_back({bytes_.size(), wideAt(i)->character});
            bytes_ += text_[i];
            last = i;
        }
        if (hasDigits)
            return i;
        word.begin = source_.ranges[begin].begin;
        word.end = source_.ranges[last].end;
        if (wordSource_.wide.empty()) {
            word.text.clear(); // its buffer is kept from word to word
            for (const char c : bytes_)
                word.text += kUtf8[static_cast<unsigned char>(c)];
        } else {
            word.text = visibleTextToUtf8(bytes_, 0, wordSource_);
        }
        return i;
    }

private:
    // The wide character at `i`; positions only grow, so the search goes on from the last one.
    const VisibleTextSource::Wide* wideAt(std::size_t i) {
        while (nextWide_ < source_.wide.size() && source_.wide[nextWide_].position < i)
            ++nextWide_;
        if (nextWide_ < source_.wide.size() && source_.wide[nextWide_].position == i)
            return &source_.wide[nextWide_];
        return nullptr;
    }

    std::string_view text_;
    const VisibleTextSource& source_;
    std::size_t nextWide_ = 0;
    std::string bytes_;
    VisibleTextSource wordSource_;
};

} // namespace

void forEachVisibleWord(std::string_view html, const std::function<bool(const TextWord&)>& visit) {
    std::string text;
    VisibleTextSource source;
    source.ranges.reserve(html.size()); // a visible text is never longer than its source
    appendVisibleText(html, text, &source);
    WordReader reader(text, source);
    TextWord word;
    bool hasDigits = false;
    for (std::size_t i = 0; i < text.size();) {
        if (!WordReader::inWord(reader.classAt(i))) {
            ++i;
            continue;
        }
        i = reader.readWord(i, word, hasDigits);
        if (!hasDigits && !visit(word))
            return;
    }
}

std::vector<TextWord> visibleWords(std::string_view html) {
    std::vector<TextWord> words;
    forEachVisibleWord(html, [&words](const TextWord& word) {
        words.push_back(word);
        return true;
    });
    return words;
}

} // namespace zelmara
