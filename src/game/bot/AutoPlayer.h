#pragma once
// `lastlane --autoplay`: a player made of code. It reads the game to decide
// (where the zombies are, the magazine, the health, which popup is up) and
// acts only as a person would: fingers on the HUD's touch area and buttons,
// and the popups' buttons between levels.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Key.h"
#include "game/bot/BotAim.h"
#include "game/bot/BotFinger.h"
#include "game/bot/BotPad.h"
#include "game/bot/BotReport.h"
#include "game/bot/BotSkill.h"
#include "game/bot/BotWalk.h"

namespace ll {

class AdOverlay;
class Button;
class GameManager;
class Node;
class Player;
class PlayerWeapon;
class PopupArmory;
class PopupBase;
class ScreenInGame;
class Tutorial;
class WeaponGun;
class Zombie;
class ZombieHuman;

// What the bot plays a level with: fingers on the HUD, a gamepad alone, or
// the keys and the mouse cursor alone (the popups between levels are still
// pressed with a finger).
enum class BotInput { Touch, Pad, Keys };

// Plays a range of levels in order. A win goes on by the win popup's next
// button; a loss is replayed once by the lose popup's replay button; a second
// loss (or a level that runs past the time limit) ends that level's line, and
// the next level starts as the command line starts one. Each level's line is
// handed to onLine as it is decided; onFinished runs once after the last.
//
// Without a level to play it starts at the home screen as a player would:
// play (the first-run tutorial, played through), the tutorial's popups and
// its win popup's way home, continue (the armory and its second-gun lesson,
// pressed through), start, and the current level as above.
class AutoPlayer : public Component {
  public:
    // Bot fingers: ids far from the mouse's and from SDL's finger ids.
    static constexpr int64_t FIRE_FINGER = 0x7B07'0001;
    static constexpr int64_t WALK_FINGER = 0x7B07'0002;
    static constexpr int64_t BUTTON_FINGER = 0x7B07'0003;

    struct Settings {
        int firstLevel = 0;  // 0: from the home screen to the current level (and only that one)
        int lastLevel = 0;
        // Start the first level here; false when the boot commands start it.
        bool startFirstLevel = false;
        float timeLimit = 600;  // game seconds before a level counts as lost
        int maxAttempts = 2;
        BotInput input = BotInput::Touch;
    };

    // Fighting rules; the defaults are what the bot plays with.
    struct Tactics {
        float walkBackBelow = 2.2f;  // units from the nearest zombie that start a retreat
        float walkBackUntil = 3.6f;  // ... and end it
        float advanceAfter = 6;      // game seconds with nothing in reach before walking on
        float topUpBelow = 0.5f;     // magazine share under which a quiet moment reloads
        float healBelow = 0.4f;      // of the maximum hit points
        float switchPause = 3;       // game seconds between two gun switches
        int groupSize = 3;           // zombies a throw must catch
        // Where a throw lands, measured on the player templates: a bomb bursts
        // this long after the press (the hand's trip and the fuse), this far
        // ahead, over this radius; a fire bottle lights its wall this long
        // after the press, this far ahead, and catches zombies walking into it
        // from up to fireBeyond further on.
        float bombLead = 3.2f, bombReach = 11.2f, bombRadius = 1.4f;
        float fireLead = 2.5f, fireReach = 6.4f, fireBeyond = 3.0f;
        int rocketCrowd = 5;                         // zombies in the strike's reach that earn the rocket
        float rocketNear = 3.0f, rocketFar = 13.5f;  // the strike's reach ahead of the player
        bool preferHead = true;
        // Units from a boss that start a retreat (its strike reaches 2 and a
        // little), and end it.
        float bossKeepAway = 3.4f, bossKeepUntil = 4.6f;
    };

    Settings settings;
    Tactics tactics;
    // How well it plays: the default (all zero) is the bot at its best.
    const BotSkill& skill() const { return skill_; }
    // Also seeds the bot's dice from the game's seed, so a seeded run repeats.
    void SetSkill(const BotSkill& skill);
    std::function<void(const std::string&)> onLine;
    std::function<void()> onFinished;

