#pragma once
// A folder of the test's own under the system's temp folder, and the few file
// helpers tests use to plant input and read back what the code wrote.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace ll::test {

// Created empty, removed with everything in it. mkdtemp picks the name, so
// two tests, threads or processes never share one and a folder left by a
// killed run is never reused.
class TempDir {
  public:
    // `tag` starts the folder's name; by default the running test's name, so
    // a folder left behind says whose it was.
    explicit TempDir(std::string tag = "") {
        if (tag.empty()) tag = RunningTestName();
        std::string pattern = (std::filesystem::temp_directory_path() / ("ll_" + tag + "_XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temp folder like " + pattern);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    static std::string RunningTestName() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
        // Parameterised names carry '/'; keep the name one path segment, and short.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
        return name.substr(0, 80);
    }

    std::filesystem::path path_;
};

// The whole file, bytes as they are; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Replaces the file with `text`, as a hand edit or a damaged disk would.
inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace ll::test
