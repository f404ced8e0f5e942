#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/RecordStore.h"
#include "game/data/DataManager.h"
#include "game/data/WeaponAsset.h"
#include "game/framework/Cheat.h"
#include "support/TempDir.h"
#include "support/Weapons.h"

namespace ll::test {

// Weapons of a small armory: four owned from the start, two locked.
inline std::shared_ptr<WeaponAsset> SmallArmory() {
    return WeaponsOf({{WeaponType::AKM, false},
                      {WeaponType::Rifle, true},
                      {WeaponType::DESERT, false},
                      {WeaponType::GLOCK_17, false},
                      {WeaponType::BASE_BALL_BAT, true},
                      {WeaponType::KNIFE, false}});
}

// A data folder with a record store and preferences, and a way to start (and
// "kill") the game's data manager on it as many times as a test needs.
class DataFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Cheat::isOn = false;
        store_ = std::make_unique<RecordStore>(dir_.path().string());
        prefs_ = std::make_unique<Prefs>();
        prefs_->Open(dir_.path().string());
        DataManager::SetStore(store_.get());
        DataManager::SetPrefs(prefs_.get());
    }
    void TearDown() override {
        scene_.reset();
        DataManager::SetStore(nullptr);
        DataManager::SetPrefs(nullptr);
        Cheat::isOn = false;
        Log::StopCapture();
    }

    // A new scene with a data manager, as at application start. The previous
    // scene is dropped without a quit, as when the app is killed.
    DataManager* Boot(std::vector<std::shared_ptr<const GameAsset>> more = {}) {
        scene_.reset();
        scene_ = std::make_unique<Scene>();
        more.insert(more.begin(), SmallArmory());
        return DataManager::Create(*scene_, std::move(more));
    }

    std::optional<nlohmann::json> Stored(const std::string& id) {
        if (!std::filesystem::exists(store_->PathOf(id))) return std::nullopt;
        return store_->Load(id);
    }

    TempDir dir_;
    std::unique_ptr<RecordStore> store_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Scene> scene_;
};

}  // namespace ll::test
