#pragma once

// Small pieces the writer's and the save's tests share.

#include "zelmara/data/ArticleTree.h"
#include "zelmara/data/Error.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace zelmara::test {

inline std::unique_ptr<ArticlePayload> info(std::string text = {}) {
    return std::make_unique<ArticlePayload>(ArticlePayload{std::move(text)});
}

inline const std::string kEmptyBook = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                      "<MorlenkaDorv>\r\n"
                                      "<Morlenka>\r\n"
                                      "</Morlenka>\r\n"
                                      "\r\n"
                                      "<Dorv>\r\n"
                                      "</Dorv>\r\n"
                                      "</MorlenkaDorv>\r\n";

// A whole book of one root in the first tree, as a save writes it.
inline std::string bookBytesOf(const std::string& caption, const std::string& text) {
    return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<MorlenkaDorv>\r\n<Morlenka>\r\n<Item>\r\n"
           "  <Caption>" +
           caption + "</Caption>\r\n  <Text>\r\n" + text +
           "\r\n  </Text>\r\n</Item>\r\n</Morlenka>\r\n\r\n<Dorv>\r\n</Dorv>\r\n</MorlenkaDorv>\r\n";
}

inline mode_t modeOf(const std::filesystem::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// The message of the Error that `action` throws, "no error" when it throws none.
inline std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

} // namespace zelmara::test
