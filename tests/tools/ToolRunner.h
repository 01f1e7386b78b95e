#pragma once

// Runs the built zelmara-dat in a fresh temporary folder and collects what it printed.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zelmara::tooltest {

struct ToolRun {
    int exitCode = -1; // -1: ended by a signal
    std::string out;
    std::string err;
};

inline std::string shellQuoted(const std::string& s) {
    std::string quoted = "'";
    for (const char c : s)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class ToolTest : public ::testing::Test {
protected:
    ToolTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / ("zelmara-dat-" + std::to_string(::getpid()) + "-" +
                                                         info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~ToolTest() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path file(const std::string& name) const { return dir_ / name; }

    // Writes a fixture and returns its path as a string, ready to pass to the tool.
    std::string fixture(const std::string& name, const std::string& bytes) const {
        writeBytes(file(name), bytes);
        return file(name).string();
    }

    ToolRun run(const std::vector<std::string>& args) const {
        // A tool that hangs ends the test with exit code 124 instead of holding up the suite.
        std::string command = "timeout 120 " + shellQuoted(ZELMARA_DAT);
        for (const std::string& arg : args)
            command += " " + shellQuoted(arg);
        command +=
            " >" + shellQuoted(file(".stdout").string()) + " 2>" + shellQuoted(file(".stderr").string());
        const int status = std::system(command.c_str());
        ToolRun result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readBytes(file(".stdout"));
        result.err = readBytes(file(".stderr"));
        return result;
    }

private:
    std::filesystem::path dir_;
};

} // namespace zelmara::tooltest
