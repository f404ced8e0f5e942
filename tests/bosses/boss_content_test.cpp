/*
 * Checks that CheckBossSkeletons reports bad skeleton files by path and field. It writes variants
 * of the fixture rig to a temporary folder, breaks two of them, and later deletes the third.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BossFixture.h"
#include "game/prefabs/BossPrefabs.h"

namespace ll::test {
namespace {

// Matches part of a message, so text around it may differ.
bool Has(const std::vector<std::string>& errors, const std::string& part) {
    for (const std::string& e : errors)
        if (e.find(part) != std::string::npos) return true;
    return false;
}

TEST(BossContent, ASkeletonMissingAnAnimationOrEventIsAFaultNamingFileAndField) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "ll_boss_content_test";
    // Clears what an interrupted run may have left behind.
    fs::remove_all(dir);
    fs::create_directories(dir / "skeletons");
    std::string good = FIXTURE_SKELETON;
    // Porky: the fixture rig, fine.
    std::ofstream(dir / "skeletons" / "Boss_Porky.json") << good;
    // The Medic's spray loses its action event; Skidibi has no laser at all.
    std::string medic = good;
    // The 8 characters include both quotes. Were the text not found, replace would throw.
    medic.replace(medic.find("\"eSpray\""), 8, "\"eSpit\"");
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // read.
    std::ofstream(dir / "skeletons" / "Boss_Medic.json") << medic;
    std::string skidibi = good;
    skidibi.replace(skidibi.find("\"laser\":"), 8, "\"blast\":");
    std::ofstream(dir / "skeletons" / "Boss_Skidibi.json") << skidibi;

    std::vector<std::string> errors;
    CheckBossSkeletons(dir.string(), errors);
    const std::string skel = (dir / "skeletons").string();
    // Exactly two, so the good Porky file adds no error.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_TRUE(Has(errors, skel + "/Boss_Medic.json: animations: spray: events: \"eSpray\" missing"));
    EXPECT_TRUE(Has(errors, skel + "/Boss_Skidibi.json: animations: laser: missing"));

    fs::remove(dir / "skeletons" / "Boss_Porky.json");
    errors.clear();
    CheckBossSkeletons(dir.string(), errors);
    EXPECT_TRUE(Has(errors, skel + "/Boss_Porky.json: missing or unreadable"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ll::test
