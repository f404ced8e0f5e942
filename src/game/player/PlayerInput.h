#pragma once
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "game/player/PlayerComponent.h"

namespace ll {

class Camera;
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

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnInits(Player* player) override;
    void OnUpdate(float dt) override;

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
};

}  // namespace ll
