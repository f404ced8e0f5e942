/*
 * Answers lookups over the loaded configuration lists, fills a boss's skill list from presets, and
 * logs wave entries whose template or asset is empty. Lookups are linear scans in list order and
 * mostly return the first match, so the order in the data files decides between duplicates.
 * Returned pointers point into the asset's own vector and hold only while that vector is
 * unchanged.
 */
#include "game/data/ConfigAssets.h"

#include "engine/core/Log.h"
#include "game/data/GameLevelAsset.h"
#include "game/data/WeaponAsset.h"

namespace ll {

namespace {

// The field is a pointer to member, so one scan serves lists whose key members have different
// names.
template <typename List, typename Key, typename Field>
auto FindFirst(const List& list, Key key, Field field) -> const typename List::value_type* {
    for (auto& e : list)
        if (e.*field == key) return &e;
    return nullptr;
}

}  // namespace

const WeaponConfig* WeaponAsset::GetConfig(WeaponType weaponType) const {
    return FindFirst(dataList, weaponType, &WeaponConfig::weaponType);
}
const GunInfoConfig* GunInfoAsset::GetConfig(WeaponType type) const {
    return FindFirst(dataList, type, &GunInfoConfig::type);
}
const MeleeInfoConfig* MeleeInfoAsset::GetConfig(WeaponType type) const {
    return FindFirst(dataList, type, &MeleeInfoConfig::type);
}
const AbilityConfig* AbilityAsset::GetConfig(AbilityType type) const {
    return FindFirst(dataList, type, &AbilityConfig::type);
}

float BossConfig::GetValue(SkillDataType type, float defaultValue) const {
    for (auto& s : dataSkillList)
        if (s.skillDataType == type) return s.value;
    return defaultValue;
}

void BossConfig::AddSkillData(SkillDataType type, float value) {
    dataSkillList.emplace_back(type, value);
}

// Each preset clears the list first: GetValue returns the first match, so values appended behind
// old ones would go unseen.
void BossAsset::PorkyTemplate() {
    data.dataSkillList.clear();
    data.AddSkillData(SkillDataType::Force, 190);
    data.AddSkillData(SkillDataType::Damage, 5);
}

void BossAsset::MedixTemplate() {
    data.dataSkillList.clear();
    data.AddSkillData(SkillDataType::Damage, 1);
    data.AddSkillData(SkillDataType::Dps, 5.5f);
    data.AddSkillData(SkillDataType::TimeRate, 1);
}

void BossAsset::SkidibiTemplate() {
    data.dataSkillList.clear();
    data.AddSkillData(SkillDataType::Damage, 5);
    data.AddSkillData(SkillDataType::LazerSpeed, 20);
}

// Keeps overwriting the match, so the list must rise: with starts 1, 5 and 10, level 7 ends on the
// map starting at 5.
const MapConfig* MapAsset::GetMapForLevel(int level) const {
    const MapConfig* found = nullptr;
    for (auto& m : dataList)
        if (m.startLevel <= level) found = &m;
    return found;
}

// With rates 0.3, 0.6 and 1, a fraction of 0.5 gives index 1; one above 1 gives -1.
int GetHealthIndex(const std::vector<HealthColor>& bands, float fraction) {
    for (size_t i = 0; i < bands.size(); ++i)
        if (bands[i].rate >= fraction) return static_cast<int>(i);
    return -1;
}

bool WaveConfig::CanEnd() const {
    if (!bossConfigList.empty()) return true;
    for (auto& e : enemyConfigList)
        if (!IsBossKind(e.type)) return true;
    return false;
}

const GameLevelConfig* GameLevelAsset::GetConfig(int level) const {
    for (auto& l : levelList)
        if (l.levelConfig.level == level) return &l;
    return nullptr;
}

// Returns 0 when no level unlocks the weapon.
int GameLevelAsset::GetLevelUnLock(WeaponType weapon) const {
    for (auto& l : levelList)
        if (l.levelConfig.wpUnlock == weapon) return l.levelConfig.level;
    return 0;
}

// Logs the zero-based list index, not the level's number.
void GameLevelAsset::CheckNullItem() const {
    for (size_t i = 0; i < levelList.size(); ++i)
        for (auto& wave : levelList[i].WaveList)
            for (auto& item : wave.itemConfigList)
                if (item.pf.empty()) Log::Error("{}", i);
}

void GameLevelAsset::CheckNullBoss() const {
    for (size_t i = 0; i < levelList.size(); ++i)
        for (auto& wave : levelList[i].WaveList)
            for (auto& boss : wave.bossConfigList)
                if (boss.pf.empty() || !boss.asset) Log::Error("{}", i);
}

}  // namespace ll
