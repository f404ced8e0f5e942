#pragma once
// The settings popup: the music switch (which also governs sound effects),
// the vibration switch and the way to the rating prompt.
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/framework/UIManager.h"

namespace ll {

class DataUser;

class PopupSetting : public PopupBase {
  public:
    Image* imgMusic = nullptr;
    Image* imgVibrate = nullptr;
    std::string musicOff;
    std::string musicOn;
    std::string viBrateOff;
    std::string viBrateOn;
    bool isMusic = true;
    bool isVibrate = true;
    DataUser* dataUser = nullptr;

    // The controls the layout wires; bound once, at the first OnInit.
    Button* btnMusic = nullptr;
    Button* btnVibrate = nullptr;
    Button* btnClose = nullptr;
    Button* btnRateUs = nullptr;

    // Reads the switches from the settings record once and hands the music
    // switch to the audio manager.
    void OnInit() override;

    void OnBtnMusicClick();
    void OnBtnVibrateClick();
    void OnBtnClose();
    bool OnBack() override { return PressBackButton(btnClose); }
    void OnBtnRateUsClick();

  private:
    void ShowSwitches();
    bool bound_ = false;
};

}  // namespace ll
