// A folder of its own for each test, removed at the end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace drivolan {

class TempFolder {
public:
    TempFolder() {
        const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "drivolan_" + std::to_string(getpid()) + "_" +
                           (test ? std::string(test->test_suite_name()) + "." + test->name() : "x");
        for (char &c : name)
            c = c == '/' ? '_' : c;
        path_ = std::filesystem::path(testing::TempDir()) / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::filesystem::path &path() const { return path_; }

    static std::string read(const std::filesystem::path &file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void write(const std::filesystem::path &file, const std::string &text) {
        std::ofstream(file, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

} // namespace drivolan
