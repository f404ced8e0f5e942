#include "game/ads/RemoteConfigControl.h"

namespace ll {

RemoteConfigControl& RemoteConfigControl::instance() {
    static RemoteConfigControl c;
    return c;
}

}  // namespace ll
