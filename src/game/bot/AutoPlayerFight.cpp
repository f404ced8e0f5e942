#include "game/bot/AutoPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/bomb/WeaponThrow.h"
#include "game/enemy/body/ZombieBody.h"
#include "game/enemy/boss/BossBase.h"
#include "game/enemy/boss/BossSprayPosion.h"
#include "game/enemy/boss/BossThorwnAttack.h"
#include "game/enemy/boss/Rock.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieHuman.h"
#include "game/enemy/zombie/ZombieSkin.h"
#include "game/framework/GameManager.h"
#include "game/level/Spawner.h"
#include "game/player/Player.h"
#include "game/player/PlayerAim.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerWeapon.h"
#include "game/ui/Views.h"
#include "game/weapon/WeaponGun.h"
#include "game/weapon/WeaponMelee.h"

namespace ll {

namespace {

// A press that cannot land within this many frames is dropped.
constexpr int PRESS_PATIENCE = 90;
// Canvas units a held finger must travel before the touch area follows it as a drag.
constexpr float DRAG_START = 14;
// Where a boss is aimed: this far above its root.
constexpr float BOSS_AIM_HEIGHT = 1.6f;
// Game seconds a less than perfect hand holds one aim error before it wavers to another.
constexpr double AIM_WAVER = 0.2;
// Game seconds an enemy stays remembered as seen once it is no longer aimed at.
constexpr double SEEN_MEMORY = 3;

}  // namespace

void AutoPlayer::Fight(GameManager* gm, Player* player, ScreenInGame* hud) {
    FindHudControls(hud);
    if (!hud || !hud->isShowing || Time::timeScale <= 0 || !player->isActive || player->isDead) {
        LiftFire();
        // A pause panel left up (a stray back key in a window) is resumed.
        if (hud && hud->canvasPause && hud->canvasPause->blocksRaycasts) {
            if (WithPad())
                pad_.Tap(PadButton::Start);
            else if (btnResume_)
                click_.Step(btnResume_);
        }
        return;
    }
    auto* weapon = player->GetCom<PlayerWeapon>();
    if (!weapon) return;
    CollectCandidates(gm);
    GunReach reach;
    auto* gun = dynamic_cast<WeaponGun*>(weapon->currentWp);
    const bool haveReach = gun && BuildReach(player, weapon, reach);
    int target = haveReach ? ChooseTarget(candidates_, reach, player->node().position()) : -1;
    // A rock in a boss's hand or in the air comes first: shot apart, it hurts nobody.
    if (haveReach && !rocks_.empty())
        if (int r = ChooseTarget(rocks_, reach, player->node().position()); r >= 0) {
            candidates_.push_back(rocks_[static_cast<size_t>(r)]);
            target = static_cast<int>(candidates_.size()) - 1;
        }
    quietFor_ = target >= 0 ? 0 : quietFor_ + Time::deltaTime;
    Walk(player, target >= 0);

    // A switch still waiting for its press when the gun started a reload of its own.
    if (pendingPress_ && pendingPress_ == btnChangeGun_ && gun && gun->isReload && !click_.Busy()) {
        click_.Cancel();
        pendingPress_ = nullptr;
    }
    StepPress();
    if (!pendingPress_ && heldKey_ == Key::Unknown && keyRest_ == 0 && !pad_.Tapping() &&
        !UseAbilities(player, hud) && !Throw(player, hud))
        ManageGuns(weapon, gun, target >= 0);
    auto* aim = player->GetCom<PlayerAim>();
    if (weapon->Busy() || !gun || (aim && aim->isChanging)) {
        LiftFire();
        return;
    }
    Shoot(gun, reach, target);
}

void AutoPlayer::ManageGuns(PlayerWeapon* weapon, WeaponGun* gun, bool anyInReach) {
    auto press = [this](Button* button, Key key, int& count) {
        if (key == Key::R && ForgetsReload()) return;
        if (!QueuePress(button, key)) return;
        ++count;
        if (key == Key::C) lastSwitch_ = Time::time;
        if (key == Key::R) reloadRolled_ = false;
    };
    if (dynamic_cast<WeaponMelee*>(weapon->currentWp)) {
        // The melee weapon in hand (left there by someone else): back to the guns.
        press(btnChangeGun_, Key::C, actions_.switches);
        return;
    }
    if (!gun || gun->isReload || weapon->Busy()) return;
    // No switch in the middle of a reload, and switches keep their distance:
    // two guns of different reach could otherwise hand the finger back and forth.
    WeaponGun* other = gun == weapon->wp1 ? weapon->wp2 : weapon->wp1;
    const bool canSwitch = other && !other->isReload && Time::time - lastSwitch_ > tactics.switchPause;
    if (gun->bulletCount <= 0) {
        LiftFire();
        // Empty in the middle of a fight: the other gun is quicker than a reload.
        if (anyInReach && canSwitch && other->bulletCount > 0)
            press(btnChangeGun_, Key::C, actions_.switches);
        else
            press(btnReload_, Key::R, actions_.reloads);
        return;
    }
    if (anyInReach || quietFor_ < 0.5f) return;
    // A quiet moment: back to the first gun (it reloads there if it ran dry),
    // and a full magazine.
    if (gun != weapon->wp1 && canSwitch && quietFor_ > 1.5f) {
        press(btnChangeGun_, Key::C, actions_.switches);
        return;
    }
    const int max = gun->MaxBullet();
    if (max > 0 && static_cast<float>(gun->bulletCount) < tactics.topUpBelow * static_cast<float>(max))
        press(btnReload_, Key::R, actions_.reloads);
}

bool AutoPlayer::BuildReach(Player* player, PlayerWeapon* weapon, GunReach& out) const {
    auto* gun = dynamic_cast<WeaponGun*>(weapon->currentWp);
    auto* aim = player->GetCom<PlayerAim>();
    Camera* cam = Camera::Main();
    if (!gun || !aim || !aim->pivolGun || !cam) return false;
    out.pivot = aim->pivolGun->position();
    out.pivotAngle = aim->pivolGun->rotation();
    out.muzzle = gun->ShotOrigin();
    out.shotDir = gun->ShotDirection();
    if (out.shotDir.SqrLength() < 0.5f) return false;
    out.range = gun->distaceShoot;
    out.minAngle = aim->minAngle;
    out.maxAngle = aim->maxAngle;
    cam->WorldBounds(Camera::Screen(), out.viewMin, out.viewMax);
    return true;
}

void AutoPlayer::CollectCandidates(GameManager* gm) {
    candidates_.clear();
    ownerEnemy_.clear();
    ownerPace_.clear();
    live_.swap(livePrev_);
    live_.clear();
    Spawner* spawner = gm->spawner;
    if (!spawner) return;
    auto track = [this](const Enemy* e) {
        Live l{e, e->node().position(), 0};
        for (const Live& p : livePrev_) {
            if (p.enemy != e) continue;
            const float dt = Time::deltaTime;
            l.vx = dt > 0 ? p.vx + ((l.pos.x - p.pos.x) / dt - p.vx) * 0.2f : p.vx;
            break;
        }
        live_.push_back(l);
    };
    // Which enemy an aim owner is and how fast it walks, for the aim's error.
    auto note = [this](int owner, const Enemy* e) {
        const auto at = static_cast<size_t>(owner);
        if (ownerEnemy_.size() <= at) {
            ownerEnemy_.resize(at + 1, nullptr);
            ownerPace_.resize(at + 1, 0);
        }
        ownerEnemy_[at] = e;
        ownerPace_[at] = live_.back().vx;
    };
    int owner = 0;
    for (Zombie* z : spawner->zombieList) {
        ++owner;
        if (!z || z->isDead) continue;
        track(z);
        note(owner, z);
        AddPartCandidates(z, owner);
    }
    rocks_.clear();
    bosses_.clear();
    puddles_.clear();
    for (BossBase* boss : spawner->bossList) {
        ++owner;
        if (!boss || boss->isDead) continue;
        track(boss);
        note(owner, boss);
        bosses_.push_back(boss->node().position());
        candidates_.push_back({owner, boss->node().position() + Vec2{0, BOSS_AIM_HEIGHT}, 0});
        if (auto* t = boss->GetCom<BossThorwnAttack>(); t && t->currentRock && !t->currentRock->isExplosion)
            rocks_.push_back({-owner, t->currentRock->node().position(), 0});
    }
    // Thrown rocks fly, and puddles lie, among the level's effects.
    if (Node* effects = spawner->effectTf)
        for (size_t i = 0; i < effects->childCount(); ++i) {
            Node* n = effects->child(i);
            if (!n->activeSelf()) continue;
            if (auto* rock = n->GetComponent<Rock>()) {
                if (rock->isThorw && !rock->isExplosion)
                    rocks_.push_back({-1000 - static_cast<int>(i), n->position(), 0});
            } else if (auto* vomit = n->GetComponent<MedicineVomit>()) {
                ParticleSystem* puddle = vomit->vomitRegionParticle;
                if (!puddle || puddle->particleCount() == 0) continue;
                float lo = 1e9f, hi = -1e9f;
                for (const ParticleSystem::Particle& p : puddle->particles()) {
                    lo = std::min(lo, p.pos.x - p.size);
                    hi = std::max(hi, p.pos.x + p.size);
                }
                puddles_.push_back({lo, hi});
            }
        }
}

void AutoPlayer::AddPartCandidates(const Zombie* zombie, int owner) {
    auto* skin = zombie->GetCom<ZombieSkin>();
    if (!skin) return;
    for (ZombieBody* part : skin->bodyList) {
        if (!part || !part->GetNode()->activeInHierarchy()) continue;
        int priority = -1;
        if (part->bodyType == BodyType::Head)
            priority = tactics.preferHead ? 0 : 1;
        else if (part->bodyType == BodyType::Chest)
            priority = tactics.preferHead ? 1 : 0;
        if (priority < 0) continue;
        candidates_.push_back({owner, part->node().position(), priority});
    }
}

int AutoPlayer::CountAhead(float x, float lead, float from, float to) const {
    int n = 0;
    for (const Live& l : live_) {
        const float ahead = l.pos.x + l.vx * lead - x;
        n += ahead >= from && ahead <= to;
    }
    return n;
}

void AutoPlayer::Walk(Player* player, bool anyInReach) {
    walkXs_.clear();
    for (const Live& l : live_) walkXs_.push_back(l.pos.x);
    bossXs_.clear();
    for (Vec2 b : bosses_) bossXs_.push_back(b.x);
    WalkSight sight;
    sight.px = player->node().position().x;
    sight.enemies = walkXs_;
    sight.bosses = bossXs_;
    sight.puddles = puddles_;
    sight.anyInReach = anyInReach;
    sight.quietFor = quietFor_;
    WalkRules rules;
    rules.walkBackBelow = tactics.walkBackBelow;
    rules.walkBackUntil = tactics.walkBackUntil;
    rules.bossKeepAway = tactics.bossKeepAway;
    rules.bossKeepUntil = tactics.bossKeepUntil;
    rules.advanceAfter = tactics.advanceAfter;
    rules.retreatDelay = skill_.retreatDelay;
    const int want = feet_.Decide(sight, rules, walking_, Time::time);
    if (WithPad()) {
        // The stick held over: the HUD presses the walk button for it while it can.
        if (want < 0 && walking_ >= 0) ++actions_.retreats;
        if (want > 0 && walking_ <= 0) ++actions_.advances;
        walking_ = want;
        pad_.LeftStick({static_cast<float>(want), 0});
        return;
    }
    if (want == walking_) {
        // Still walking unless the button lost the finger (the screen faded, the focus went).
        if (want == 0 || walkKey_ != Key::Unknown || walk_.IsDown()) return;
    }
    walk_.Up();
    if (walkKey_ != Key::Unknown) {
        Input::InjectKey(walkKey_, false);
        walkKey_ = Key::Unknown;
    }
    const int was = walking_;
    walking_ = 0;
    if (want == 0) return;
    Node* control = WithKeys() ? nullptr : want < 0 ? btnLeft_ : btnRight_;
    if (control) {
        auto* rect = control->GetComponent<UIRect>();
        if (!rect) return;
        Vec2 c = BotScreen::CentreOf(*rect);
        if (!BotScreen::PressReaches(scene(), c, control)) return;
        walk_.Down(BotScreen::CanvasToWindow(c));
    } else {
        walkKey_ = want < 0 ? Key::A : Key::D;
        Input::InjectKey(walkKey_, true);
    }
    walking_ = want;
    if (want != was) (want < 0 ? actions_.retreats : actions_.advances) += 1;
}

bool AutoPlayer::PressDownPoint(const GunReach& reach, float pivotAngle, Vec2 target, Vec2& out) const {
    Camera* cam = Camera::Main();
    if (!cam || !touchArea_) return false;
    const float dist = Vec2::Distance(reach.pivot, target);
    const Vec2 targetCanvas = BotScreen::WindowToCanvas(cam->WorldToScreen(target));
    // Any point on the pivot's line gives the same aim: slide along it until
    // the press lands on the touch area, not on a button or a panel.
    for (float t : {0.85f, 0.7f, 0.55f, 0.4f, 1.15f, 1.3f, 0.3f}) {
        Vec2 window = cam->WorldToScreen(AimPoint(reach, pivotAngle, dist * t));
        Vec2 canvas = BotScreen::WindowToCanvas(window);
        if (canvas.x < 1 || canvas.y < 1 || canvas.x > 1919 || canvas.y > 1079) continue;
        if (Vec2::Distance(canvas, targetCanvas) < DRAG_START) continue;
        if (!BotScreen::PressReaches(scene(), canvas, touchArea_)) continue;
        out = window;
        return true;
    }
    return false;
}

void AutoPlayer::Shoot(WeaponGun* gun, const GunReach& reach, int target) {
    Camera* cam = Camera::Main();
    if (!cam || target < 0 || gun->isReload || gun->bulletCount <= 0) {
        LiftFire();
        return;
    }
    const AimCandidate& c = candidates_[static_cast<size_t>(target)];
    float angle = 0;
    if (!SolveAim(reach, c.point, angle) || !HumanAim(reach, c, angle)) {
        LiftFire();
        return;
    }
    if (WithPad()) {
        ShootWithPad(gun, angle);
        return;
    }
    // The keys fire at the cursor: the same presses, made by the F key where the cursor rests.
    BotFinger& fire = WithKeys() ? keyFire_ : fire_;
    const Vec2 aimWorld = AimPoint(reach, angle, Vec2::Distance(reach.pivot, c.point));
    const Vec2 aimWindow = cam->WorldToScreen(aimWorld);
    const bool automatic = dynamic_cast<MachineGun*>(gun) != nullptr;
    if (automatic) {
        // A popup or the pause panel makes the HUD let go of the trigger under
        // a held finger: lift it, to press again once the road is clear.
        auto* input = gun->control ? gun->control->GetCom<PlayerInput>() : nullptr;
        if (fire.IsDown() && fire.HeldFrames() >= 1 && input && !input->touchDown) {
            fire.Up();
            return;
        }
        if (!fire.IsDown()) {
            Vec2 down;
            if (PressDownPoint(reach, angle, aimWorld, down)) fire.Down(down);
        } else {
            // A finger is never quite still; the gun follows it only while it moves.
            const float jitter = (Time::frameCount % 2) ? 1.0f : -1.0f;
            fire.Move(aimWindow + Vec2{0, jitter});
        }
        return;
    }
    // Single shots: a short tap per shot, as fast as the gun allows.
    if (fire.IsDown()) {
        if (fire.HeldFrames() >= 1) fire.Up();
        return;
    }
    if (Time::time < nextTap_ || Time::time - gun->timeAttack < gun->Rate()) return;
    Vec2 down;
    if (!PressDownPoint(reach, angle, aimWorld, down)) return;
    fire.Down(down);
    nextTap_ = Time::time + std::max(gun->Rate(), 0.05f);
}

void AutoPlayer::ShootWithPad(WeaponGun* gun, float angle) {
    // The pad aims along the stick from the gun's pivot: the stick points
    // where the gun should.
    const float rad = angle * DEG2RAD;
    pad_.RightStick({std::cos(rad), std::sin(rad)});
    if (dynamic_cast<MachineGun*>(gun)) {
        // The HUD lets go of a held trigger under a popup or the pause panel:
        // let go too, to pull again once the road is clear.
        auto* input = gun->control ? gun->control->GetCom<PlayerInput>() : nullptr;
        if (pad_.IsHeld(PadButton::RightTrigger) && input && !input->touchDown) {
            pad_.Hold(PadButton::RightTrigger, false);
            return;
        }
        pad_.Hold(PadButton::RightTrigger, true);
        return;
    }
    if (pad_.IsHeld(PadButton::RightTrigger)) pad_.Hold(PadButton::RightTrigger, false);
    if (Time::time < nextTap_ || Time::time - gun->timeAttack < gun->Rate()) return;
    // One pull per shot; the pull aims at once where the stick points, as a tap does.
    if (pad_.Tap(PadButton::RightTrigger)) nextTap_ = Time::time + std::max(gun->Rate(), 0.05f);
}

void AutoPlayer::LiftFire() {
    fire_.Up();
    keyFire_.Up();
    pad_.Hold(PadButton::RightTrigger, false);
}

void AutoPlayer::StopWalk() {
    walk_.Up();
    pad_.LeftStick({});
    walking_ = 0;
}

namespace {

// The pad's button for the HUD control a key stands for.
PadButton BotPadButtonFor(Key key) {
    switch (key) {
        case Key::R:
            return PadButton::X;
        case Key::C:
            return PadButton::Y;
        case Key::V:
            return PadButton::A;
        case Key::B:
            return PadButton::LeftTrigger;
        case Key::Space:
            return PadButton::RightShoulder;
        case Key::H:
            return PadButton::LeftShoulder;
        default:
            return PadButton::None;
    }
}

}  // namespace

bool AutoPlayer::QueuePress(Button* button, Key key) {
    if (pendingPress_ || heldKey_ != Key::Unknown || keyRest_ > 0 || pad_.Tapping()) return false;
    if (WithPad()) {
        const PadButton b = BotPadButtonFor(key);
        return b != PadButton::None && pad_.Tap(b);
    }
    if (button && !WithKeys()) {
        if (!BotScreen::CanPress(button)) return false;
        pendingPress_ = button;
        pendingFrames_ = 0;
        StepPress();
        return true;
    }
    Input::InjectKey(key, true);
    heldKey_ = key;
    return true;
}

void AutoPlayer::StepPress() {
    if (!pendingPress_) return;
    if (click_.Step(pendingPress_) || ++pendingFrames_ > PRESS_PATIENCE) {
        if (pendingFrames_ > PRESS_PATIENCE) click_.Cancel();
        pendingPress_ = nullptr;
    }
}

bool AutoPlayer::UseAbilities(Player* player, ScreenInGame* hud) {
    auto* health = player->GetCom<PlayerHealth>();
    if (health && health->maxHp > 0 && health->currentHp < tactics.healBelow * health->maxHp &&
        BotScreen::CanPress(hud->btnHealth)) {
        const bool queued = QueuePress(hud->btnHealth, Key::H);
        actions_.heals += queued;
        return queued;
    }
    const float px = player->node().position().x;
    if (CountAhead(px, 0, tactics.rocketNear, tactics.rocketFar) >= tactics.rocketCrowd &&
        BotScreen::CanPress(hud->btnRocket)) {
        const bool queued = QueuePress(hud->btnRocket, Key::Space);
        actions_.rockets += queued;
        return queued;
    }
    return false;
}

bool AutoPlayer::Throw(Player* player, ScreenInGame* hud) {
    auto* weapon = player->GetCom<PlayerWeapon>();
    if (!weapon || !weapon->weaponThrow || weapon->Busy() ||
        (weapon->currentWp && weapon->currentWp->IsReload()))
        return false;
    const float px = player->node().position().x;
    const bool fire = dynamic_cast<FireThrow*>(weapon->weaponThrow) != nullptr;
    const int caught = fire ? CountAhead(px, tactics.fireLead, tactics.fireReach - 0.5f,
                                         tactics.fireReach + tactics.fireBeyond)
                            : CountAhead(px, tactics.bombLead, tactics.bombReach - tactics.bombRadius,
                                         tactics.bombReach + tactics.bombRadius);
    if (skill_.throwDelay > 0) {
        // A late throw: the group seen a moment ago, the bottle or bomb thrown at
        // where it was, whether it is still there or not.
        if (caught >= tactics.groupSize && throwSeenAt_ < 0) throwSeenAt_ = Time::time;
        if (throwSeenAt_ < 0 || Time::time - throwSeenAt_ < skill_.throwDelay) return false;
    } else if (caught < tactics.groupSize) {
        return false;
    }
    if (!BotScreen::CanPress(hud->btnBomb)) return false;
    LiftFire();
    const bool queued = QueuePress(hud->btnBomb, Key::B);
    actions_.throws += queued;
    if (queued) throwSeenAt_ = -1;
    return queued;
}

void AutoPlayer::SetSkill(const BotSkill& skill) {
    skill_ = skill;
    dice_.Seed(Random::seed());
}

bool AutoPlayer::HumanAim(const GunReach& reach, const AimCandidate& c, float& angle) {
    const auto at = static_cast<size_t>(std::max(c.owner, 0));
    const void* enemy = c.owner > 0 && at < ownerEnemy_.size() ? ownerEnemy_[at] : nullptr;
    // A rock has no enemy of its own: its (negative) owner tells one from another.
    const void* key = enemy ? enemy : reinterpret_cast<const void*>(static_cast<intptr_t>(c.owner));
    const bool newTarget = key != reactTo_;
    reactTo_ = key;
    if (skill_.reactionTime > 0) {
        // The eye takes in each enemy once: going back to one already seen is at once.
        auto seen = std::find_if(seen_.begin(), seen_.end(), [key](const Seen& s) { return s.key == key; });
        if (seen == seen_.end()) {
            // Enemies long out of sight are forgotten, so the list stays short.
            std::erase_if(seen_, [](const Seen& s) { return Time::time - s.last > SEEN_MEMORY; });
            seen_.push_back({key, Time::time, Time::time});
            seen = seen_.end() - 1;
        }
        seen->last = Time::time;
        if (Time::time - seen->first < skill_.reactionTime) return false;
    }
    const float pace = enemy ? ownerPace_[at] : 0;
    const float spread = skill_.AimSpread(pace, Vec2::Distance(reach.muzzle, c.point));
    if (spread <= 0) return true;
    // The hand settles on a new target, then wavers a few times a second.
    if (newTarget || Time::time - aimRolledAt_ >= AIM_WAVER) {
        aimOffset_ = dice_.Spread(spread);
        aimRolledAt_ = Time::time;
    }
    angle += aimOffset_;
    return true;
}

bool AutoPlayer::ForgetsReload() {
    if (skill_.missedReload <= 0) return false;
    if (Time::time < reloadForgotUntil_) return true;
    if (reloadRolled_) return false;
    reloadRolled_ = true;
    if (!dice_.Chance(skill_.missedReload)) return false;
    reloadForgotUntil_ = Time::time + skill_.reloadFumble;
    return true;
}

}  // namespace ll
