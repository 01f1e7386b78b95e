/*
 * A gtest fixture giving each test its own fresh directory, made in SetUp and deleted with its
 * contents in TearDown, plus helpers to list entries and write or read whole files as raw bytes.
 * TearDown first gives the owner full rights on every subdirectory so the removal can enter
 * folders a test closed.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zelmara::test {

// A fresh folder for one test, removed with everything in it afterwards.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "zelmara-data-XXXXXX";
        // mkdtemp fills in the six X's inside the string itself, so pattern then holds the real
        // path.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // Tests may have closed folders to show what a user without rights meets.
        std::error_code error;
        // Errors end the walk instead of throwing, so remove_all still runs.
        for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
            if (it->is_directory(error) && !it->is_symlink(error))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(folder);
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            out.push_back(entry.path().filename().string());
        // Directory order is unspecified, so sorting makes results comparable.
        std::sort(out.begin(), out.end());
        return out;
    }
    static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // A missing file reads as an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder;
};

} // namespace zelmara::test
