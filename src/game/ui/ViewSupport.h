#pragma once
// What the screens and popups reach for: the managers when the scene has them
// (a view never creates stand-ins, so without one it shows and stores
// nothing), the click sound, the interstitial gate and the level controls.
#include <functional>
#include <utility>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Focus.h"
#include "game/ads/AdsManager.h"
#include "game/data/DataManager.h"
#include "game/data/DataPlayer.h"
#include "game/framework/AudioManager.h"
#include "game/framework/GameManager.h"

namespace ll::view {

template <typename T>
T* Existing() {
    return T::HasInstance() ? T::Instance() : nullptr;
}

inline void Play(AudioType type) {
    if (auto* audio = Existing<AudioManager>()) audio->PlayOnceShot(type, 1);
}
inline void Click() {
    Play(AudioType::CLICK);
}

// Click, then the interstitial step; `then` runs once it is over.
inline void AdGated(const char* placement, AdsManager::Action then) {
    Click();
    AdsManager::instance().ShowAdUnit(std::move(then), placement);
}

inline GameManager* Gm() {
    return Existing<GameManager>();
}

inline Player* CurrentPlayer() {
    auto* gm = Gm();
    return gm ? gm->GetPlayer() : nullptr;
}

// Through the game controller when there is one (it also hides the aim lines).
inline void SetTimeScale(float scale) {
    if (auto* gm = Gm())
        gm->SetTimeScale(scale);
    else
        Time::timeScale = scale;
}

inline void StartLevel() {
    if (auto* gm = Gm()) gm->StartLevel();
}

inline DataPlayer* PlayerData() {
    auto* dm = Existing<DataManager>();
    return dm ? dm->GetData<DataPlayer>() : nullptr;
}

inline void Bind(Button* btn, std::function<void()> fn) {
    if (btn) btn->onClick.AddListener(std::move(fn));
}

// A picture turning about its vertical axis, as the flat canvas draws it: its
// width follows the cosine of the turn. Tweens `turn` (degrees) to `to` over
// `seconds` of real time; the tween ends with the node.
inline TweenHandle TurnAboutVertical(Node* node, float& turn, float to, float seconds, Scene* scene) {
    float* value = &turn;
    auto apply = [value, node](float deg) {
        *value = deg;
        node->SetLocalScale({std::cos(deg * DEG2RAD), node->localScale().y});
    };
    return Tween::To([value] { return *value; }, apply, to, seconds, node, scene)
        .SetUpdate(UpdateType::Real)
        .SetLink(node);
}

// A popup's card that stands aside for the rectangle ad while one shows and
// sits in the middle otherwise: `besideAd` is its x with the rectangle up.
// The owner calls Follow every frame it is shown, so the card moves over
// when the rectangle comes or goes.
struct AdAwarePanel {
    static constexpr float RELAY_TIME = 0.3f;
    Node* panel = nullptr;
    float besideAd = 0;

    float Target() const { return AdsManager::instance().isMRecShowing ? besideAd : 0; }
    // Slides in from `from` to where the card belongs, over `seconds` of real time.
    TweenHandle SlideIn(float from, float seconds) {
        if (!panel) return {};
        laidFor_ = AdsManager::instance().isMRecShowing;
        Tween::Kill(panel);
        panel->SetLocalPosition({from, panel->localPosition().y});
        return Tween::LocalMoveX(panel, Target(), seconds).SetEase(Ease::Linear).SetUpdate(UpdateType::Real);
    }
    // Straight to where the card belongs.
    void Place() {
        if (!panel) return;
        laidFor_ = AdsManager::instance().isMRecShowing;
        Tween::Kill(panel);
        panel->SetLocalPosition({Target(), panel->localPosition().y});
    }
    // A slide under way ends where it was going (its end may start more), and
    // the card moves over after it.
    void Follow() {
        if (!panel || laidFor_ == AdsManager::instance().isMRecShowing || Tween::IsTweening(panel)) return;
        laidFor_ = AdsManager::instance().isMRecShowing;
        Tween::Kill(panel);
        Tween::LocalMoveX(panel, Target(), RELAY_TIME).SetUpdate(UpdateType::Real);
    }

  private:
    bool laidFor_ = false;
};

// A popup's main button takes the focus once it can be reached after the
// popup shows, while the keyboard or a pad is in use: Enter or A goes on with
// the game, instead of pressing whatever sits nearest the screen's middle
// (beside the rectangle ad that is a card's side button).
struct MainFocus {
    void Arm() { pending_ = true; }
    void Disarm() { pending_ = false; }
    void Land(Scene& scene, Selectable* main) {
        if (!pending_ || !main || Input::lastDevice() == InputDevice::Pointer) return;
        FocusSystem& focus = FocusSystem::Of(scene);
        if (!focus.CanFocus(main)) return;
        focus.SetFocus(main);
        pending_ = false;
    }

  private:
    bool pending_ = false;
};

}  // namespace ll::view
