#pragma once
// The popups that end or interrupt a level: won, lost, the revive offer, the
// gift box and the ability offer.
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/data/ConfigAssets.h"
#include "game/framework/UIManager.h"
#include "game/ui/ViewSupport.h"

namespace ll {

// Level won (or the tutorial finished): the panel slides in, the stars grow
// one after another, and the buttons lead on.
class PopupWin : public PopupBase {
  public:
    std::vector<Image*> starList;
    std::string spriteOn;
    std::string spriteOff;
    Text* tmpLevel = nullptr;
    Button* btnNext = nullptr;
    Button* btnReplay = nullptr;
    Button* btnLevel = nullptr;
    Node* panel = nullptr;
    float animTime = 1;
    float animStarTime = 0.3f;
    int currentLevel = 0;
    bool isTutorial = false;

    // What the title last read, also without a built layout.
    std::string title;

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;

    virtual void SetLevel(int level);
    void SetPassTutorial();
    void SetActiveReplay(bool isActive);

    void OnBtnNextClick();
    void OnBtnLevelClick();
    void OnBtnReplayClick();
    // The panel moves over when the rectangle ad comes or goes.
    void Update() override;

    // Whether the next button is shown (its node active).
    bool IsNextShown() const { return nextShown_; }

    // The panel's x while the rectangle ad shows at its left; centred otherwise.
    static constexpr float PANEL_BESIDE_AD = 500;

  private:
    view::AdAwarePanel panelPlace_;
    view::MainFocus mainFocus_;
    void SetTitle(std::string text);
    void ShowNext(bool shown);
    bool nextShown_ = true;
    bool bound_ = false;
    std::vector<Vec2> starScales_;  // authored, read once
};

// Level lost. Counts consecutive replays of one level: every second replay
// offers a trial gun before the level starts again.
class PopupLose : public PopupBase {
  public:
    Button* btnLevel = nullptr;
    Button* btnReplay = nullptr;
    Button* btnBack = nullptr;
    Node* panel = nullptr;
    int replayCount = 0;
    int cachedLevel = -1;

    static constexpr float PANEL_BESIDE_AD = 500;

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;
    void Update() override;

    void OnBtnLevelClick();
    void OnBtnReplayClick();
    void OnBtnBackClick();
    bool OnBack() override { return PressBackButton(btnBack); }
    // The replay continuation.
    void Replay();

  private:
    bool bound_ = false;
    view::AdAwarePanel panelPlace_;
    view::MainFocus mainFocus_;
};

// The second chance at zero health: a real-time countdown that ends in the
// death, a rewarded revive, and a give-up button that grows in after 3 s.
class PopupRevive : public PopupBase {
  public:
    static constexpr int DELAY_TIME = 10;
    static constexpr float GIVE_UP_DELAY = 3;
    static constexpr float GIVE_UP_GROW_TIME = 0.3f;

    Text* tmpCount = nullptr;
    Node* btnClose = nullptr;  // the give-up button's node
    Button* btnGiveUp = nullptr;
    Button* btnRevive = nullptr;
    TweenHandle tween;

    // The value the countdown shows.
    int count = DELAY_TIME;

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;
    // Holds the countdown while a full-screen ad covers the offer.
    void Update() override;

    void OnBtnCloseClick();
    void OnBtnReviveClick();

  private:
    bool bound_ = false;
};

// A gift box taken in the level: a swinging heart, rising heal particles and
// a rewarded claim that heals the player.
class PopupGift : public PopupBase {
  public:
    float offsetX = 150;
    float offsetY = 10;
    float distance = 250;
    float scaleSize = 2;
    float animTime = 1;
    float rate = 0.2f;
    float hp = 0.5f;
    Node* rectHeart = nullptr;
    std::vector<Node*> healList;
    Vec2 startPos{};
    int dir = 1;
    int xDir = 1;
    Button* btnClaim = nullptr;
    Button* btnClose = nullptr;

    // The heart's turn about its vertical axis, in degrees (drawn as its width).
    float heartTurn = 0;

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;

    void OnBtnClaimClick();
    void OnBtnCloseClick();
    bool OnBack() override { return PressBackButton(btnClose); }

  private:
    void Swing();
    void ZoomOut(Node* particle);
    void ZoomIn(Node* particle);
    void StopAnimations();
    Routine Particles();
    RoutineHandle particles_;
    bool bound_ = false;
};

// An ability on offer: claiming stores it for one later use.
class PopupAbility : public PopupBase {
  public:
    Text* tmpDescrip = nullptr;
    Image* imgIcon = nullptr;
    AbilityConfig config;
    Button* btnClaim = nullptr;
    Button* btnClose = nullptr;

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;

    void SetAbility(const AbilityConfig& value);
    void OnBtnClaimClick();
    void OnBtnCloseClick();
    bool OnBack() override { return PressBackButton(btnClose); }

  private:
    bool bound_ = false;
};

}  // namespace ll
