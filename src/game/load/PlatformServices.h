#pragma once
#include <string>
#include <vector>

#include "game/load/LaunchSettings.h"

namespace ll {

// Installs this run's platform services. Headless runs (tests, bots,
// benchmarks) get quiet stand-ins: no browser or settings program starts and
// the network counts as reachable unless asked otherwise.
void InstallPlatformServices(const LaunchSettings& options);

// One per service, each next to what it installs.
void InstallReviewService(const LaunchSettings& options);
void InstallNetworkService(const LaunchSettings& options);
void InstallNotificationService(const LaunchSettings& options);

// What a notification's timer starts: this executable, with the run's data folder.
std::string GameExecutablePath();
std::vector<std::string> NotificationGameArgs(const LaunchSettings& options);

}  // namespace ll