    // Every level decided so far.
    const std::vector<LevelRun>& results() const { return results_; }
    bool finished() const { return phase_ == Phase::Finished; }
    // Full-screen ads the bot has closed.
    int adsClosed() const { return adsClosed_; }

    // Room for a crowd's worth of what it tracks, so its own bookkeeping
    // stays off the heap during a fight.
    static constexpr size_t CROWD = 64;
    AutoPlayer();

    void Update() override;
    void OnDisable() override;

  private:
    enum class Phase { Boot, Menus, Starting, Playing, Ended, Leaving, Finished };

    // Harness.
    void Boot(GameManager* gm);
    void WaitForStart(GameManager* gm, Player* player);
    void Play(GameManager* gm, Player* player);
    void AfterEnd(GameManager* gm);
    void EndAttempt(GameManager* gm, Player* player, bool win, bool timeout);
    // The level's line is final: kept and handed on.
    void Decide();
    void NextLevel(GameManager* gm);
    void StartDirect(GameManager* gm, int level);
    void Finish();
    void ReleaseAll();
    // A full-screen ad covers the game: true while it does, closing it as a
    // player would once its close button is offered.
    bool CloseAd();

    // The way from the home screen to the first level: what is on screen
    // decides the next press.
    void ThroughMenus(GameManager* gm, Player* player);
    // The armory: its lesson's lifted buttons, then start.
    void InArmory(GameManager* gm, PopupArmory* armory);
    // The first-run tutorial's running step, played as its prompts ask:
    // walk to the flag, shoot its zombies, press what the hand points at.
    void PlayTutorial(Player* player, Tutorial* step);
    // The button under the tutorial's pointing hand, while it shows.
    Button* ButtonUnderHand() const;
    void HoldWalk(Node* control);
    void ShootTutorialZombies(Player* player, const std::vector<ZombieHuman*>& zombies);

    // Popups and screens. Every popup but the end-of-level ones is answered
    // here; true while one is up.
    bool HandleSidePopups();
    Button* AnswerTo(PopupBase* popup) const;
    ScreenInGame* Hud() const;
    void FindHudControls(ScreenInGame* hud);

    // The fight.
    void Fight(GameManager* gm, Player* player, ScreenInGame* hud);
    bool BuildReach(Player* player, PlayerWeapon* weapon, GunReach& out) const;
    void CollectCandidates(GameManager* gm);
    // The head and chest of a zombie, as aim candidates of `owner`.
    void AddPartCandidates(const Zombie* zombie, int owner);
    void Walk(Player* player, bool anyInReach);
    void ManageGuns(PlayerWeapon* weapon, WeaponGun* gun, bool anyInReach);
    void Shoot(WeaponGun* gun, const GunReach& reach, int target);
    bool PressDownPoint(const GunReach& reach, float pivotAngle, Vec2 target, Vec2& out) const;
    void LiftFire();
    // The skill's reaction and aim error on a solved aim: false while the eye
    // has not yet taken in a new target; else `angle` is where the hand puts it.
    bool HumanAim(const GunReach& reach, const AimCandidate& c, float& angle);
    // Whether the reload due now is forgotten (rolled once per reload due).
    bool ForgetsReload();
    void StopWalk();
    // The pad's half of the fight: the same decisions, made with sticks and buttons.
    void ShootWithPad(WeaponGun* gun, float angle);
    bool WithPad() const { return settings.input == BotInput::Pad; }
    bool WithKeys() const { return settings.input == BotInput::Keys; }
    // Queues a press of a HUD button (or the key that does the same when the
    // layout has no such button); false when one is already queued.
    bool QueuePress(Button* button, Key key);
    void StepPress();
    bool Throw(Player* player, ScreenInGame* hud);
    bool UseAbilities(Player* player, ScreenInGame* hud);
    // Zombies (or bosses) at least `from` and at most `to` units ahead of x
    // in `lead` game seconds, at the pace they walk now.
    int CountAhead(float x, float lead, float from, float to) const;

