#pragma once
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/data/GameData.h"
#include "game/data/GameTypes.h"

namespace ll {

// The stored weapon half of the player's progress.
struct DataSavePlayer {
    WeaponType wp1 = WeaponType::AKM;
    WeaponType wp2 = WeaponType::GLOCK_17;
    WeaponType wpMelee = WeaponType::KNIFE;
    std::vector<WeaponType> newWpList;     // unlocked, not yet equipped or selected
    std::vector<WeaponType> unlockWPList;  // owned, trial weapons included while lent
    std::vector<WeaponType> wpTestList;    // lent for a trial
    WeaponType wp1Cached = WeaponType::AKM;

    // The weapon becomes owned and lent.
    void AddWpTest(WeaponType weaponType);
    // Every lent weapon leaves the owned list and the gun slots.
    void RemoveWpTest();
    bool IsWpTest(WeaponType weaponType) const;
    void CachedWp1(WeaponType weaponType) { wp1Cached = weaponType; }
    bool HasWpTest() const { return !wpTestList.empty(); }
};

// Owner of the loadout, the owned and new weapons and the trial weapon.
// Every change is stored at once.
class DataPlayer : public GameData {
  public:
    DataSavePlayer& DataSave() { return dataSave; }
    void SetDataSave(const DataSavePlayer& save) { dataSave = save; }

    void SaveData() override;
    // A trial never survives a restart: loading ends any trial found.
    void LoadData() override;
    // The default loadout and every weapon that is not locked; not stored yet.
    void NewData() override;

    WeaponType GetWP1() const { return dataSave.wp1; }
    WeaponType GetWP2() const { return dataSave.wp2; }
    WeaponType GetWpMelee() const { return dataSave.wpMelee; }

    void SetWp1(WeaponType weaponType);
    void SetWp2(WeaponType weaponType);
    void SetWpMelee(WeaponType weaponType);

    bool IsUse(WeaponType type) const;
    bool IsNew(WeaponType type) const;
    // Owned, or every weapon while the cheat switch is on.
    bool IsUnlock(WeaponType type) const;
    void UnlockWp(WeaponType type);
    // The loadout after the tutorial: DESERT alone, and the bat is won.
    void OnPassTutorial();
    void SetWpTest(WeaponType weaponType);
    void RemoveWpTest();

    DataSavePlayer dataSave;
};

class StoredFields;
// The stored form, and the reader that keeps every usable field.
void to_json(nlohmann::json& j, const DataSavePlayer& d);
void ReadFields(StoredFields& f, DataSavePlayer& d);

}  // namespace ll
