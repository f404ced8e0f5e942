#pragma once
// The home screen and the level list.
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/framework/UIManager.h"

namespace ll {

// Before the tutorial is passed only play (which starts it); afterwards
// continue (the armory for the current level) and the level list.
class ScreenHome : public ScreenBase {
  public:
    Button* btnPlay = nullptr;
    Button* btnCotinute = nullptr;
    Button* btnLevel = nullptr;
    Button* btnSetting = nullptr;  // opens the settings popup over the screen

    void OnInit() override;
    void OnShow() override;

    void OnBtnPlayClick();
    void OnBtnContinuteClick();
    void OnBtnLevelClick();
    void OnBtnSettingClick();
    // A test run of the spawner; no button calls it.
    void OnStartTest();
};

// One level of a page: locked, playable or the current one.
class ButtonLevel : public Component {
  public:
    Button* btnClick = nullptr;
    Text* tmpLevel = nullptr;
    Image* imgFace = nullptr;  // shows one of the looks
    std::string spriteLock;
    std::string spriteUnLock;  // won
    std::string spriteOpen;    // playable, not won yet (the unlocked look when unset)
    std::string spriteCurrent;
    int level = 0;

    // Binds btnClick once; the builder calls it after wiring.
    void Bind();
    void Awake() override { Bind(); }

    void SetLevel(int level, int maxLevel, int currentLevel);
    void OnBtnClick();

  private:
    Button* bound_ = nullptr;
};

// Pages of level buttons with left and right page buttons.
class ScreenLevel : public ScreenBase {
  public:
    Button* btnLeft = nullptr;
    Button* btnRight = nullptr;
    Button* btnBack = nullptr;
    std::vector<ButtonLevel*> buttonLevelList;  // its length is the buttons per page
    int pageIndex = 0;
    int maxPageIndex = 0;

    void OnInit() override;
    void OnShow() override;
    bool OnBack() override { return PressBackButton(btnBack); }
    // The mouse wheel over the list turns its pages as the page buttons do:
    // towards the player the next page, away the previous one.
    void Update() override;

    void UpdateLevelPage();
    void OnBtnLeftClick();
    void OnBtnRightClick();
    void OnBtnBackClick();

    // The number of authored levels (0 without level data).
    static int LevelCount();
};

}  // namespace ll
