#pragma once
#include <nlohmann/json.hpp>

#include "game/data/DataManager.h"
#include "game/data/StoredFields.h"

namespace ll {

template <typename T>
void DataManager::SaveData(const std::string& key, const T& userSaveData) {
    SaveJson(key, nlohmann::json(userSaveData));
}

// Each record type provides ReadFields(StoredFields&, T&), which keeps every
// usable field and replaces the others by their defaults.
template <typename T>
std::optional<T> DataManager::LoadData(const std::string& key, bool* repaired) {
    if (repaired) *repaired = false;
    std::optional<nlohmann::json> j = LoadJson(key);
    if (!j) return std::nullopt;
    try {
        StoredFields fields(*j, FileOf(key));
        T out{};
        ReadFields(fields, out);
        if (repaired) *repaired = fields.Repaired();
        return out;
    } catch (const std::exception& e) {
        DiscardUnreadable(key, e.what());
        return std::nullopt;
    }
}

}  // namespace ll
