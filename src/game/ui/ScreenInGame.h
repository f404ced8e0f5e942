#pragma once
// The screen shown while a level runs: touch area, walk and weapon buttons,
// the rewarded rocket and heal, the read-outs and the pause panel.
#include <string>

#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CursorAutoHide.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvents.h"
#include "game/framework/UIManager.h"

namespace ll {

class ComboUi;
class Player;
class PlayerInput;

class ScreenInGame : public ScreenBase {
  public:
    static constexpr float BULLET_FILL_TIME = 0.05f;
    static constexpr float FLASH_IN_TIME = 0.1f;
    static constexpr float FLASH_HOLD_TIME = 1;
    static constexpr float FLASH_OUT_TIME = 0.3f;
    static constexpr float PUNCH_SCALE = 0.1f;
    static constexpr float PUNCH_TIME = 0.2f;

    Image* imgHeath = nullptr;
    Image* imgWave = nullptr;
    Node* objWave = nullptr;
    Text* tmpWave = nullptr;
    CanvasGroup* canvasPause = nullptr;
    Button* btnBomb = nullptr;
    Button* btnRocket = nullptr;
    Button* btnHealth = nullptr;
    Image* imgCoolDownBomb = nullptr;
    Image* imgCoolDownBullet = nullptr;
    Image* imgCoolDownRocket = nullptr;
    Image* imgCoolDownHealth = nullptr;
    CanvasGroup* groupWarning = nullptr;
    Text* tmpLevel = nullptr;
    Text* tmpBulletCount = nullptr;
    Node* objWarning = nullptr;
    Text* tmpWarning = nullptr;
    Image* imgBomIcon = nullptr;
    Image* imgMeleeIcon = nullptr;  // the melee button shows the weapon it takes
    ComboUi* comboUi = nullptr;
    // The back key presses these: resume on the pause panel, else pause.
    Button* btnPause = nullptr;
    Button* btnResume = nullptr;

    // What the read-outs last showed, also without a built layout.
    std::string bombIcon;
    std::string meleeIcon;
    int shownLevel = 0;

    void OnInit() override;
    void OnShow() override;
    bool OnBack() override { return PressBackButton(btnResume) || PressBackButton(btnPause); }

    // Display operations called by the game.
    virtual void UpdateLevel();
    void SetWave(int index, int maxWave, float delay);
    void ShowWarning(const std::string& text, float time);
    void SetBombIcon(const std::string& icon);
    // The stored melee weapon's icon on the melee button (the level start and
    // a return from the armory equip the stored loadout).
    void UpdateMeleeIcon();
    void UpdateBullet(float percen, int bulletCount);
    void UpdateBomCoolDown(float cd);
    void UpdateCoolDown(float cd, Button* btn, Image* imgCd);
    void ResetCd();
    void UpdateHealth(float percen, Color color, float time);

    // A level starts with the pause panel closed.
    void ClosePause();
    // Off from a level's end until the next start: the HUD's buttons and
    // touch area take no presses while the ending plays out.
    void TakePresses(bool on);

    // Button handlers.
    void OnBtnPauseClick();
    void OnBtnResumeClick();
    void OnBtnBackClick();
    // Settings over the pause panel; the game stays paused under both.
    void OnBtnSettingClick();
    void OnBtnWpClick();
    void OnBtnRocketClick();
    void OnBtnHealthClick();
    void OnBtnBombClick();
    void OnBtnReloadClick();
    void OnBtnChangeGunClick();
    void OnBtnChangeMeleeClick();
    void OnBtnLeftDown();
    void OnBtnLeftUp();
    void OnBtnRightDown();
    void OnBtnRightUp();
    void OnBtnBombDown();
    void OnBtnBombUp();

    // True while this screen is shown with nothing over it: no pause panel,
    // no popup. Only then do its touch area and keys reach the player.
    bool IsTopView() const;
    // The game controller's player is active and alive.
    bool PlayerInPlay() const;
    // Where the desktop keys may press this screen's controls: it is the top
    // view and its player in play.
    bool KeysLive() const { return IsTopView() && PlayerInPlay(); }

    // Hands each new player object the HUD's health bar and read-outs (the
    // game controller swaps players between maps), and lets go of a held
    // trigger once something covers the screen.
    void Update() override;
    // The mouse cursor, hidden while it rests during play.
    const CursorAutoHide& cursor() const { return cursor_; }

  private:
    CursorAutoHide cursor_;
    PlayerInput* Input() const;
    void BindPlayer(Player* player);
    Player* boundPlayer_ = nullptr;
    TweenHandle flashTween_;
};

// The full-screen area behind the buttons: pointer down, drag and up go to
// the player's input with the pointer's window position; downs and drags only
// while its screen is the top view (ups always, so a finger always lets go).
class TouchHandle : public Component,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IDragHandler {
  public:
    ScreenInGame* screen = nullptr;  // the screen above it when unset

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

  private:
    bool Live() const;
};

// A hold-to-walk control: the pointer that presses it raises mouseDownEvent,
// the release of that same pointer raises mouseUpEvent.
class BtnMoveHandle : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    UIEvent<> mouseDownEvent;
    UIEvent<> mouseUpEvent;
    Graphic* pressedLook = nullptr;  // tinted while held

    bool IsHeld() const { return held_; }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    // The screen hides or the node goes away while held: the walk still ends.
    void OnDisable() override;

  private:
    bool held_ = false;
    int64_t pointer_ = 0;
};

}  // namespace ll