    Phase phase_ = Phase::Boot;
    AdOverlay* adOverlay_ = nullptr;
    bool adClosing_ = false;
    int adsClosed_ = 0;
    int level_ = 0;                           // the level of the current line
    int attempt_ = 0;                         // starts of it so far
    float startWait_ = 0;                     // real seconds waiting for a start or a popup
    float menuTime_ = 0;                      // real seconds on the way from the home screen
    const Tutorial* tutorialStep_ = nullptr;  // the step last seen running
    double gameTime_ = 0;
    uint64_t shots0_ = 0;
    LevelRun pending_{};    // the attempt that just ended
    bool decided_ = false;  // pending_ is the level's final line
    std::vector<LevelRun> results_;

    BotFinger fire_{FIRE_FINGER};
    BotFinger keyFire_{FIRE_FINGER, Key::F};
    BotFinger walk_{WALK_FINGER};
    BotFinger button_{BUTTON_FINGER};
    BotClick click_{button_};
    BotPad pad_;
    Button* pendingPress_ = nullptr;
    int pendingFrames_ = 0;
    Key heldKey_ = Key::Unknown;  // tapped: down one frame, up the next
    int keyRest_ = 0;             // frames to wait after a tap before the next
    Key walkKey_ = Key::Unknown;  // held while walking without walk buttons

    // HUD controls that are not public fields of the screen, found by name.
    ScreenInGame* hudSeen_ = nullptr;
    Node* touchArea_ = nullptr;
    Button* btnReload_ = nullptr;
    Button* btnChangeGun_ = nullptr;
    Node* btnLeft_ = nullptr;
    Node* btnRight_ = nullptr;
    Button* btnResume_ = nullptr;

    // What the bot did in the current attempt, for the log.
    struct Actions {
        int reloads = 0, switches = 0, throws = 0, rockets = 0, heals = 0, retreats = 0, advances = 0;
    };
    Actions actions_{};

    // Fight state.
    struct Live {
        const void* enemy;
        Vec2 pos;
        float vx;  // walking pace along the road, units per game second (smoothed)
    };
    std::vector<AimCandidate> candidates_;
    std::vector<AimCandidate> rocks_;    // held and flying rocks, shot before anything else
    std::vector<Vec2> bosses_;           // living bosses' roots
    std::vector<Vec2> puddles_;          // the x spans of the poison puddles on the road
    std::vector<Live> live_, livePrev_;  // the living enemies this frame and the last
    float quietFor_ = 0;                 // game seconds without anything in reach
    int walking_ = 0;                    // -1 back, 1 forward, 0 standing
    double nextTap_ = 0;                 // game time of the next single shot
    double lastSwitch_ = -1000;
    const PopupBase* closing_ = nullptr;  // a popup answered that closes itself in a while
    const PopupBase* stuckOn_ = nullptr;  // a popup the bot found no answer to, and for how long
    float stuckFor_ = 0;

    // Skill: what a person's hand and eye add to the fight.
    BotSkill skill_;
    BotDice dice_;
    std::vector<const void*> ownerEnemy_;  // per aim owner: its enemy (null for rocks)
    std::vector<float> ownerPace_;         // ... and its walking pace
    const void* reactTo_ = nullptr;        // the enemy last aimed at
    struct Seen {
        const void* key;
        double first, last;  // game times it was first and last aimed at
    };
    std::vector<Seen> seen_;      // enemies the eye has taken in
    float aimOffset_ = 0;         // degrees the hand is off, for this shot
    double aimRolledAt_ = -1000;  // game time the offset was rolled
    bool reloadRolled_ = false;   // whether the reload due now was already rolled for
    double reloadForgotUntil_ = -1;
    double throwSeenAt_ = -1;             // game time a group for a throw was first seen (-1: none)
    BotWalk feet_;                        // the retreats and advances
    std::vector<float> walkXs_, bossXs_;  // ... and what they go by, this frame
};

}  // namespace ll
