#pragma once
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/storage/RecordStore.h"
#include "game/ads/AdsSetup.h"
#include "game/data/ContentLoader.h"
#include "game/framework/AudioManager.h"
#include "game/framework/PoolManager.h"
#include "game/load/LaunchSettings.h"
#include "game/notifications/NotiData.h"

namespace ll {

// Everything the game needs before the scene exists: the data folder, the
// stores, the clips and templates, and the checked content.
struct GameBootstrap {
    std::string contentDir;
    std::string dataDir;
    std::unique_ptr<RecordStore> store;
    ContentSet content;
    std::shared_ptr<AudioAsset> audio;
    PoolAsset pools;
    NotificationContent notifications;
    AdsContent ads;
    std::vector<std::string> errors;

    // PrepareContent, then OpenData. False when the content is broken (errors say where).
    bool Prepare(const LaunchSettings& options, const std::string& contentDir);
    // Reads and checks every content file without touching the data folder,
    // so broken content stops the start before anything is moved or written.
    bool PrepareContent(const LaunchSettings& options, const std::string& contentDir);
    // Opens the preferences, records and event log in the data folder.
    bool OpenData(const LaunchSettings& options);
};

struct LoadStep;

// Builds the game scene: camera, light, UI canvas, managers and the boot object.
void BuildGameScene(Scene& scene, GameBootstrap& boot, const LaunchSettings& options);
// The same build in pieces, for the loading screen: the steps that load it
// behind the bar, and the activation that boots it (the boot object).
void GameSceneSteps(Scene& scene, GameBootstrap& boot, const LaunchSettings& options,
                    std::vector<LoadStep>& steps, std::vector<LoadStep>& activation);

}  // namespace ll
