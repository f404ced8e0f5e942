#include "game/load/PlatformServices.h"

namespace ll {

void InstallNetworkService(const Options&) {}

}  // namespace ll
