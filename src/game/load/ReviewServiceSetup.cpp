#include "game/load/PlatformServices.h"

namespace ll {

void InstallReviewService(const Options&) {}

}  // namespace ll
