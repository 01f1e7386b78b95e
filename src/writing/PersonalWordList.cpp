/*
 * Keeps the user's word list in a set that mirrors a text file. The constructor loads the file,
 * and add checks a word, skips it when already listed, and appends it to both the file and the
 * set. The set changes only after the file write has succeeded.
 */
#include "PersonalWordList.h"

#include "zelmara/data/Cp1251.h"
#include "zelmara/data/Error.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace zelmara::spelling {
namespace {

// Text of the C library's message for an errno value.
std::string reason(int error) {
    return std::strerror(error);
}

// A list last saved by hand may lack its final line break, and the next word must not join its last one.
bool endsWithoutLineBreak(const std::filesystem::path& file) {
    // Opening at the end makes tellg the file size. A missing or empty file gives false, so no
    // extra break is written.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0)
        return false;
    in.seekg(-1, std::ios::end);
    return in.get() != '\n';
}

} // namespace

PersonalWordList::PersonalWordList(std::filesystem::path file) : file_(std::move(file)) {
    std::ifstream in(file_, std::ios::binary);
    // A file that is confirmed absent, with no error while checking, is an empty list. Any other
    // failure to open throws.
    if (!in) {
        std::error_code ec;
        if (!std::filesystem::exists(file_, ec) && !ec)
            return;
        throw Error("Не удалось прочитать личный словарь " + file_.string() + ": " + reason(errno));
    }
    for (std::string line; std::getline(in, line);) {
        const std::string word = trim(line);
        if (!word.empty())
            words_.insert(word);
    }
    // Reaching the end sets failbit, which is normal here. Only badbit means the read itself
    // failed.
    if (in.bad())
        throw Error("Не удалось прочитать личный словарь " + file_.string() + ": " + reason(errno));
}

void PersonalWordList::add(std::string_view word) {
    // Rejects surrounding spaces, empty words and line breaks, any of which would break the
    // one-word-a-line format.
    if (trim(word) != word || word.empty() || word.find_first_of("\r\n") != std::string_view::npos)
        throw Error("В личный словарь добавляют одно слово без пробелов по краям");
    if (contains(word))
        return;
    std::error_code ec;
    // A failure to create the folder is not thrown here. It surfaces as the write failure below.
    if (file_.has_parent_path())
        std::filesystem::create_directories(file_.parent_path(), ec);
    // Checked before opening for append. Opening with app can create the file, and the break must
    // go in front of the new word.
    const bool needsLineBreak = endsWithoutLineBreak(file_);
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    if (needsLineBreak)
        out << '\n';
    out << word << '\n';
    out.flush();
    if (!out)
        throw Error("Не удалось добавить слово в личный словарь " + file_.string() + ": " + reason(errno));
    // The set is updated only after the flush succeeded, so it never holds a word the file lacks.
    words_.insert(std::string(word));
}

} // namespace zelmara::spelling
