#include "zelmara/data/DataFileLocation.h"

#include "zelmara/data/DataFileReader.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

namespace zelmara {

namespace {

constexpr const char* kReadName = "Morlenka.dat";
constexpr const char* kWriteName = "morlenka.dat";

std::string asciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// In a folder that may be entered but not listed, only the two spellings of the program's own can
// be tried.
std::filesystem::path findByUsualNames(const std::filesystem::path& folder) {
    for (const char* name : {kReadName, kWriteName}) {
        std::error_code error;
        if (std::filesystem::exists(std::filesystem::symlink_status(folder / name, error)))
            return folder / name;
    }
    return {};
}

} // namespace

std::filesystem::path findDataFile(const std::filesystem::path& folder) {
    std::vector<std::string> matches;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (asciiLower(name) == kWriteName)
            matches.push_back(std::move(name));
    }
    if (matches.empty())
        return error ? findByUsualNames(folder) : std::filesystem::path{};
    // Several spellings can coexist where case matters; the reader's own spelling wins, then the
    // writer's, then the first by byte order so the choice never depends on the listing order.
    for (const char* preferred : {kReadName, kWriteName})
        if (std::find(matches.begin(), matches.end(), preferred) != matches.end())
            return folder / preferred;
    return folder / *std::min_element(matches.begin(), matches.end());
}

std::filesystem::path dataFileForReading(const std::filesystem::path& folder) {
    std::filesystem::path found = findDataFile(folder);
    return found.empty() ? folder / kReadName : found;
}

std::filesystem::path dataFileForWriting(const std::filesystem::path& folder) {
    std::filesystem::path found = findDataFile(folder);
    return found.empty() ? folder / kWriteName : found;
}

bool loadBookFromFolder(const std::filesystem::path& folder, ArticleTree& first, ArticleTree& second) {
    const std::filesystem::path path = findDataFile(folder);
    if (path.empty())
        return false;
    readBookFile(path, first, second);
    return true;
}

} // namespace zelmara
