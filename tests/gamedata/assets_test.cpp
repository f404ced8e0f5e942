/*
 * Checks the lookups, authoring checks, presets and enum names of the configuration assets on
 * small lists built in memory, without reading content files. Many lists hold the same key twice
 * with different values, so a test can tell the first match from a later one. A lookup that finds
 * nothing answers with null for an entry, 0 for an unlocking level, -1 for a health band and the
 * caller's default for a skill value. The log capture is the one piece of global state, and the
 * test that starts it also stops it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/data/ConfigAssets.h"
#include "game/data/GameLevelAsset.h"
#include "game/data/WeaponAsset.h"

using namespace ll;

namespace {

// Builds a level with one wave of one zombie. hpRate serves as a mark that tells two entries with
// the same level number apart.
GameLevelConfig Level(int n, WeaponType reward, float hpRate = 1) {
    GameLevelConfig l;
    l.levelConfig = {n, reward};
    WaveConfig w;
    w.config.hpRate = hpRate;
    w.enemyConfigList.push_back({EnemyType::Normal, 0});
    l.WaveList.push_back(w);
    return l;
}

TEST(LevelAssetTest, LookupsTakeTheFirstMatchInListOrder) {
    GameLevelAsset asset;
    // Level 2 is listed twice, with rates 2 and 3, and ahead of level 1, so neither sorting nor
    // taking the last match would pass.
    asset.levelList = {Level(2, WeaponType::AXE, 2), Level(1, WeaponType::None),
                       Level(2, WeaponType::None, 3), Level(3, WeaponType::AXE)};
    EXPECT_FLOAT_EQ(asset.GetConfig(2)->WaveList[0].config.hpRate, 2);
    EXPECT_EQ(asset.GetConfig(4), nullptr);
    EXPECT_EQ(asset.GetLevelUnLock(WeaponType::AXE), 2);
    // None is matched like any other reward, so the first level without a weapon is found.
    EXPECT_EQ(asset.GetLevelUnLock(WeaponType::None), 1);
    EXPECT_EQ(asset.GetLevelUnLock(WeaponType::MiniGun), 0);
}

TEST(LevelAssetTest, WaveEndsOnlyWithAZombieOrABoss) {
    WaveConfig w;
    EXPECT_FALSE(w.CanEnd());
    // These two types do not let a wave end when they stand in the enemy list. A boss counts only
    // through bossConfigList, as the last step shows.
    w.enemyConfigList = {{EnemyType::Porky, 1}, {EnemyType::Medic, 1}};
    EXPECT_FALSE(w.CanEnd());
    w.enemyConfigList.push_back({EnemyType::Vomit, 0});
    EXPECT_TRUE(w.CanEnd());
    w.enemyConfigList.clear();
    w.bossConfigList.push_back({});
    EXPECT_TRUE(w.CanEnd());
}

TEST(LevelAssetTest, AuthoringChecksLogTheLevelIndex) {
    GameLevelAsset asset;
    asset.levelList = {Level(1, WeaponType::None), Level(2, WeaponType::None)};
    asset.levelList[1].WaveList[0].itemConfigList.push_back({"", 1});
    asset.levelList[0].WaveList[0].bossConfigList.push_back({0, nullptr, "Boss_Porky"});
    Log::StartCapture();
    asset.CheckNullItem();
    EXPECT_EQ(Log::Captured().size(), 1u);
    // The log names the position in levelList, counted from 0, so the fault in level 2 is reported
    // as 1.
    EXPECT_TRUE(Log::CapturedContains("1"));
    // Starting again drops what was captured before, which is why one line is expected here too.
    Log::StartCapture();
    asset.CheckNullBoss();
    EXPECT_EQ(Log::Captured().size(), 1u);
    EXPECT_TRUE(Log::CapturedContains("0"));
    Log::StopCapture();
}

TEST(BossConfigTest, GetValueFirstEntryOrDefault) {
    BossConfig c;
    EXPECT_FLOAT_EQ(c.GetValue(SkillDataType::Dps, 5.5f), 5.5f);
    c.AddSkillData(SkillDataType::Dps, 2);
    c.AddSkillData(SkillDataType::Dps, 9);
    EXPECT_FLOAT_EQ(c.GetValue(SkillDataType::Dps, 5.5f), 2);
    // The list is not empty, but it has no Force entry, so the default comes back.
    EXPECT_FLOAT_EQ(c.GetValue(SkillDataType::Force, 190), 190);
}

TEST(BossConfigTest, PresetsReplaceTheSkillList) {
    struct Case {
        void (BossAsset::*preset)();
        std::vector<std::pair<SkillDataType, float>> entries;
    };
    using S = SkillDataType;
    const Case cases[] = {
        {&BossAsset::PorkyTemplate, {{S::Force, 190}, {S::Damage, 5}}},
        {&BossAsset::MedixTemplate, {{S::Damage, 1}, {S::Dps, 5.5f}, {S::TimeRate, 1}}},
        {&BossAsset::SkidibiTemplate, {{S::Damage, 5}, {S::LazerSpeed, 20}}},
    };
    for (const Case& c : cases) {
        BossAsset boss;
        // This leftover has to be gone after the preset. If presets appended instead, the list
        // would be one entry too long and the size check would fail.
        boss.data.AddSkillData(S::Dps, 99);
        (boss.*c.preset)();
        ASSERT_EQ(boss.data.dataSkillList.size(), c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(boss.data.dataSkillList[i].skillDataType, c.entries[i].first);
            EXPECT_FLOAT_EQ(boss.data.dataSkillList[i].value, c.entries[i].second);
        }
    }
}

TEST(WeaponAssetTest, CloneCopiesValuesButSharesGunValues) {
    WeaponAsset asset;
    WeaponConfig akm;
    akm.weaponType = WeaponType::AKM;
    akm.damage = 20;
    akm.gunConfig = std::make_shared<GunConfig>(GunConfig{0.1f, 30, "Shell"});
    // Copying a configuration copies the shared pointer, so both entries use one GunConfig.
    asset.dataList = {akm, akm};
    asset.dataList[1].damage = 99;

    EXPECT_FLOAT_EQ(asset.GetConfig(WeaponType::AKM)->damage, 20);  // first match
    EXPECT_EQ(asset.GetConfig(WeaponType::Pan), nullptr);
    // Clone copies the plain values but not what gunConfig points to. The clone's damage goes to
    // 30 while the asset keeps 20, but a magazine size of 40 set through the clone shows in the
    // asset too. Code that changes gun values on a clone changes them for every holder.
    WeaponConfig clone = asset.GetConfig(WeaponType::AKM)->Clone();
    clone.damage += 10;
    clone.gunConfig->maxBullet = 40;
    EXPECT_FLOAT_EQ(asset.dataList[0].damage, 20);
    EXPECT_EQ(asset.dataList[0].gunConfig->maxBullet, 40);
}

TEST(InfoAssetTest, LookupsByType) {
    GunInfoAsset guns;
    guns.dataList.resize(2);
    guns.dataList[0].type = WeaponType::DESERT;
    guns.dataList[1].type = WeaponType::DESERT;
    guns.dataList[1].wpName = "second";
    // Comparing addresses proves that the first entry itself is returned, not an equal one or a
    // copy.
    EXPECT_EQ(guns.GetConfig(WeaponType::DESERT), &guns.dataList[0]);
    EXPECT_EQ(guns.GetConfig(WeaponType::AKM), nullptr);
    MeleeInfoAsset melee;
    melee.dataList.resize(1);
    melee.dataList[0].type = WeaponType::AXE;
    EXPECT_EQ(melee.GetConfig(WeaponType::AXE), &melee.dataList[0]);
    AbilityAsset abilities;
    abilities.dataList = {{AbilityType::Rocket, "r", "i"}, {AbilityType::Health, "h", "i"}};
    EXPECT_EQ(abilities.GetConfig(AbilityType::Health)->description, "h");
    EXPECT_EQ(abilities.GetConfig(AbilityType::None), nullptr);
}

TEST(MapAssetTest, MapForALevelIsTheLastStartingAtOrBeforeIt) {
    MapAsset maps;
    maps.dataList = {{1, "A", "P"}, {6, "B", "P"}, {11, "C", "P"}};
    struct Case {
        int level;
        const char* map;  // nullptr: none
    };
    // Each map runs until the next one starts, so level 10 still gets B (6 <= 10 < 11). The last
    // map has no end, and level 0 lies before the first start.
    const Case cases[] = {{1, "A"}, {5, "A"}, {6, "B"}, {10, "B"}, {11, "C"}, {25, "C"}, {0, nullptr}};
    for (const Case& c : cases) {
        const MapConfig* m = maps.GetMapForLevel(c.level);
        SCOPED_TRACE(c.level);
        if (!c.map) {
            EXPECT_EQ(m, nullptr);
        } else {
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->mapPf, c.map);
        }
    }
}

TEST(HealthColorTest, BandIsTheFirstReachingTheFraction) {
    // The bands are listed in rising order, as the first one whose rate is at least the fraction
    // wins. The limit is included: 0.3 is in the first band, 0.31 in the second, and 1.2 is above
    // them all.
    std::vector<HealthColor> bands = {{Color::Red(), 0.3f}, {Color::White(), 0.6f}, {Color::Green(), 1}};
    EXPECT_EQ(GetHealthIndex(bands, 0.1f), 0);
    EXPECT_EQ(GetHealthIndex(bands, 0.3f), 0);
    EXPECT_EQ(GetHealthIndex(bands, 0.31f), 1);
    EXPECT_EQ(GetHealthIndex(bands, 1), 2);
    EXPECT_EQ(GetHealthIndex(bands, 1.2f), -1);
}

TEST(EnumNamesTest, EveryValueRoundTripsByName) {
    for (WeaponType t : EnumValues<WeaponType>()) EXPECT_EQ(EnumFromName<WeaponType>(ToName(t)), t);
    for (EnemyType t : EnumValues<EnemyType>()) EXPECT_EQ(EnumFromName<EnemyType>(ToName(t)), t);
    for (SkillDataType t : EnumValues<SkillDataType>()) EXPECT_EQ(EnumFromName<SkillDataType>(ToName(t)), t);
    // Names are matched with their case, so "akm" is not AKM and yields an empty result.
    EXPECT_FALSE(EnumFromName<WeaponType>("akm"));
}

}  // namespace
