#pragma once
// The rating prompt: one to five stars. Five stars hand over to the store's
// review; fewer reveal a feedback field and a rate button that just closes.
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/framework/UIManager.h"

namespace ll {

class ReviewClient;

class RateUs : public PopupBase {
  public:
    // Characters the feedback line takes (as many as fit its box).
    static constexpr int FEEDBACK_MAX_LENGTH = 32;

    std::vector<Button*> btnArray;  // star buttons, in star order
    std::vector<Image*> imgArray;   // star images, same order
    std::string goldStar, silverStar;
    Node* inputGO = nullptr;  // the feedback field
    ReviewClient* reviewClient = nullptr;
    Button* btnClose = nullptr;
    Button* btnRate = nullptr;
    std::string androidId;  // the application identifier
    std::string iosId;
    int rateCount = 0;  // the chosen star, 0-based

    // Set-up before the first frame: binds the buttons and hides close.
    void Start() override;
    void OnShow() override;
    // Only once the close button shows (after a star below five).
    bool OnBack() override { return PressBackButton(btnClose); }

    void ShowRate();
    void RateForUs(int count);

  private:
    Routine StarRoutine();
    Routine RatingRoutine(int count);
    void ShowButton(Button* btn, bool active);
    bool bound_ = false;
    int starPresses_ = 0;  // the star routines started, the last one acts
};

}  // namespace ll
