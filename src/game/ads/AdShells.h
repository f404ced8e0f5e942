#pragma once
// Two pieces kept for the scene's layout: a social SDK hook without behaviour,
// and a native-ad view that nothing fills.
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace ll {

class Image;
class Text;

class FacebookMgr : public Component {};

class GunItemNativeAds : public Component {
  public:
    Image* bigIcon = nullptr;
    Image* smallIconChoice = nullptr;
    Text* headline = nullptr;
    Text* advertiser = nullptr;
    Text* cta = nullptr;
    bool isShowing = false;

    // Only activates its object.
    void SetActive(bool isActive) { node().SetActive(isActive); }
};

}  // namespace ll
