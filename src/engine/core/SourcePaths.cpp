#include "engine/core/SourcePaths.h"

namespace ll {

const std::string& SourceContentDir() {
    static const std::string dir = LL_SOURCE_CONTENT_DIR;
    return dir;
}

}  // namespace ll
