#pragma once
#include <nlohmann/json.hpp>

#include "game/data/DataManager.h"

namespace ll {

template <typename T>
void DataManager::SaveData(const std::string& key, const T& userSaveData) {
    SaveJson(key, nlohmann::json(userSaveData));
}

template <typename T>
std::optional<T> DataManager::LoadData(const std::string& key) {
    std::optional<nlohmann::json> j = LoadJson(key);
    if (!j) return std::nullopt;
    try {
        return j->template get<T>();
    } catch (const std::exception& e) {
        DiscardUnreadable(key, e.what());
        return std::nullopt;
    }
}

}  // namespace ll
