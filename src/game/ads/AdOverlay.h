#pragma once
// Where the house ads appear: a canvas over every view with the banner at the
// top centre, the rectangle at the centre left, and the full-screen card
// (interstitial, rewarded, app-open) with its close button. A full-screen card
// takes every touch, so nothing under it reacts.
#include <string>

#include "engine/core/Component.h"
#include "engine/services/HouseAds.h"

namespace ll {

class Button;
class Image;
class Node;
class Scene;
class Text;

// The pieces of one drawn card.
struct AdCardView {
    Node* root = nullptr;
    Image* face = nullptr;
    Image* stripe = nullptr;
    Image* art = nullptr;
    Text* title = nullptr;
    Text* body = nullptr;
    Image* actionFace = nullptr;
    Text* action = nullptr;
    const AdCard* shown = nullptr;

    void Fill(const AdCard& card);
};

class AdOverlay : public Component {
  public:
    static constexpr int SORT_ORDER = 1000;

    AdCardView banner, rectangle, card;
    Text* bannerBadge = nullptr;
    Node* fullScreen = nullptr;
    Text* countdown = nullptr;
    Text* closeHint = nullptr;
    Text* skipHint = nullptr;  // under a rewarded card's countdown
    Button* btnClose = nullptr;

    // The network whose full-screen card is up now, or nullptr.
    static HouseAdNetwork* ShowingNetwork();

    void Update() override;
    // The close button's press: the card goes when it may.
    void OnCloseClicked();

  private:
    void Refresh();
    void KeepBannerInScale();
    // What is drawn now, so the views change only when it does.
    const AdCard* bannerShown_ = nullptr;
    const AdCard* rectShown_ = nullptr;
    const AdCard* cardShown_ = nullptr;
    int fullFormat_ = -1;
    int secondsShown_ = -1;
    bool closable_ = false;
};

// Builds the overlay's canvas at the scene root.
AdOverlay* BuildAdOverlay(Scene& scene);

}  // namespace ll
