#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/NotificationService.h"
#include "engine/services/Process.h"
#include "engine/storage/Files.h"
#include "game/load/PlatformServices.h"

namespace ll {

std::string GameExecutablePath() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("lastlane");
}

std::vector<std::string> NotificationGameArgs(const LaunchSettings& options) {
    // The game a notification starts uses this run's data folder.
    if (options.dataDir.empty()) return {};
    return {"--data-dir", ResolveDataDir(options.dataDir)};
}

void InstallNotificationService(const LaunchSettings& options) {
    if (!options.now.empty()) LocalClock::SetFixed(LocalDateTime::Parse(options.now));
    static std::unique_ptr<StoredNotificationService> service;
    service = std::make_unique<StoredNotificationService>(ResolveDataDir(options.dataDir));
    service->Load();
    service->SetOpenedFromNotification(options.fromNotification);
    // Headless runs (tests, bots, CI) keep the stored schedule only.
    if (!options.headless && DesktopTimers::Available()) {
        service->SetTimers(std::make_unique<DesktopTimers>(GameExecutablePath(),
                                                           NotificationGameArgs(options), StartDetached));
        Log::Info("Reminders are delivered by per-user timers");
    }
    NotificationService::Install(service.get());
}

}  // namespace ll
