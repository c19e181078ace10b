// A folder of one test's own in the system's temporary folder, removed with
// everything in it when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace drivolan {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = ::testing::TempDir() + "drivolan_test_XXXXXX";
        if (mkdtemp(pattern.data()))
            path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "cannot make a temporary folder";
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path &path() const { return path_; }
    // The path of a file in the folder.
    std::string file(const std::string &name) const { return (path_ / name).string(); }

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

namespace testing_support {
using drivolan::TempFolder;
} // namespace testing_support

} // namespace drivolan
