// The shipped content with one fault at a time, checked the way the program
// checks it at start: every fault refuses the start with a line naming the
// file, the entry and the field, and the data folder is never opened.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/SourcePaths.h"
#include "engine/render/Sprite.h"
#include "game/data/ContentLoader.h"
#include "game/load/GameScene.h"
#include "game/load/LaunchSettings.h"

using namespace ll;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Gives each case its own copy of the source content in a temporary folder, breaks something in
// the copy, then runs GameBootstrap::PrepareContent on it and compares boot.errors with the
// expected text. The table tests call TearDown and SetUp by hand before each case, so faults do
// not pile up in one copy. Sprites live in the process-wide SpriteLibrary and not in the fixture,
// so a test that edits a sprite file must reload from the copy before Check and from the source
// folder after it. Logging is off from SetUp to TearDown.
class BrokenContentTest : public ::testing::Test {
  public:
    static void SetUpTestSuite() {
        SpriteLibrary::Default().LoadFolder(std::string(ll::SourceContentDir()) + "/sprites");
    }
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for cases within one program: _4711_0, then _4711_1.
        root_ = fs::temp_directory_path() /
                ("ll_broken_content_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy(ll::SourceContentDir(), content(), fs::copy_options::recursive);
        // The faults are expected and are read from the list Check returns, so they need not fill
        // the log.
        Log::SetEnabled(false);
    }
    void TearDown() override {
        Log::SetEnabled(true);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path content() const { return root_ / "content"; }
    // The sprites are read as the app starts, so a case that breaks one reads them again.
    static void ReloadSprites(const fs::path& contentDir) {
        SpriteLibrary::Default().Clear();
        SpriteLibrary::Default().LoadFolder((contentDir / "sprites").string());
    }
    // Only a path: nothing in the fixture creates this folder, so finding it after a check means
    // the check did.
    fs::path dataDir() const { return root_ / "data"; }

    // A missing or malformed file makes parse throw, so a mistake in a case fails its test rather
    // than passing unnoticed.
    json ReadJson(const std::string& rel) const {
        std::ifstream in(content() / rel);
        return json::parse(in);
    }
    // The temporary stream closes at the end of the statement, so the whole text is in the file
    // before Check reads it. Object keys come back sorted, but list order is kept, so positions
    // such as enemies[0] still mean the same entry.
    void WriteJson(const std::string& rel, const json& j) const {
        std::ofstream(content() / rel) << j.dump(1);
    }
    // The callback changes the document in place. Assigning through operator[] to an absent key
    // adds it, which is how misspelt fields get in while the correct one stays.
    void EditJson(const std::string& rel, const std::function<void(json&)>& edit) const {
        json j = ReadJson(rel);
        edit(j);
        WriteJson(rel, j);
    }

    // The start-up content check; errors as printed.
    std::vector<std::string> Check() {
        // A new GameBootstrap per call keeps the errors of one case out of the next. The data
        // folder is set to one under root_, so the check is pointed away from any real one. The
        // verdict goes to ok_, which therefore means something only after a call.
        LaunchSettings options;
        options.headless = true;
        options.dataDir = dataDir().string();
        GameBootstrap boot;
        ok_ = boot.PrepareContent(options, content().string());
        return boot.errors;
    }

    fs::path root_;
    bool ok_ = false;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (auto& l : lines) text += l + "\n";
    return text;
}

TEST_F(BrokenContentTest, ShippedContentPasses) {
    // The baseline for the rest: if the untouched copy had errors, a planted fault could not be
    // told from them.
    auto errors = Check();
    EXPECT_TRUE(ok_);
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST_F(BrokenContentTest, EachFaultRefusesTheStartNamingFileEntryAndField) {
    struct Case {
        const char* name;
        std::function<void(BrokenContentTest&)> mutate;
        std::vector<std::string> parts;  // all in one error line
    };
    // Turns a file and a JSON edit into a mutate callback. fn is captured by copy because the
    // returned lambda runs after edit has returned; for file the pointer is enough, as the callers
    // pass string literals.
    auto edit = [](const char* file, std::function<void(json&)> fn) {
        return [file, fn](BrokenContentTest& t) { t.EditJson(file, fn); };
    };
    // Entries in these messages count from 1 and the JSON from 0, so enemies[0] is "enemy 1". The
    // large integers would look valid if simply narrowed to 32 bits: (1 << 32) + 100 is
    // 4294967396, which would turn into 100, and (1 << 32) + 1 would turn into level 1. 1e39 fits
    // a double but lies above the largest float, about 3.4e38.
    const Case cases[] = {
        {"missing pools.json",
         [](BrokenContentTest& t) { fs::remove(t.content() / "data/pools.json"); },
         {"pools.json", "missing"}},
        {"empty level list",
         edit("data/levels.json", [](json& j) { j["levelList"] = json::array(); }),
         {"levels.json", "levelList", "no level"}},
        {"negative zombie hp",
         edit("data/enemies.json", [](json& j) { j["enemies"][0]["data"]["hp"] = -5; }),
         {"enemies.json", "enemy 1 (Normal), data", "hp", "must be above 0", "-5"}},
        {"zero zombie speed",
         edit("data/enemies.json", [](json& j) { j["enemies"][0]["data"]["speed"] = 0; }),
         {"enemies.json", "enemy 1 (Normal), data", "speed", "must be above 0"}},
        {"hp past int",
         edit("data/enemies.json", [](json& j) { j["enemies"][0]["data"]["hp"] = (int64_t{1} << 32) + 100; }),
         {"enemies.json", "enemy 1 (Normal), data", "hp", "out of range", "4294967396"}},
        {"zero weapon damage",
         edit("data/weapons.json", [](json& j) { j["dataList"][0]["damage"] = 0; }),
         {"weapons.json", "weapon 1 (AKM)", "damage", "must be above 0"}},
        {"magazine past int",
         edit("data/weapons.json",
              [](json& j) { j["dataList"][0]["gunConfig"]["maxBullet"] = int64_t{1} << 40; }),
         {"weapons.json", "weapon 1 (AKM), gunConfig", "maxBullet", "out of range"}},
        {"zero magazine",
         edit("data/weapons.json", [](json& j) { j["dataList"][0]["gunConfig"]["maxBullet"] = 0; }),
         {"weapons.json", "weapon 1 (AKM), gunConfig", "maxBullet", "must be above 0"}},
        {"negative fire rate",
         edit("data/weapons.json", [](json& j) { j["dataList"][0]["gunConfig"]["rate"] = -0.1; }),
         {"weapons.json", "weapon 1 (AKM), gunConfig", "rate", "must be above 0"}},
        {"zero shown magazine",
         edit("data/gunInfo.json", [](json& j) { j["dataList"][0]["magazineSize"] = 0; }),
         {"gunInfo.json", "gun 1 (AKM)", "magazineSize", "must be above 0"}},
        {"duplicate gun info",
         edit("data/gunInfo.json", [](json& j) { j["dataList"].push_back(j["dataList"][0]); }),
         {"gunInfo.json", "(AKM)", "type", "listed twice"}},
        {"zero player hp",
         edit("data/player.json", [](json& j) { j["data"]["hp"] = 0; }),
         {"player.json", "data", "hp", "must be above 0"}},
        {"zero hp rate",
         edit("data/levels.json", [](json& j) { j["levelList"][0]["WaveList"][0]["config"]["hpRate"] = 0; }),
         {"levels.json", "level 1, wave 1, config", "hpRate", "must be above 0"}},
        {"negative wave interval",
         edit("data/levels.json",
              [](json& j) { j["levelList"][0]["WaveList"][0]["config"]["interval"] = -1; }),
         {"levels.json", "level 1, wave 1, config", "interval"}},
        {"negative delay",
         edit("data/levels.json",
              [](json& j) { j["levelList"][0]["WaveList"][0]["enemyConfigList"][0]["delaySpawn"] = -2; }),
         {"levels.json", "level 1, wave 1, enemy 1", "delaySpawn", "from 0 to 600"}},
        {"absurd delay",
         edit("data/levels.json",
              [](json& j) { j["levelList"][0]["WaveList"][0]["enemyConfigList"][0]["delaySpawn"] = 1e39; }),
         {"levels.json", "level 1, wave 1, enemy 1", "delaySpawn", "out of range"}},
        {"level number past int",
         edit("data/levels.json",
              [](json& j) { j["levelList"][0]["levelConfig"]["level"] = (int64_t{1} << 32) + 1; }),
         {"levels.json", "levelConfig", "level", "out of range"}},
        {"unknown boss template",
         edit("data/bosses.json", [](json& j) { j["bosses"][0]["pf"] = "Boss_Nobody"; }),
         {"bosses.json", "pf", "template \"Boss_Nobody\" does not exist"}},
        {"broken animation clip",
         edit("anim/clips/weapon_reload_rifle.json", [](json& j) { j["tracks"][0]["keys"] = "soon"; }),
         {"weapon_reload_rifle.json", "keys"}},
        {"missing weapon clip",
         [](BrokenContentTest& t) { fs::remove(t.content() / "anim/clips/weapon_cock_rifle.json"); },
         {"weapon_rifle.json", "clip", "weapon_cock_rifle"}},
        {"missing weapon controller",
         [](BrokenContentTest& t) { fs::remove(t.content() / "anim/controllers/weapon_rifle.json"); },
         {"controllers", "weapon_rifle", "missing"}},
        {"missing zombie controller",
         [](BrokenContentTest& t) { fs::remove(t.content() / "anim/controllers/zombie_dog.json"); },
         {"controllers", "zombie_dog", "missing"}},
        {"broken sound patch",
         edit("sounds/weapons.json", [](json& j) { j["gun_pistol"]["layers"] = 5; }),
         {"sounds/weapons.json", "gun_pistol", "layers"}},
        {"sound named twice in one folder",
         [](BrokenContentTest& t) {
             // The copied patch is valid, so its repeated name is the only fault. The line is
             // expected against zz_extra.json, the file that repeats the name, and not against
             // weapons.json.
             json extra;
             extra["gun_pistol"] = t.ReadJson("sounds/weapons.json")["gun_pistol"];
             t.WriteJson("sounds/zz_extra.json", extra);
         },
         {"zz_extra.json", "gun_pistol", "already defined"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp once, so that copy is dropped first and each case
        // starts from an unbroken one. The two calls must stay paired, or folders would be left
        // behind.
        TearDown();
        SetUp();
        c.mutate(*this);
        auto errors = Check();
        EXPECT_FALSE(ok_);
        bool found = false;
        for (auto& line : errors) {
            // The parts must meet in one line: the file name in one error and the field in another
            // do not count. Other lines may be there as well, since this test does not limit their
            // number.
            bool all = true;
            for (auto& part : c.parts) all = all && line.find(part) != std::string::npos;
            found = found || all;
        }
        EXPECT_TRUE(found) << Joined(errors);
        EXPECT_FALSE(fs::exists(dataDir())) << "the check leaves the data folder alone";
    }
}

// Every reader family reports through the one content reader: one fault is one
// line "file: entry: field: what", and a misspelt key is a fault.
TEST_F(BrokenContentTest, EveryReaderFamilyReportsOneLineInOneForm) {
    struct Case {
        const char* name;
        const char* file;  // relative to the content folder
        std::function<void(json&)> edit;
        std::string line;  // the whole line after the content folder
    };
    // The expected message lists the names in table order, so a pool type added, renamed or moved
    // there has to be changed here too.
    const std::string poolTypes =
        "Bullet_Sell, Blood_Hit, Blood, Blood_Explosion, Cafl_Fake, Hand_fake, Vomit, Vomit_Impact, Bomb, "
        "Normal_zombie, Dog_zombie, Tank_zombie, Run_zombie, Vomit_zombie, DogRed_zombie, DogGreen_zombie, "
        "Porky, Medic, BulletHit";
    // These entries are paths that count from 0, as in shapes[0], unlike the "enemy 1" form. A
    // misspelt key is added next to the right one, so "hpp" gives an unknown-field line and no
    // line about a missing hp.
    const Case cases[] = {
        {"sprite field", "sprites/hud.json",
         [](json& j) { j["sprites"]["hud_heart"]["shapes"][0]["radius"] = "big"; },
         "sprites/hud.json: sprites.hud_heart.shapes[0]: radius: expected [x, y] or a number, got \"big\""},
        {"sprite typo", "sprites/hud.json",
         [](json& j) { j["sprites"]["hud_heart"]["shapes"][0]["fil"] = "#FFFFFF"; },
         "sprites/hud.json: sprites.hud_heart.shapes[0]: unknown field \"fil\""},
        {"clip typo", "anim/clips/weapon_reload_rifle.json", [](json& j) { j["tracks"][0]["pth"] = ""; },
         "anim/clips/weapon_reload_rifle.json: tracks[0]: unknown field \"pth\""},
        {"controller typo", "anim/controllers/weapon_rifle.json", [](json& j) { j["states"][0]["sped"] = 2; },
         "anim/controllers/weapon_rifle.json: states[0]: unknown field \"sped\""},
        {"skeleton field", "anim/skeletons/sample_brute.json",
         [](json& j) { j["animations"]["attack"]["duration"] = "long"; },
         "anim/skeletons/sample_brute.json: animations.attack: duration: expected a number, got \"long\""},
        {"sound field", "sounds/weapons.json", [](json& j) { j["gun_pistol"]["layers"][0]["gain"] = 9; },
         "sounds/weapons.json: gun_pistol: layers[0].gain: must be from 0 to 4, got 9"},
        {"pool kind", "data/pools.json", [](json& j) { j["poolDataList"][0]["poolType"] = "Bulet"; },
         "data/pools.json: poolDataList[0]: poolType: unknown PoolType \"Bulet\" (one of " + poolTypes + ")"},
        {"sound table clip", "data/audio.json",
         [](json& j) { j["audioDataSet"][0]["audioClip"] = "music_levl"; },
         "data/audio.json: audioDataSet[0]: audioClip: no sound named \"music_levl\" in content/sounds"},
        {"reminder typo", "data/notifications.json", [](json& j) { j["dataList"][0]["tilte"] = "x"; },
         "data/notifications.json: dataList[0]: unknown field \"tilte\""},
        {"data typo", "data/player.json", [](json& j) { j["data"]["hpp"] = 5; },
         "data/player.json: data: unknown field \"hpp\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        EditJson(c.file, c.edit);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        const bool sprites = std::string(c.file).rfind("sprites/", 0) == 0;
        if (sprites) ReloadSprites(content());
        auto errors = Check();
        // Restored before the checks, because a failing ASSERT leaves the test at once and would
        // hand the broken sprites to the tests after it.
        if (sprites) ReloadSprites(ll::SourceContentDir());
        EXPECT_FALSE(ok_);
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        // The join only puts the folder and a slash before the text, so "data/player.json: data:
        // ..." becomes the full path followed by the rest of the message.
        EXPECT_EQ(errors[0], (content() / c.line).string()) << errors[0];
    }
}

// Keys starting with '_' are comments in every content file.
TEST_F(BrokenContentTest, CommentKeysAreAllowedEverywhere) {
    const std::pair<const char*, std::function<void(json&)>> edits[] = {
        {"sprites/hud.json",
         [](json& j) {
             j["_about"] = "hud";
             j["sprites"]["hud_heart"]["_why"] = "a heart";
             j["sprites"]["hud_heart"]["shapes"][0]["_note"] = 1;
         }},
        {"anim/clips/weapon_reload_rifle.json", [](json& j) { j["tracks"][0]["keys"][0]["_note"] = 1; }},
        {"anim/controllers/weapon_rifle.json", [](json& j) { j["states"][0]["_note"] = 1; }},
        {"anim/skeletons/sample_brute.json",
         [](json& j) {
             j["bones"][0]["_note"] = 1;
             // animations is keyed by animation name, so a reader that did not skip the underscore
             // would take _note for an animation.
             j["animations"]["_note"] = 1;
         }},
        {"data/healthColors.json", [](json& j) { j["_about"] = "bands"; }},
        {"sounds/weapons.json", [](json& j) { j["gun_pistol"]["layers"][0]["env"]["_note"] = 1; }},
        {"sounds/music.json",
         [](json& j) {
             // These go into the instruments and patterns objects themselves, beside their
             // entries, and not into one of the entries.
             j["music_level"]["instruments"]["_note"] = 1;
             j["music_level"]["patterns"]["_note"] = 1;
         }},
        {"data/pools.json", [](json& j) { j["poolDataList"][0]["_note"] = 1; }},
        {"data/audio.json", [](json& j) { j["audioDataSet"][0]["_note"] = 1; }},
        {"data/notifications.json", [](json& j) { j["dataList"][0]["_note"] = 1; }},
        {"data/levels.json", [](json& j) { j["levelList"][0]["WaveList"][0]["_note"] = 1; }},
    };
    // One copy takes all the edits and one check judges them, so a single refused key fails the
    // test, and the joined errors show which.
    for (auto& [file, edit] : edits) EditJson(file, edit);
    ReloadSprites(content());
    auto errors = Check();
    ReloadSprites(ll::SourceContentDir());
    EXPECT_TRUE(ok_) << Joined(errors);
}

// One root fault is one line: what follows from it is not reported again.
TEST_F(BrokenContentTest, RootFaultsAreReportedOnce) {
    struct Case {
        const char* name;
        std::function<void(BrokenContentTest&)> mutate;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"syntax error in enemies.json",
         [](BrokenContentTest& t) {
             std::ifstream in(t.content() / "data/enemies.json");
             std::stringstream ss;
             ss << in.rdbuf();
             std::string text = ss.str();
             // Searching from index 1 skips the brace that opens the document, so the comma lands
             // before the next one: {"enemies": [{ becomes {"enemies": [,{ which is not valid
             // JSON.
             text.insert(text.find('{', 1), ",");
             std::ofstream(t.content() / "data/enemies.json") << text;
         },
         {"enemies.json", "malformed JSON"}},
        {"levels.json is a folder",
         [](BrokenContentTest& t) {
             fs::remove(t.content() / "data/levels.json");
             fs::create_directory(t.content() / "data/levels.json");
         },
         {"levels.json", "is a folder, not a file"}},
        {"syntax error in a sound file",
         [](BrokenContentTest& t) { std::ofstream(t.content() / "sounds/game.json") << "{\"click\": "; },
         {"sounds/game.json", "malformed JSON"}},
        {"syntax error in a clip file",
         [](BrokenContentTest& t) {
             // The document ends where a value is due. The clip is then unusable, yet whatever
             // refers to it may not add a second line.
             std::ofstream(t.content() / "anim/clips/weapon_reload_rifle.json") << "{\"length\": ";
         },
         {"weapon_reload_rifle.json", "malformed JSON"}},
        {"unknown zombie kind",
         [](BrokenContentTest& t) {
             t.EditJson("data/enemies.json", [](json& j) { j["enemies"][1]["type"] = "Walker"; });
         },
         {"enemies.json", "enemy 2 (Walker)", "type", "unknown EnemyType \"Walker\""}},
        {"bosses.json missing",
         [](BrokenContentTest& t) { fs::remove(t.content() / "data/bosses.json"); },
         {"bosses.json", "missing"}},
        {"unreadable level number",
         [](BrokenContentTest& t) {
             t.EditJson("data/levels.json",
                        [](json& j) { j["levelList"][4]["levelConfig"]["level"] = "five"; });
         },
         {"levels.json", "levelConfig", "level", "expected an integer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.mutate(*this);
        auto errors = Check();
        EXPECT_FALSE(ok_);
        // Exactly one line is the point of this test, and errors[0] is read next, so a wrong count
        // ends it here.
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        for (auto& part : c.parts) EXPECT_NE(errors[0].find(part), std::string::npos) << errors[0];
    }
}

// The sprites are read as the app starts, from the same content folder.
TEST_F(BrokenContentTest, ABrokenSpriteFileIsOneFault) {
    std::ofstream(content() / "sprites/hud.json") << "{\"sprites\": {";
    ReloadSprites(content());
    auto errors = Check();
    ReloadSprites(ll::SourceContentDir());
    EXPECT_FALSE(ok_);
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_NE(errors[0].find("sprites/hud.json"), std::string::npos) << errors[0];
    // The parser's own words may follow this phrase, so the line is matched by parts and not as a
    // whole.
    EXPECT_NE(errors[0].find("malformed JSON"), std::string::npos) << errors[0];
}

}  // namespace
