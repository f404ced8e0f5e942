#include "game/data/DataPlayer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/data/DataManagerIO.h"
#include "game/data/JsonEnums.h"
#include "game/data/WeaponAsset.h"
#include "game/framework/Cheat.h"

namespace ll {

namespace {

bool Contains(const std::vector<WeaponType>& list, WeaponType t) {
    return std::find(list.begin(), list.end(), t) != list.end();
}

void RemoveFirst(std::vector<WeaponType>& list, WeaponType t) {
    auto it = std::find(list.begin(), list.end(), t);
    if (it != list.end()) list.erase(it);
}

}  // namespace

void to_json(nlohmann::json& j, const DataSavePlayer& d) {
    j = nlohmann::json{{"wp1", d.wp1},
                       {"wp2", d.wp2},
                       {"wpMelee", d.wpMelee},
                       {"newWpList", d.newWpList},
                       {"unlockWPList", d.unlockWPList},
                       {"wpTestList", d.wpTestList},
                       {"wp1Cached", d.wp1Cached}};
}

void from_json(const nlohmann::json& j, DataSavePlayer& d) {
    StoredFields f(j, "DataSavePlayer");
    ReadFields(f, d);
}

namespace {

// A weapon of the game's list that fits the slot; anything else takes the default.
WeaponType ReadWeapon(StoredFields& f, const char* field, WeaponType def, bool (*fits)(WeaponType),
                      const char* slot, bool required = true) {
    const nlohmann::json* v = f.Find(field, required);
    if (!v) return def;
    try {
        WeaponType t = v->get<WeaponType>();
        if (!fits || fits(t)) return t;
        f.Fault(field, std::string("is ") + ToName(t) + ", which is not " + slot);
    } catch (const std::exception& e) {
        f.Fault(field, std::string("is not a weapon (") + e.what() + ")");
    }
    return def;
}

bool GunOrNone(WeaponType t) {
    return t == WeaponType::None || IsGun(t);
}
bool Melee(WeaponType t) {
    return IsMelee(t);
}

std::vector<WeaponType> ReadWeaponList(StoredFields& f, const char* field, bool required = true) {
    return f.List<WeaponType>(
        field,
        [](const std::string&, const nlohmann::json& v, WeaponType& out) {
            try {
                out = v.get<WeaponType>();
                return out != WeaponType::None;
            } catch (const std::exception&) {
                return false;
            }
        },
        required);
}

}  // namespace

void ReadFields(StoredFields& f, DataSavePlayer& d) {
    const DataSavePlayer def;
    d.wp1 = ReadWeapon(f, "wp1", def.wp1, GunOrNone, "a gun");
    d.wp2 = ReadWeapon(f, "wp2", def.wp2, GunOrNone, "a gun");
    d.wpMelee = ReadWeapon(f, "wpMelee", def.wpMelee, Melee, "a melee weapon");
    d.newWpList = ReadWeaponList(f, "newWpList");
    d.unlockWPList = ReadWeaponList(f, "unlockWPList");
    // Records stored before trials existed have no trial list.
    d.wpTestList = ReadWeaponList(f, "wpTestList", /*required=*/false);
    d.wp1Cached = ReadWeapon(f, "wp1Cached", d.wp1, GunOrNone, "a gun", /*required=*/false);
}

void DataSavePlayer::AddWpTest(WeaponType weaponType) {
    wpTestList.push_back(weaponType);
    unlockWPList.push_back(weaponType);
}

void DataSavePlayer::RemoveWpTest() {
    for (WeaponType t : wpTestList) {
        RemoveFirst(unlockWPList, t);
        if (wp1 == t) wp1 = WeaponType::None;
        if (wp2 == t) wp2 = WeaponType::None;
    }
    wpTestList.clear();
}

bool DataSavePlayer::IsWpTest(WeaponType weaponType) const {
    return Contains(wpTestList, weaponType);
}

void DataPlayer::SaveData() {
    if (auto* m = DataManager::Instance()) m->SaveData(GetName(), dataSave);
}

void DataPlayer::LoadData() {
    auto* m = DataManager::Instance();
    if (!m) return;
    bool repaired = false;
    auto loaded = m->LoadData<DataSavePlayer>(GetName(), &repaired);
    if (!loaded) return;
    dataSave = *loaded;
    if (repaired && !dataSave.HasWpTest()) SaveData();
    RemoveWpTest();
}

void DataPlayer::NewData() {
    dataSave = DataSavePlayer{};
    auto* m = DataManager::Instance();
    const WeaponAsset* weapons = m ? m->GetAsset<WeaponAsset>() : nullptr;
    if (!weapons) return;
    for (auto& w : weapons->dataList)
        if (!w.isLock) dataSave.unlockWPList.push_back(w.weaponType);
}

void DataPlayer::SetWp1(WeaponType weaponType) {
    dataSave.wp1 = weaponType;
    if (weaponType != WeaponType::None && !dataSave.IsWpTest(weaponType)) dataSave.wp1Cached = weaponType;
    if (weaponType == dataSave.wp2) dataSave.wp2 = WeaponType::None;
    RemoveFirst(dataSave.newWpList, weaponType);
    SaveData();
}

void DataPlayer::SetWp2(WeaponType weaponType) {
    dataSave.wp2 = weaponType;
    if (weaponType == dataSave.wp1) dataSave.wp1 = WeaponType::None;
    RemoveFirst(dataSave.newWpList, weaponType);
    SaveData();
}

void DataPlayer::SetWpMelee(WeaponType weaponType) {
    dataSave.wpMelee = weaponType;
    RemoveFirst(dataSave.newWpList, weaponType);
    SaveData();
}

bool DataPlayer::IsUse(WeaponType type) const {
    return dataSave.wp1 == type || dataSave.wp2 == type || dataSave.wpMelee == type;
}

bool DataPlayer::IsNew(WeaponType type) const {
    return Contains(dataSave.newWpList, type);
}

bool DataPlayer::IsUnlock(WeaponType type) const {
    return Cheat::isOn || Contains(dataSave.unlockWPList, type);
}

void DataPlayer::UnlockWp(WeaponType type) {
    if (IsUnlock(type)) return;
    dataSave.unlockWPList.push_back(type);
    dataSave.newWpList.push_back(type);
    SaveData();
}

void DataPlayer::OnPassTutorial() {
    SetWp1(WeaponType::DESERT);
    SetWp2(WeaponType::None);
    UnlockWp(WeaponType::BASE_BALL_BAT);
}

void DataPlayer::SetWpTest(WeaponType weaponType) {
    dataSave.AddWpTest(weaponType);
    if (!dataSave.IsWpTest(dataSave.wp1)) dataSave.wp1Cached = dataSave.wp1;
    SetWp1(weaponType);
}

void DataPlayer::RemoveWpTest() {
    if (!dataSave.HasWpTest()) return;
    dataSave.RemoveWpTest();
    if (dataSave.wp2 == WeaponType::None) {
        SetWp1(dataSave.wp1Cached);
    } else {
        SetWp1(dataSave.wp2);
        SetWp2(WeaponType::None);
    }
}

}  // namespace ll
