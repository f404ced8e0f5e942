#include "game/ui/RateUs.h"

#include "engine/core/Time.h"
#include "engine/services/StoreReview.h"
#include "game/ui/ReviewClient.h"
#include "game/ui/ViewSupport.h"

namespace ll {

namespace {

// The stars light one after another this far apart.
constexpr float STAR_STEP = 0.1f;
// The rating closes (count x STAR_STEP + CLOSE_DELAY) + CLOSE_TAIL seconds after it starts.
constexpr float CLOSE_DELAY = 0.5f;
constexpr float CLOSE_TAIL = 0.15f;
// The fifth star (0-based) and above go to the store's review.
constexpr int FIFTH_STAR = 4;

// Game time, as the rating is timed. The settings popup that opens it also
// sits on the pause panel, where game time stands still: waiting on it there
// would leave the stars half lit and the popup without a way out, so a wait
// that starts in a paused game counts real time instead.
Routine Wait(float seconds) {
    if (Time::timeScale > 0)
        co_await WaitForSeconds{seconds};
    else
        co_await WaitForSecondsRealtime{seconds};
}

}  // namespace

void RateUs::Start() {
    if (bound_) return;
    bound_ = true;
    ShowButton(btnClose, false);
    for (size_t i = 0; i < btnArray.size(); ++i)
        view::Bind(btnArray[i], [this, i] {
            rateCount = static_cast<int>(i);
            StartRoutine(StarRoutine());
        });
    view::Bind(btnRate, [this] {
        view::Click();
        StartRoutine(RatingRoutine(rateCount));
    });
    view::Bind(btnClose, [this] { OnHide(); });
    androidId = StoreReview::Get().ApplicationId();
}

void RateUs::OnShow() {
    PopupBase::OnShow();
    rateCount = 0;
    for (Image* star : imgArray)
        if (star) star->SetSprite(silverStar);
}

void RateUs::ShowRate() {
    node().SetActive(true);
}

void RateUs::RateForUs(int count) {
    rateCount = count;
    StartRoutine(RatingRoutine(count));
}

void RateUs::ShowButton(Button* btn, bool active) {
    if (btn) btn->node().SetActive(active);
}

Routine RateUs::StarRoutine() {
    const int press = ++starPresses_;
    for (size_t i = 0; i < imgArray.size(); ++i) {
        if (Image* star = imgArray[i])
            star->SetSprite(static_cast<int>(i) <= rateCount ? goldStar : silverStar);
        co_await Wait(STAR_STEP);
    }
    // A later press has taken over: only the last choice acts, or a double tap
    // on the fifth star would ask the store twice.
    if (press != starPresses_) co_return;
    if (rateCount < FIFTH_STAR) {
        if (inputGO) inputGO->SetActive(true);
        ShowButton(btnClose, true);
        ShowButton(btnRate, true);
        co_return;
    }
    rateCount = 5;
    StartRoutine(RatingRoutine(5));
}

Routine RateUs::RatingRoutine(int count) {
    if (count >= FIFTH_STAR && reviewClient) reviewClient->StartRequestReview();
    co_await Wait(static_cast<float>(count) * STAR_STEP + CLOSE_DELAY);
    co_await Wait(CLOSE_TAIL);
    OnHide();
}

}  // namespace ll
