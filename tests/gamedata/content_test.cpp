/*
 * Loads game content from JSON and checks either the resulting ContentSet or the error lines. The
 * first group starts from TinyContent, a valid set of files held in memory; a test edits its copy,
 * and ContentTest::Load writes it to a temporary folder and runs LoadContent on it. The second
 * group loads the content in the source tree once and lets its tests read the shared result. A
 * failed load leaves the set as it was, so those tests stop at once if there were errors instead
 * of following null assets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "GameDataFixture.h"
#include "engine/core/SourcePaths.h"
#include "game/data/ContentLoader.h"

using namespace ll;
using namespace ll::test;
using nlohmann::json;

namespace {

// Accepts each template name, so tests that are not about templates need none to exist.
bool AnyTemplate(const std::string&) {
    return true;
}

// The smallest content that loads: two weapons, one zombie, one boss, two
// levels, one map.
std::map<std::string, json> TinyContent() {
    std::map<std::string, json> files;
    files["weapons.json"] = json::parse(R"({"dataList": [
        {"weaponType": "AKM", "family": "MachineGun", "weaponPf": "Weapon_AKM", "icon": "Icon_AKM",
         "gunConfig": {"rate": 0.1, "maxBullet": 30, "bulletSprite": "Shell"}, "damage": 20},
        {"weaponType": "KNIFE", "family": "WeaponMelee", "weaponPf": "Weapon_KNIFE", "icon": "Icon_KNIFE",
         "damage": 25, "isLock": true}]})");
    files["gunInfo.json"] = json::parse(R"({"dataList": [{"type": "AKM", "wpName": "AKM"}]})");
    files["meleeInfo.json"] = json::parse(R"({"dataList": [{"type": "KNIFE", "wpName": "Knife"}]})");
    files["enemies.json"] = json::parse(
        R"({"enemies": [{"type": "Normal", "pf": "Zombie_Normal", "data": {"hp": 100, "damage": 10, "speed": 1}}]})");
    // The name is the key by which a level's boss entry refers to this boss in its asset field.
    files["bosses.json"] = json::parse(R"({"bosses": [{"name": "Porky", "pf": "Boss_Porky",
        "data": {"hp": 1000, "damage": 5, "speed": 0.5, "hpActiveSkillList": [0.5],
                 "dataSkillList": [{"skillDataType": "Force", "value": 190}]}}]})");
    // Level 2 comes first on purpose, so levels must be found by number. In the edits below
    // levelList[1] is therefore level 1. Its second enemy has no delay and level 2's wave has no
    // config, which leaves those to the defaults.
    files["levels.json"] = json::parse(R"({"levelList": [
        {"levelConfig": {"level": 2, "wpUnlock": "KNIFE"},
         "WaveList": [{"enemyConfigList": [], "bossConfigList": [{"asset": "Porky", "pf": "Boss_Porky"}]}]},
        {"levelConfig": {"level": 1},
         "WaveList": [{"config": {"interval": 1, "hpRate": 1.5},
                       "enemyConfigList": [{"type": "Medic", "delaySpawn": 1}, {"type": "Normal"}],
                       "itemConfigList": [{"pf": "Item_Egg", "pos": 2}]}]}]})");
    files["maps.json"] =
        json::parse(R"({"dataList": [{"startLevel": 1, "mapPf": "Map_City", "playerPf": "Player_City"}]})");
    files["abilities.json"] = json::parse(R"({"dataList": [{"type": "Rocket", "icon": "Icon_Rocket"}]})");
    files["player.json"] =
        json::parse(R"({"data": {"hp": 100, "frontSpeed": 2, "backSpeed": 1.5, "bombIcon": "Icon_Bomb"}})");
    files["healthColors.json"] = json::parse(R"({"player": [{"color": "#FF0000", "rate": 0.5},
        {"color": "#00FF00", "rate": 1}], "boss": [{"color": "#FFFFFF", "rate": 1}]})");
    json skill = json::parse(R"({"reactionTime": 0.5, "aimError": 2, "aimErrorPerSpeed": 1,
        "aimErrorPerDistance": 0.2, "missedReload": 0.4, "reloadFumble": 1, "throwDelay": 1,
        "retreatDelay": 0.5})");
    // Copied from the ordinary skill so that it has the same fields, then set to 0 throughout. The
    // loop's v refers into the object, so assigning to it changes expert.
    json expert = skill;
    for (auto& [k, v] : expert.items()) v = 0;
    files["bot.json"] = {{"skills", {{"novice", skill}, {"average", skill}, {"expert", expert}}}};
    return files;
}

class ContentTest : public ::testing::Test {
  protected:
    // Writes the files into <tmp>/content/data and loads them.
    std::vector<std::string> Load(const std::map<std::string, json>& files, ContentSet& out,
                                  const TemplateExists& exists = AnyTemplate,
                                  const std::map<std::string, std::string>& rawText = {}) {
        // The folder is wiped on each call. A test may load twice, and a file left out the second
        // time must really be missing.
        std::filesystem::path data = contentDir() / "data";
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        // Each stream is a temporary that closes at the end of its statement, so the text is on
        // disk before LoadContent reads it.
        for (auto& [name, j] : files) std::ofstream(data / name) << j.dump(2);
        // Raw text is written after the JSON and replaces a file of the same name. This is how a
        // test gets broken syntax, which a json value cannot hold.
        for (auto& [name, text] : rawText) std::ofstream(data / name) << text;
        return LoadContent(contentDir(), exists, out);
    }
    std::filesystem::path contentDir() const { return dir_.path() / "content"; }
    // Gives the path as the loader prints it at the start of an error line.
    std::string FilePath(const std::string& name) const { return (contentDir() / "data" / name).string(); }

    TempDir dir_;
};

TEST_F(ContentTest, TinyContentLoadsWithEveryFieldRead) {
    ContentSet content;
    auto errors = Load(TinyContent(), content);
    ASSERT_TRUE(errors.empty()) << FormatContentErrors(errors);

    const GameLevelConfig* one = content.levels->GetConfig(1);
    ASSERT_NE(one, nullptr);
    const WaveConfig& wave = one->WaveList[0];
    EXPECT_FLOAT_EQ(wave.config.hpRate, 1.5f);
    EXPECT_EQ(wave.enemyConfigList[1].type, EnemyType::Normal);
    EXPECT_FLOAT_EQ(wave.enemyConfigList[1].delaySpawn, 0);
    EXPECT_EQ(wave.itemConfigList[0].pf, "Item_Egg");
    const GameLevelConfig* two = content.levels->GetConfig(2);
    // The level's boss entry and the boss list hold the same asset object, not two equal ones.
    EXPECT_EQ(two->WaveList[0].bossConfigList[0].asset, content.GetBoss("Porky")->asset);
    EXPECT_FLOAT_EQ(two->WaveList[0].config.hpRate, 1);  // default

    const WeaponConfig* akm = content.weapons->GetConfig(WeaponType::AKM);
    ASSERT_TRUE(akm && akm->gunConfig);
    EXPECT_EQ(akm->gunConfig->maxBullet, 30);
    EXPECT_FLOAT_EQ(akm->moveRate, 1);  // default
    EXPECT_EQ(akm->family, WeaponFamily::MachineGun);
    // The tiny file gives only the type and the name, so this text is a default, as are the melee
    // range and the fall force below.
    EXPECT_EQ(content.gunInfo->GetConfig(WeaponType::AKM)->firingMode, "Full-auto");
    EXPECT_EQ(content.meleeInfo->GetConfig(WeaponType::KNIFE)->range, "0.5m");
    EXPECT_FLOAT_EQ(content.GetZombie(EnemyType::Normal)->asset->data.forceFallDownBack, 175);
    EXPECT_EQ(content.GetHealthColors("player")->size(), 2u);
    const BotSkill* novice = content.botSkills.Find("novice");
    ASSERT_NE(novice, nullptr);
    EXPECT_FLOAT_EQ(novice->reactionTime, 0.5f);
    EXPECT_FLOAT_EQ(novice->missedReload, 0.4f);
    EXPECT_FLOAT_EQ(novice->retreatDelay, 0.5f);
    // The spread grows with the target's pace (either way along the road) and distance.
    EXPECT_FLOAT_EQ(novice->AimSpread(-1.5f, 5), 2 + 1.5f + 1);
    // The novice's spread above is 2 + 1.5 * 1 + 5 * 0.2 = 4.5, with the pace taken without its
    // sign. With each factor at 0 the expert has no spread at any pace or distance.
    EXPECT_FLOAT_EQ(content.botSkills.Find("expert")->AimSpread(3, 10), 0);
    EXPECT_EQ(content.botSkills.Find("master"), nullptr);
}

TEST_F(ContentTest, EachKindOfFaultNamesFileEntryAndField) {
    struct Case {
        const char* name;
        const char* file;
        // Gets a fresh, valid set of files and spoils it, so a case does not depend on the ones
        // before it.
        std::function<void(std::map<std::string, json>&)> mutate;
        std::vector<std::string> expected;  // parts of one error line
    };
    // The edits count entries from 0 and the messages count them from 1: enemyConfigList[1] is
    // reported as enemy 2. Renumbering level 2 as 3 leaves a gap, and the error names the missing
    // number rather than the one that was written.
    const Case cases[] = {
        {"unknown enemy type",
         "levels.json",
         [](auto& f) {
             f["levels.json"]["levelList"][1]["WaveList"][0]["enemyConfigList"][1]["type"] = "Zombie";
         },
         {"level 1, wave 1, enemy 2", "type", "unknown EnemyType \"Zombie\""}},
        {"unknown weapon family",
         "weapons.json",
         [](auto& f) { f["weapons.json"]["dataList"][0]["family"] = "Laser"; },
         {"weapon 1 (AKM)", "family", "unknown WeaponFamily \"Laser\""}},
        {"enum written as a number",
         "abilities.json",
         [](auto& f) { f["abilities.json"]["dataList"][0]["type"] = 1; },
         {"ability 1", "type", "AbilityType name"}},
        {"level number missing",
         "levels.json",
         [](auto& f) { f["levels.json"]["levelList"][0]["levelConfig"]["level"] = 3; },
         {"levelList", "level 2 is missing"}},
        {"wave that can never end",
         "levels.json",
         [](auto& f) {
             // The braces make a list with a single object in it. Porky is a known enemy type, so
             // the entry reads well, but it does not let the wave end.
             f["levels.json"]["levelList"][1]["WaveList"][0]["enemyConfigList"] = {{{"type", "Porky"}}};
         },
         {"level 1, wave 1",
          "enemyConfigList has no zombie below 150 and no boss, so the wave can never end"}},
        {"level without waves",
         "levels.json",
         [](auto& f) { f["levels.json"]["levelList"][0]["WaveList"] = json::array(); },
         {"level 2", "WaveList", "at least one wave"}},
        {"map list not starting at 1",
         "maps.json",
         [](auto& f) { f["maps.json"]["dataList"][0]["startLevel"] = 6; },
         {"map 1", "startLevel", "the first map starts at level 6"}},
        {"health colours never reaching 1",
         "healthColors.json",
         [](auto& f) { f["healthColors.json"]["boss"][0]["rate"] = 0.9; },
         {"boss", "no band reaches rate 1"}},
        {"wrong field type",
         "enemies.json",
         [](auto& f) { f["enemies.json"]["enemies"][0]["data"]["hp"] = "lots"; },
         {"enemy 1 (Normal), data", "hp", "expected an integer"}},
        {"missing required field",
         "player.json",
         [](auto& f) { f["player.json"]["data"].erase("frontSpeed"); },
         {"data", "frontSpeed", "missing"}},
        {"misspelt field",
         "levels.json",
         [](auto& f) {
             // The value is kept under a misspelt key. If unknown keys were ignored, the wave
             // would quietly fall back to the default rate of 1.
             auto& cfg = f["levels.json"]["levelList"][1]["WaveList"][0]["config"];
             cfg["hprate"] = cfg["hpRate"];
             cfg.erase("hpRate");
         },
         {"level 1, wave 1, config", "unknown field \"hprate\""}},
        {"boss asset unknown",
         "levels.json",
         [](auto& f) {
             f["levels.json"]["levelList"][0]["WaveList"][0]["bossConfigList"][0]["asset"] = "Nobody";
         },
         {"level 2, wave 1, boss 1", "asset", "\"Nobody\""}},
        {"reward weapon without configuration",
         "levels.json",
         [](auto& f) { f["levels.json"]["levelList"][0]["levelConfig"]["wpUnlock"] = "MiniGun"; },
         {"level 2, levelConfig", "wpUnlock", "MiniGun has no entry in weapons.json"}},
        {"gun without gun values",
         "weapons.json",
         [](auto& f) { f["weapons.json"]["dataList"][0].erase("gunConfig"); },
         {"weapon 1 (AKM)", "gunConfig", "missing"}},
        {"bot aim error past a quarter turn",
         "bot.json",
         [](auto& f) { f["bot.json"]["skills"]["novice"]["aimError"] = 45; },
         {"skills.novice", "aimError", "45"}},
        {"bot reload chance above one",
         "bot.json",
         [](auto& f) { f["bot.json"]["skills"]["average"]["missedReload"] = 1.5; },
         {"skills.average", "missedReload"}},
        {"bot skill negative delay",
         "bot.json",
         [](auto& f) { f["bot.json"]["skills"]["novice"]["throwDelay"] = -1; },
         {"skills.novice", "throwDelay"}},
        {"bot skill left out",
         "bot.json",
         [](auto& f) { f["bot.json"]["skills"].erase("expert"); },
         {"skills.expert", "missing skill"}},
        {"bot skill of unknown name",
         "bot.json",
         [](auto& f) { f["bot.json"]["skills"]["master"] = f["bot.json"]["skills"]["expert"]; },
         {"skills.master", "unknown skill"}},
        {"bot knob missing",
         "bot.json",
         [](auto& f) { f["bot.json"]["skills"]["average"].erase("reactionTime"); },
         {"skills.average", "reactionTime", "missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto files = TinyContent();
        c.mutate(files);
        ContentSet content;
        auto errors = Load(files, content);
        ASSERT_FALSE(errors.empty());
        // One error line has to carry the file and all the expected parts together. Other errors
        // may stand beside it, since a single edit can upset more than one check.
        bool found = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            // The line must begin with the full path and a colon, so a file name further in does
            // not count.
            if (e.rfind(FilePath(c.file) + ": ", 0) != 0) return false;
            for (auto& part : c.expected)
                if (e.find(part) == std::string::npos) return false;
            return true;
        });
        EXPECT_TRUE(found) << FormatContentErrors(errors);
        // The set started empty and must still be empty, even when the fault lies in a file other
        // than levels.json.
        EXPECT_EQ(content.levels, nullptr);
    }
}

TEST_F(ContentTest, MissingTemplatesAreReportedThroughTheCallback) {
    // Keeps each name the loader asks about. Templates that exist cause no error, so this is the
    // only sign that their references were checked too.
    std::set<std::string> asked;
    auto exists = [&](const std::string& name) {
        asked.insert(name);
        return name != "Map_City" && name != "Item_Egg";
    };
    ContentSet content;
    auto errors = Load(TinyContent(), content, exists);
    // The two errors are expected in a fixed order, the level's before the map's.
    ASSERT_EQ(errors.size(), 2u) << FormatContentErrors(errors);
    EXPECT_EQ(errors[0], FilePath("levels.json") +
                             ": level 1, wave 1, item 1: pf: template \"Item_Egg\" does not exist");
    EXPECT_EQ(errors[1], FilePath("maps.json") + ": map 1: mapPf: template \"Map_City\" does not exist");
    for (const char* name : {"Weapon_AKM", "Icon_AKM", "Shell", "Zombie_Normal", "Boss_Porky", "Player_City",
                             "Icon_Rocket", "Icon_Bomb"})
        EXPECT_TRUE(asked.count(name)) << name;
}

TEST_F(ContentTest, MalformedOrMissingFilesAreReported) {
    ContentSet content;
    // The good maps.json is replaced by one that breaks off in the middle of an entry.
    auto errors =
        Load(TinyContent(), content, AnyTemplate, {{"maps.json", R"({"dataList": [ {"startLevel": 1,)"}});
    // A single error: the unreadable file does not set off further complaints about maps.
    ASSERT_EQ(errors.size(), 1u);
    // Only the start of the line is compared, because what follows is the detail of the syntax
    // error.
    EXPECT_EQ(errors[0].rfind(FilePath("maps.json") + ": malformed JSON", 0), 0u) << errors[0];

    auto files = TinyContent();
    // The earlier load in this test wrote player.json, and Load's wipe of the folder is what makes
    // it missing now.
    files.erase("player.json");
    errors = Load(files, content);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], FilePath("player.json") + ": missing");
}

TEST_F(ContentTest, NothingIsHalfLoaded) {
    ContentSet content;
    ASSERT_TRUE(Load(TinyContent(), content).empty());
    // Holding on to the assets lets the test compare the objects themselves after the failed load.
    auto levels = content.levels;
    auto weapons = content.weapons;

    auto files = TinyContent();
    // This change is valid in itself. The fault is in healthColors.json, so the test shows that an
    // error in one file also keeps the good values of another out of the set.
    files["weapons.json"]["dataList"][1]["damage"] = 99;
    files["healthColors.json"]["player"] = json::array();
    EXPECT_FALSE(Load(files, content).empty());
    EXPECT_EQ(content.levels, levels);
    EXPECT_EQ(content.weapons, weapons);
    // Still the 25 of the first load, not the 99 of the rejected one.
    EXPECT_FLOAT_EQ(content.weapons->GetConfig(WeaponType::KNIFE)->damage, 25);
}

TEST_F(ContentTest, ErrorTextListsEveryError) {
    // The text gives the number of errors and puts each one on a line of its own, hence the line
    // breaks in the searches.
    std::string text = FormatContentErrors({"a.json: x: y: broken", "b.json: z: bad"});
    EXPECT_NE(text.find("2 errors"), std::string::npos);
    EXPECT_NE(text.find("a.json: x: y: broken\n"), std::string::npos);
    EXPECT_NE(text.find("b.json: z: bad\n"), std::string::npos);
}

// --- The shipped content ----------------------------------------------------

class ShippedContentTest : public ::testing::Test {
  protected:
    // Runs once for the whole group, so the shipped files are read a single time. The tests share
    // the result and must not change it.
    static void SetUpTestSuite() {
        content_ = new ContentSet();
        // Templates are taken to exist here, so a wrong template name in the shipped files is not
        // caught by this group.
        errors_ = LoadContent(ll::SourceContentDir(), AnyTemplate, *content_);
    }
    static void TearDownTestSuite() {
        delete content_;
        content_ = nullptr;
    }
    static inline ContentSet* content_ = nullptr;
    // Filled before the first test. The other tests of the group assert that it is empty before
    // they touch content_, whose assets are null after a failed load.
    static inline std::vector<std::string> errors_;
};

TEST_F(ShippedContentTest, LoadsWithoutErrors) {
    EXPECT_TRUE(errors_.empty()) << FormatContentErrors(errors_);
}

TEST_F(ShippedContentTest, EveryWeaponIsConfiguredAndEveryLockedOneIsWonSomewhere) {
    ASSERT_TRUE(errors_.empty());
    const WeaponAsset& weapons = *content_->weapons;
    for (WeaponType t : EnumValues<WeaponType>()) {
        if (t == WeaponType::None) continue;
        SCOPED_TRACE(ToName(t));
        const WeaponConfig* w = weapons.GetConfig(t);
        ASSERT_NE(w, nullptr);
        // Works both ways: a gun must have gun values, and a weapon that is no gun must not.
        EXPECT_EQ(w->gunConfig != nullptr, IsGun(t));
        if (IsGun(t)) {
            EXPECT_NE(content_->gunInfo->GetConfig(t), nullptr);
        }
        if (IsMelee(t)) {
            EXPECT_NE(content_->meleeInfo->GetConfig(t), nullptr);
        }
        // A locked weapon has to be the reward of some level, as GetLevelUnLock answers 0 when
        // none gives it. Otherwise a player could not win it.
        if (w->isLock) {
            EXPECT_GT(content_->levels->GetLevelUnLock(t), 0);
        }
    }
    // The loadouts of a new record and of the tutorial's end are owned from the start
    // (the tutorial grants the bat itself).
    for (WeaponType t : {WeaponType::AKM, WeaponType::GLOCK_17, WeaponType::KNIFE, WeaponType::DESERT})
        EXPECT_FALSE(weapons.GetConfig(t)->isLock) << ToName(t);
    // Values are tuned per weapon, not copied.
    std::set<float> damages;
    // A set keeps equal values once, so the sizes match only if no two weapons share a damage
    // value: 20, 25 and 20 would give 2 against 3.
    for (auto& w : weapons.dataList) damages.insert(w.damage);
    EXPECT_EQ(damages.size(), weapons.dataList.size());
}

TEST_F(ShippedContentTest, LevelsGrowHarderAndMapsCoverThem) {
    ASSERT_TRUE(errors_.empty());
    const GameLevelAsset& levels = *content_->levels;
    EXPECT_EQ(levels.LevelCount(), 30);
    // Between boss levels the zombie count grows; a boss level is a spike: more
    // hit points to beat than the level before it, though its last wave has fewer
    // zombies beside the boss.
    size_t lastWaves = 0, lastSpawns = 0;
    // All the running values start at 0, so level 1 is held to the same checks and only has to be
    // above zero.
    float lastRate = 0, lastHp = 0;
    std::set<EnemyType> seen;
    for (int n = 1; n <= levels.LevelCount(); ++n) {
        SCOPED_TRACE(testing::Message() << "level " << n);
        const GameLevelConfig* l = levels.GetConfig(n);
        ASSERT_NE(l, nullptr);
        size_t spawns = 0;
        float hp = 0;
        bool boss = false;
        for (size_t i = 0; i < l->WaveList.size(); ++i) {
            const WaveConfig& w = l->WaveList[i];
            spawns += w.enemyConfigList.size();
            for (auto& e : w.enemyConfigList) {
                seen.insert(e.type);
                // Enemy types without a zombie entry still count as spawns but add no hit points.
                // A zombie's hit points are scaled by its wave's rate, so 100 at a rate of 1.5
                // count as 150.
                if (const ZombieKind* z = content_->GetZombie(e.type))
                    hp += static_cast<float>(z->asset->data.hp) * w.config.hpRate;
            }
            if (!w.bossConfigList.empty()) {
                EXPECT_EQ(i + 1, l->WaveList.size()) << "a boss comes in the last wave";
            }
            for (auto& b : w.bossConfigList) {
                ASSERT_NE(b.asset, nullptr);
                // A boss's hit points go in as they are, without the wave's rate.
                hp += b.asset->data.hp;
                boss = true;
            }
        }
        // The number of waves may stay the same from one level to the next but may not drop.
        EXPECT_GE(l->WaveList.size(), lastWaves);
        if (boss) {
            EXPECT_GT(hp, lastHp);
        } else {
            EXPECT_GT(spawns, lastSpawns);
            // Updated on ordinary levels only, so the level after a boss is measured against the
            // last ordinary one. With 20 spawns, then a boss level with 12, the next level needs
            // more than 20.
            lastSpawns = spawns;
        }
        // The first wave's rate has to rise with each level, boss levels included.
        EXPECT_GT(l->WaveList.front().config.hpRate, lastRate);
        lastWaves = l->WaveList.size();
        lastRate = l->WaveList.front().config.hpRate;
        // Unlike the spawns, this is kept for each level, so a boss level is compared with the one
        // right before it.
        lastHp = hp;
    }
    // Each zombie kind must turn up in some level. The sizes can be compared because seen holds
    // each type once.
    EXPECT_EQ(seen.size(), content_->zombies.size());
    EXPECT_EQ(content_->zombies.size(), 5u);

    struct MapCase {
        int level;
        const char* map;
    };
    // Levels 10 and 11 lie on either side of a change of map, and 30 is the last level.
    for (MapCase c : {MapCase{1, "Map_City"}, {10, "Map_City"}, {11, "Map_Highway"}, {30, "Map_Forest"}})
        EXPECT_EQ(content_->maps->GetMapForLevel(c.level)->mapPf, c.map) << c.level;
}

TEST_F(ShippedContentTest, BossesCarryTheEntriesOfTheirPresets) {
    ASSERT_TRUE(errors_.empty());
    // The presets are where a boss's values start; the shipped values are
    // tuned from there, so only the entries (and their order) must match,
    // each with a value a special attack can use.
    struct Case {
        const char* name;
        void (BossAsset::*preset)();
    };
    for (Case c : {Case{"Porky", &BossAsset::PorkyTemplate},
                   {"Medic", &BossAsset::MedixTemplate},
                   {"Skidibi", &BossAsset::SkidibiTemplate}}) {
        SCOPED_TRACE(c.name);
        const BossKind* boss = content_->GetBoss(c.name);
        ASSERT_NE(boss, nullptr);
        // A new asset with the preset applied serves as the model for the number, types and order
        // of the entries.
        BossAsset expected;
        (expected.*c.preset)();
        const auto& shipped = boss->asset->data.dataSkillList;
        ASSERT_EQ(shipped.size(), expected.data.dataSkillList.size());
        for (size_t i = 0; i < shipped.size(); ++i) {
            EXPECT_EQ(shipped[i].skillDataType, expected.data.dataSkillList[i].skillDataType) << i;
            // The value itself is free, but it has to be above 0.
            EXPECT_GT(shipped[i].value, 0) << i;
        }
    }
}

TEST_F(ShippedContentTest, BotSkillsAreWeakerKnobByKnobFromExpertToNovice) {
    ASSERT_TRUE(errors_.empty());
    // The report's columns only mean something if each skill falls short of the
    // next on every knob: tuning one knob past its neighbour's would make an
    // "average" that is worse than the novice at something.
    const BotSkill* novice = content_->botSkills.Find("novice");
    const BotSkill* average = content_->botSkills.Find("average");
    const BotSkill* expert = content_->botSkills.Find("expert");
    ASSERT_TRUE(novice && average && expert);
    // Pairs a field's name with a pointer to that member, so one loop can compare the same field
    // in all three skills. A new field of BotSkill has to be added to the list to be covered.
    struct Knob {
        const char* name;
        float BotSkill::*field;
    };
    for (Knob k : {Knob{"reactionTime", &BotSkill::reactionTime},
                   {"aimError", &BotSkill::aimError},
                   {"aimErrorPerSpeed", &BotSkill::aimErrorPerSpeed},
                   {"aimErrorPerDistance", &BotSkill::aimErrorPerDistance},
                   {"missedReload", &BotSkill::missedReload},
                   {"reloadFumble", &BotSkill::reloadFumble},
                   {"throwDelay", &BotSkill::throwDelay},
                   {"retreatDelay", &BotSkill::retreatDelay}}) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(expert->*k.field, 0) << "the expert is the bot at its best";
        // The expert's fields are exactly 0, so this makes each of the average's positive. The
        // novice may equal the average on a single field, which is why the next check allows a
        // tie.
        EXPECT_GT(average->*k.field, expert->*k.field);
        EXPECT_GE(novice->*k.field, average->*k.field);
    }
    // Since single fields may tie, this asks for a real difference in the aim as a whole, with the
    // target at pace 2 and distance 8.
    EXPECT_GT(novice->AimSpread(2, 8), average->AimSpread(2, 8));
}

}  // namespace
