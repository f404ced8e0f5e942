#pragma once
#include <string>
#include <vector>

#include "engine/core/Options.h"

namespace ll {

// Installs this run's platform services. Headless runs (tests, bots,
// benchmarks) get quiet stand-ins: no browser or settings program starts and
// the network counts as reachable unless asked otherwise.
void InstallPlatformServices(const Options& options);

// One per service, each next to what it installs.
void InstallReviewService(const Options& options);
void InstallNetworkService(const Options& options);
void InstallNotificationService(const Options& options);

// What a notification's timer starts: this executable, with the run's data folder.
std::string GameExecutablePath();
std::vector<std::string> NotificationGameArgs(const Options& options);

}  // namespace ll
