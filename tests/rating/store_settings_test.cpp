/*
 * Checks how the store page's identifier and address are read from services.json, filled into a
 * link and used by the installed review service. Write puts a test's JSON at data/services.json
 * under a temporary directory. The tests then either pass that path to ReadStorePageSettings or
 * hand the directory to InstallReviewService as contentDir. The installed service and the log
 * capture are reached through static calls, so they outlive a fixture and TearDown resets both.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SourcePaths.h"
#include "engine/services/StoreReview.h"
#include "game/load/LaunchSettings.h"
#include "game/load/PlatformServices.h"
#include "support/TempDir.h"

using namespace ll;
namespace fs = std::filesystem;

namespace {

class StoreSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(dir / "data"); }
    void TearDown() override {
        StoreReview::Install(nullptr);
        Log::StopCapture();
    }
    // The stream is a temporary, flushed and closed at the end of its statement, so the text is on
    // disk before the path is returned. Opening it truncates, so a later call replaces the earlier
    // file.
    std::string Write(const std::string& text) {
        const fs::path file = dir / "data" / "services.json";
        std::ofstream(file) << text;
        return file.string();
    }

    // Declared before dir, since members are initialised in declaration order and dir takes its
    // path from here.
    const test::TempDir tempDir;
    const fs::path dir = tempDir.path();
};

}  // namespace

TEST_F(StoreSettingsTest, TheShippedFileNamesAWebPageForTheApp) {
    StorePageSettings s;
    std::string error;
    ASSERT_TRUE(ReadStorePageSettings(std::string(ll::SourceContentDir()) + "/data/services.json", s, error))
        << error;
    EXPECT_FALSE(s.applicationId.empty());
    EXPECT_TRUE(IsWebAddress(s.Link()));
    EXPECT_NE(s.Link().find(s.applicationId), std::string::npos) << "the page is the app's own";
}

TEST_F(StoreSettingsTest, ABadFileIsNamedWithItsFieldAndChangesNothing) {
    struct Case {
        const char* text;  // nullptr: no file
        const char* says;
    } cases[] = {
        {nullptr, "missing"},
        {"{ not json", "malformed JSON"},
        {"[1, 2]", "expected an object at the top"},
        {R"({"storePageUrl": "https://store.example/{applicationId}"})", ": applicationId: missing"},
        {R"({"applicationId": 7, "storePageUrl": "https://store.example/x"})",
         ": applicationId: expected a string"},
        {R"({"applicationId": "a.b"})", ": storePageUrl: missing"},
        {R"({"applicationId": "a.b", "storePageUrl": ""})", ": storePageUrl: must not be empty"},
        {R"({"applicationId": "a.b", "storePageUrl": "https://x.example", "storeUrl": "x"})",
         ": unknown field \"storeUrl\""},
        {R"({"applicationId": "a.b", "storePageUrl": "market://details?id={applicationId}"})",
         ": storePageUrl: must be an http:// or https:// address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(no file)");
        // Clears the previous round's file, so the nullptr case finds none wherever it stands in
        // the table. Removing a file that does not exist is no error.
        fs::remove(dir / "data" / "services.json");
        const std::string file = c.text ? Write(c.text) : (dir / "data" / "services.json").string();
        // Filled beforehand so that a partial write shows: several cases hold a valid "a.b"
        // identifier and fail on a later field, and even then "kept.id" must stay.
        StorePageSettings s{"kept.id", "https://kept.example"};
        std::string error;
        EXPECT_FALSE(ReadStorePageSettings(file, s, error));
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(s.applicationId, "kept.id");
        EXPECT_EQ(s.storePageUrl, "https://kept.example");
    }
}

TEST_F(StoreSettingsTest, TheIdentifierIsFilledIntoEveryPlaceOfTheAddress) {
    StorePageSettings s{"com.example.game", "https://store.example/{applicationId}?ref={applicationId}"};
    EXPECT_EQ(s.Link(), "https://store.example/com.example.game?ref=com.example.game");
    EXPECT_EQ(StorePageSettings{}.Link(), "");
}

TEST_F(StoreSettingsTest, AHeadlessRunOnlyLogsTheStorePage) {
    Write(
        R"({"applicationId": "com.example.game", "storePageUrl": "https://store.example/{applicationId}"})");
    LaunchSettings options;
    options.headless = true;
    options.contentDir = dir.string();
    InstallReviewService(options);
    EXPECT_EQ(StoreReview::Get().ApplicationId(), "com.example.game");
    // Capture starts after the install, so the lines found below come from OpenStorePage itself.
    Log::StartCapture();
    EXPECT_TRUE(StoreReview::Get().OpenStorePage());
    EXPECT_TRUE(Log::CapturedContains("Headless run"));
    EXPECT_TRUE(Log::CapturedContains("https://store.example/com.example.game"));
}

TEST_F(StoreSettingsTest, ABrokenFileLeavesTheGameRunningWithoutAStorePage) {
    Write(R"({"applicationId": "com.example.game"})");
    LaunchSettings options;
    options.headless = true;
    options.contentDir = dir.string();
    // Here capture starts before the install, because the install is what logs the bad field.
    Log::StartCapture();
    InstallReviewService(options);
    EXPECT_TRUE(Log::CapturedContains("services.json: storePageUrl: missing"));
    EXPECT_FALSE(StoreReview::Get().OpenStorePage());
    EXPECT_TRUE(StoreReview::Get().RequestReviewFlow()->HasError()) << "the review still falls back";
}
