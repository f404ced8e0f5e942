#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "game/player/PlayerComponent.h"

namespace ll {

class Camera;
class PlayerAim;
class PlayerAbility;
class PlayerMovement;
class PlayerWeapon;

// Turns the HUD's touch events and the desktop keys into aim, fire, walk and
// weapon commands. It never polls the touch screen: the HUD's touch area and
// buttons call the operations below. Pointers that no HUD element takes (a
// scene without the HUD) reach it as world pointers and act like the touch area.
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

    // Desktop keys: A/D walk, F fires at the mouse (held: sustained), B throws,
    // R reloads, C switches gun, V takes the melee weapon. Off for bots and tests
    // that drive the operations themselves.
    bool keyboardEnabled = true;
    // The rocket (Space) and heal (H) keys press the HUD's own buttons, which
    // own the rewarded step and the cool-downs; the HUD sets these. The bomb
    // key asks canThrow first (the HUD's bomb button is off during its cool-down).
    std::function<void()> onRocketKey;
    std::function<void()> onHealKey;
    std::function<bool()> canThrow;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;  // desktop keys, polled whatever the player's state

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
    bool keyFire_ = false;  // F is holding a touch
    bool listening_ = false;
};

}  // namespace ll
