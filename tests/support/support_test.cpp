// The shared helpers other tests stand on: a helper that leaks folders or hands
// two tests the same one makes their failures depend on the order they run in.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace ll::test {
namespace {

namespace fs = std::filesystem;

TEST(TempDir, EachIsEmptyAndItsOwnAcrossThreadsAndGoesWithEverythingInIt) {
    std::vector<fs::path> paths(8);
    {
        std::vector<std::unique_ptr<TempDir>> dirs(paths.size());
        std::vector<std::thread> threads;
        for (size_t i = 0; i < dirs.size(); ++i)
            threads.emplace_back([&dirs, i] { dirs[i] = std::make_unique<TempDir>(); });
        for (std::thread& t : threads) t.join();
        for (size_t i = 0; i < dirs.size(); ++i) {
            paths[i] = dirs[i]->path();
            EXPECT_TRUE(fs::is_directory(paths[i]));
            EXPECT_TRUE(fs::is_empty(paths[i]));
        }
        EXPECT_EQ(std::set<fs::path>(paths.begin(), paths.end()).size(), paths.size());
        fs::create_directories(*dirs[0] / "a" / "b");
        WriteText(*dirs[0] / "a" / "b" / "c.json", "{}");
        EXPECT_EQ(ReadText(*dirs[0] / "a" / "b" / "c.json"), "{}");
    }
    for (const fs::path& p : paths) EXPECT_FALSE(fs::exists(p)) << p;
}

class TempDirNames : public ::testing::TestWithParam<int> {};

// A parameterised test's name carries '/': the folder must still sit directly
// in the temp folder, named after the test.
TEST_P(TempDirNames, AreOnePathSegmentNamedAfterTheTest) {
    TempDir dir;
    EXPECT_EQ(dir.path().parent_path(), fs::temp_directory_path());
    EXPECT_NE(dir.path().filename().string().find("TempDirNames"), std::string::npos) << dir.str();
}
INSTANTIATE_TEST_SUITE_P(Each, TempDirNames, ::testing::Values(1));

}  // namespace
}  // namespace ll::test
