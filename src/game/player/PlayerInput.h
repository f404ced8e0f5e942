#pragma once
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "game/player/PlayerComponent.h"

namespace ll {

class Camera;
class LineRenderer;
class PlayerAim;
class PlayerAbility;
class PlayerMovement;
class PlayerWeapon;

// Turns the HUD's touch events into aim, fire, walk and weapon commands. It
// never polls the touch screen or the keys: the HUD's touch area and buttons
// call the operations below (its keys press those buttons). Pointers that no
// UI element takes reach it as world pointers and act like the touch area,
// but only in a scene whose HUD has not taken the player over.
class PlayerInput : public PlayerComponent, public IWorldPointerListener {
  public:
    Camera* camera = nullptr;
    Vec2 mousePos{};  // aim point seen in the previous frame, screen pixels
    Vec2 touchPos{};  // latest touch position, screen pixels
    bool touchDown = false;
    bool isLeftDown = false;   // the walk-left button owns movement
    bool isRightDown = false;  // the walk-right button owns movement
    PlayerAim* playerAim = nullptr;
    PlayerWeapon* playerWeapon = nullptr;
    PlayerAbility* playerAbility = nullptr;
    PlayerMovement* playerMovement = nullptr;
    Node* target = nullptr;  // aim override (the tutorial points the gun at it)
    // False once a HUD drives this player: presses then come only through its
    // touch area, which knows whether anything covers it.
    bool worldPointers = true;
    // Drawn from the muzzle along the gun while a pad aims (authored on the template).
    LineRenderer* aimLine = nullptr;
    // A pad's aim point lies this far from the gun's pivot along the stick.
    static constexpr float PAD_AIM_REACH = 6;
    static constexpr float AIM_LINE_LENGTH = 4;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnInits(Player* player) override;
    void OnUpdate(float dt) override;
    // Shows or hides the aim line, whatever state the player is in.
    void LateUpdate() override;

    // The HUD's touch area, positions in window pixels.
    void TouchDown(Vec2 pos);
    void TouchDrag(Vec2 pos);
    void TouchUp(Vec2 pos);
    // The hold-to-walk buttons: the first pressed owns the walk.
    void OnBtnLeftPointerDown();
    void OnBtnLeftPointerUp();
    void OnBtnRightPointerDown();
    void OnBtnRightPointerUp();
    void OnBtnBombClick();
    void OnBtnBombDown();
    void OnBtnBombUp();
    void OnBtnReloadClick();
    void OnBtnChangeGunClick();
    void OnBtnMeleeClick();
    void OnBtnAbilityClick();
    // A pad's aiming stick, pushed along `dir` (y up): the aim point moves
    // there and the gun follows it while the stick is pushed, as it follows a
    // moving finger. A stick let go keeps the last direction.
    void PadAim(Vec2 dir);
    // Where the pad aims, in window pixels: the touch area's press point for
    // the pad's trigger.
    Vec2 PadAimPoint() const;
    Vec2 padAimDir{1, 0};
    void SetTarget(Node* node) { target = node; }
    // The target's screen position while one is set, else touchPos.
    Vec2 GetMousePos() const;

    // World pointers (nothing on the HUD took them).
    void OnWorldPointerDown(const PointerEvent& e) override;
    void OnWorldPointerDrag(const PointerEvent& e) override;
    void OnWorldPointerUp(const PointerEvent& e) override;

  private:
    bool CanAct() const;
    Vec2 ScreenToWorld(Vec2 px) const;
    bool listening_ = false;
    bool padAimed_ = false;      // the stick was pushed since the last update
    bool padFollowing_ = false;  // the gun followed the stick in the last update
};

}  // namespace ll
