#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SourcePaths.h"
#include "engine/services/StoreReview.h"
#include "game/load/PlatformServices.h"

namespace ll {

void InstallReviewService(const LaunchSettings& options) {
    const std::string content = options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
    const std::string file = content + "/data/services.json";
    StorePageSettings settings;
    std::string error;
    if (!ReadStorePageSettings(file, settings, error))
        Log::Error("{}; the store page cannot be opened", error);
    // Headless runs (tests, bots, benchmarks) never start a browser: the
    // address is only logged.
    SpawnFn spawn = StartDetached;
    if (options.headless)
        spawn = [](const std::vector<std::string>& argv) {
            Log::Info("Headless run: no browser is started for {}",
                      argv.empty() ? std::string() : argv.back());
            return true;
        };
    static std::unique_ptr<LocalStoreReview> service;
    service = std::make_unique<LocalStoreReview>(std::move(settings), std::move(spawn));
    StoreReview::Install(service.get());
}

}  // namespace ll
