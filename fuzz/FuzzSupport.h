#pragma once
// Shared by the fuzz targets: a private scratch folder, the data manager booted
// on it, and a check that stops the run loudly when a property fails.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/RecordStore.h"
#include "game/data/DataManager.h"
#include "game/data/GameLevelAsset.h"
#include "game/data/WeaponAsset.h"
#include "game/framework/Cheat.h"

namespace ll::fuzz {

// A failed property: say which and abort, so libFuzzer keeps the input and the
// replay driver fails its test.
[[noreturn]] inline void Fail(const char* target, const std::string& what) {
    std::fprintf(stderr, "fuzz %s: property failed: %s\n", target, what.c_str());
    std::abort();
}

// One folder per process, in memory when the system has /dev/shm (every
// write syncs, and on a disk that would make the run a hundred times slower).
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string tmpl = (base / "ll_fuzz_XXXXXX").string();
        if (!mkdtemp(tmpl.data())) Fail("setup", "cannot create a scratch folder");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchDir(), ec);
        });
        return std::filesystem::path(tmpl);
    }();
    return dir;
}

inline void ClearScratch() {
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(ScratchDir(), ec))
        std::filesystem::remove_all(e.path(), ec);
}

inline void WriteRaw(const std::filesystem::path& p, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) Fail("setup", "cannot write " + p.string());
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

inline void Quiet() {
    static bool once = [] {
        Log::SetEnabled(false);
        return true;
    }();
    (void)once;
}

// The game's armory and a level list of the shipped length, so records are
// checked against the same bounds as in the game.
inline std::vector<std::shared_ptr<const GameAsset>> GameAssets() {
    auto weapons = std::make_shared<WeaponAsset>();
    for (WeaponType t : {WeaponType::AKM, WeaponType::DESERT, WeaponType::GLOCK_17, WeaponType::KNIFE}) {
        WeaponConfig w;
        w.weaponType = t;
        weapons->dataList.push_back(w);
    }
    auto levels = std::make_shared<GameLevelAsset>();
    levels->levelList.resize(30);
    return {weapons, levels};
}

// A store, preferences and a data manager on the scratch folder, as at a start.
struct Booted {
    RecordStore store{ScratchDir().string()};
    Prefs prefs;
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    DataManager* manager = nullptr;

    Booted() {
        prefs.Open(ScratchDir().string());
        DataManager::SetStore(&store);
        DataManager::SetPrefs(&prefs);
        manager = DataManager::Create(*scene, GameAssets());
    }
    ~Booted() {
        scene.reset();
        DataManager::SetStore(nullptr);
        DataManager::SetPrefs(nullptr);
    }
};

}  // namespace ll::fuzz
