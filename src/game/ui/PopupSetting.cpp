#include "game/ui/PopupSetting.h"

#include "game/data/DataManager.h"
#include "game/data/DataUser.h"
#include "game/framework/AudioManager.h"
#include "game/ui/RateUs.h"
#include "game/ui/ViewSupport.h"

namespace ll {

namespace {

using namespace view;

// Sound effects follow the music switch; the record's own sound flag is not
// this popup's to change.
void ApplyMusic(bool isOn) {
    if (auto* audio = Existing<AudioManager>()) {
        audio->SetMusic(isOn);
        audio->SetSound(isOn);
    }
}

void ShowSprite(Image* img, bool isOn, const std::string& on, const std::string& off) {
    if (img) img->SetSprite(isOn ? on : off);
}

}  // namespace

void PopupSetting::OnInit() {
    if (!bound_) {
        bound_ = true;
        Bind(btnMusic, [this] { OnBtnMusicClick(); });
        Bind(btnVibrate, [this] { OnBtnVibrateClick(); });
        Bind(btnClose, [this] { OnBtnClose(); });
        Bind(btnRateUs, [this] { OnBtnRateUsClick(); });
    }
    PopupBase::OnInit();
    auto* data = Existing<DataManager>();
    dataUser = data ? data->GetData<DataUser>() : nullptr;
    // Without a record the switches keep what they hold (on, as a new record).
    if (dataUser) {
        isMusic = dataUser->HasMusic();
        isVibrate = dataUser->HasVibration();
    }
    ShowSwitches();
    ApplyMusic(isMusic);
}

void PopupSetting::ShowSwitches() {
    ShowSprite(imgMusic, isMusic, musicOn, musicOff);
    ShowSprite(imgVibrate, isVibrate, viBrateOn, viBrateOff);
}

void PopupSetting::OnBtnMusicClick() {
    isMusic = !isMusic;
    if (dataUser) dataUser->SetMusic(isMusic);
    ApplyMusic(isMusic);
    ShowSwitches();
    // After the switch, so the press that turns sound off is not heard.
    Click();
}

void PopupSetting::OnBtnVibrateClick() {
    isVibrate = !isVibrate;
    if (dataUser) dataUser->SetVibration(isVibrate);
    ShowSwitches();
    Click();
}

void PopupSetting::OnBtnClose() {
    OnHide();
    Click();
}

void PopupSetting::OnBtnRateUsClick() {
    if (auto* ui = Existing<UIManager>()) ui->ShowPopup<RateUs>();
    Click();
}

}  // namespace ll
