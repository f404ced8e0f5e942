#include "game/tutorial/TutorialScene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/enemy/zombie/ZombieHuman.h"
#include "game/framework/GameManager.h"
#include "game/prefabs/MapPrefabs.h"
#include "game/prefabs/PlayerPrefabs.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/ui/ScreenInGame.h"
#include "game/ui/UiBuilder.h"

namespace ll {

namespace {

using namespace HudStyle;
using namespace UiAnchor;

// The goal zone answers the player's colliders only.
int GoalLayer() {
    int goal = EnsurePhysicsLayer(TutorialLayout::GOAL_LAYER);
    int player = EnsurePhysicsLayer(MapLayers::PLAYER);
    if (goal < 0) return -1;
    for (int l = 0; l < 32; ++l) Physics2D::SetLayerCollision(goal, l, l == player);
    return goal;
}

// A scripted zombie: an ordinary walker from the game's templates, idle and
// out of sight under the container until its step places it.
ZombieHuman* BuildZombie(Scene& scene, Node* container, const std::string& name, float y) {
    Node* n = TemplateRegistry::Default().Build(scene, TutorialLayout::ZOMBIE_TEMPLATE);
    if (!n) return nullptr;
    n->SetActive(false);
    n->SetName(name);
    n->SetParent(container, false);
    n->SetPosition({0, y});
    auto* z = n->GetComponent<ZombieHuman>();
    if (!z) Log::Error("Template {} has no ZombieHuman", TutorialLayout::ZOMBIE_TEMPLATE);
    return z;
}

// An instruction line: white bold text on a dark rounded strip near the top.
Node* Line(UiBuilder& b, Node* parent, const char* name, const char* text, float y) {
    Node* n = b.Rect(name, parent, TOP, {1120, 104}, {0, y}, {0.5f, 1});
    b.Panel(n, PANEL, 28);
    b.Label(n, "Label", text, 50, true, CENTER, {1080, 80}, {});
    n->SetActive(false);
    return n;
}

// The bomb prompt sits left of the bomb button and a little above it, over
// the heads of the group on the road.
Node* BombLine(UiBuilder& b, Node* parent) {
    Node* n = b.Rect("TxtBombTap", parent, BOTTOM_RIGHT, {820, 96}, {-665, 560});
    b.Panel(n, PANEL, 28);
    b.Label(n, "Label", "Throw a bomb into the group", 42, true, CENTER, {780, 70}, {});
    n->SetActive(false);
    return n;
}

template <typename T>
T* Step(Scene& scene, Node* parent, const char* name, std::vector<Tutorial*>& list) {
    Node* n = scene.CreateNode(name, parent);
    n->SetActive(false);
    T* step = n->AddComponent<T>();
    list.push_back(step);
    return step;
}

Node* Child(Node* parent, const char* name) {
    return parent ? parent->Find(name) : nullptr;
}

template <typename T>
T* ChildComponent(Node* parent, const char* name) {
    Node* n = Child(parent, name);
    return n ? n->GetComponent<T>() : nullptr;
}

// Puts `n` right before `before` among their siblings (at the end without it).
void PlaceBefore(Node* n, Node* before) {
    if (!n) return;
    if (!before || before->parent() != n->parent()) {
        n->SetAsLastSibling();
        return;
    }
    int at = before->GetSiblingIndex();
    n->SetSiblingIndex(n->GetSiblingIndex() < at ? at - 1 : at);
}

// The HUD's parts the steps show, hide, lift and point at.
struct HudParts {
    Node* hud = nullptr;
    Node* btnRight = nullptr;
    Node* gunNode = nullptr;
    Node* magazine = nullptr;
    Button* btnReload = nullptr;
    Button* btnMelee = nullptr;
    Button* btnBomb = nullptr;
    Button* btnGun = nullptr;
    // Everything but the walk-right button waits until its step.
    std::vector<Node*> hidden;
};

HudParts FindHudParts(Node* canvas) {
    HudParts p;
    p.hud = Child(canvas, "ScreenInGame");
    p.btnRight = Child(p.hud, "BtnRight");
    p.gunNode = Child(p.hud, "BtnChangeGun");
    p.btnReload = ChildComponent<Button>(p.hud, "BtnReload");
    p.btnMelee = ChildComponent<Button>(p.hud, "BtnMelee");
    p.btnBomb = ChildComponent<Button>(p.hud, "BtnBomb");
    p.btnGun = p.gunNode ? p.gunNode->GetComponent<Button>() : nullptr;
    p.magazine = Child(p.hud, "Magazine");
    for (const char* name : {"BtnLeft", "BtnReload", "BtnChangeGun", "BtnMelee", "BtnBomb", "Magazine",
                             "Level", "BtnRocket", "BtnHealth", "BtnArmory", "BtnPause"})
        if (Node* n = Child(p.hud, name)) p.hidden.push_back(n);
    return p;
}

// What the tutorial lays over the HUD: the cover, the hand, the walk button's
// glow and the instruction lines.
struct Overlay {
    Node* cover = nullptr;
    Node* hand = nullptr;
    Image* shadow = nullptr;
    Node* txtSwitch = nullptr;
    Node* txtWalk = nullptr;
    Node* txtShoot = nullptr;
    Node* txtLegs = nullptr;
    Node* txtFinish = nullptr;
    Node* txtReload = nullptr;
    Node* txtBomb = nullptr;
    Node* txtBombTap = nullptr;
    Node* txtMelee = nullptr;

    // What the cover helper hides when it closes: the hand and every line.
    std::vector<Node*> Hideable() const {
        std::vector<Node*> out;
        for (Node* n : {hand, txtWalk, txtShoot, txtLegs, txtFinish, txtReload, txtBomb, txtBombTap, txtMelee,
                        txtSwitch})
            if (n) out.push_back(n);
        return out;
    }
};

// The pointing hand, bobbing over whatever it points at.
Node* BuildHand(UiBuilder& b, Scene& scene, Node* hud) {
    Node* hand = b.Rect(TutorialNodes::HAND, hud, BOTTOM_LEFT, {110, 170}, {}, {0.48f, 0});
    Node* handSprite = b.Stretch("Sprite", hand);
    Image* handImg = b.Panel(handSprite, Color::White(), 0);
    handImg->SetSprite("tutorial_hand");
    handImg->preserveAspect = true;
    auto* bob = handSprite->GetComponent<UIRect>();
    Tween::To([bob] { return bob->anchoredPosition(); }, [bob](Vec2 p) { bob->SetAnchoredPosition(p); },
              Vec2{0, 28}, 0.45f, bob, &scene)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo)
        .SetUpdate(UpdateType::Real)
        .SetLink(handSprite);
    hand->SetActive(false);
    return hand;
}

Overlay BuildOverlay(UiBuilder& b, Scene& scene, const HudParts& parts) {
    Overlay o;
    // The cover dims the HUD and takes every touch; lifted buttons become its
    // children. It sits above the HUD's controls but below the warning flash
    // and the pause panel, and the gun button is laid out right after it, so
    // the gun button always draws above the cover without being lifted.
    Node* before = Child(parts.hud, "WarningFlash");
    Node* texts = nullptr;
    if (Node* hud = parts.hud) {
        o.cover = b.Stretch(TutorialNodes::COVER, hud);
        b.Panel(o.cover, Color(0, 0, 0, 0.62f), 0, true);
        o.txtSwitch = Line(b, o.cover, "TxtSwitch", "Tap to switch guns", -170);
        o.cover->SetActive(false);
        PlaceBefore(o.cover, before);
        PlaceBefore(parts.gunNode, before);

        texts = b.Stretch(TutorialNodes::TEXTS, hud);
        PlaceBefore(texts, before);

        o.hand = BuildHand(b, scene, hud);
        PlaceBefore(o.hand, before);
    }
    if (parts.btnRight) {
        // The walk button's blinking glow, behind its face.
        Node* glow = b.Rect(TutorialNodes::SHADOW, parts.btnRight, CENTER, {236, 236}, {});
        o.shadow = b.Panel(glow, ACCENT.WithAlpha(0.85f), 62);
        o.shadow->SetEnabled(false);
        glow->SetAsFirstSibling();
    }
    if (!texts) return o;
    o.txtWalk = Line(b, texts, "TxtWalk", "Hold \u25B6 to walk to the flag", -170);
    o.txtShoot = Line(b, texts, "TxtShoot", "Tap a zombie to shoot it", -170);
    o.txtLegs = Line(b, texts, "TxtLegs", "Shoot its legs to knock it down", -170);
    o.txtFinish = Line(b, texts, "TxtFinish", "Now finish it off!", -170);
    o.txtReload = Line(b, texts, "TxtReload", "Tap RELOAD", -170);
    o.txtBomb = Line(b, texts, "TxtBomb", "Take out all three!", -170);
    o.txtBombTap = BombLine(b, texts);
    o.txtMelee = Line(b, texts, "TxtMelee", "Tap MELEE to take your knife", -170);
    return o;
}

// The scripted zombies, on the player's lane (the bomb group spread in depth
// and, by the step, along the road, so the three read as three), and the aim
// mark on the second zombie's legs.
struct Zombies {
    ZombieHuman* kill = nullptr;
    ZombieHuman* slow = nullptr;
    std::vector<ZombieHuman*> group;
    Node* legTarget = nullptr;
};

Zombies BuildZombies(Scene& scene, TutorialManager* tm, Vec2 start) {
    Zombies z;
    Node* enemies = scene.CreateNode(TutorialNodes::ENEMIES);
    tm->enemyContainer = enemies;
    z.kill = BuildZombie(scene, enemies, TutorialNodes::ZOMBIE_KILL, start.y);
    z.slow = BuildZombie(scene, enemies, TutorialNodes::ZOMBIE_SLOW, start.y);
    // A little apart in depth as well, and still within one bomb's blast.
    const float depths[] = {0.15f, 0, -0.15f};
    for (int i = 0; i < 3; ++i)
        if (ZombieHuman* bomb =
                BuildZombie(scene, enemies, (std::string(TutorialNodes::ZOMBIE_BOMB) + std::to_string(i + 1)),
                            start.y + depths[i]))
            z.group.push_back(bomb);

    if (z.slow) {
        z.legTarget = scene.CreateNode(TutorialNodes::LEG_TARGET, z.slow->GetNode());
        z.legTarget->SetLocalPosition({0, TutorialLayout::LEG_HEIGHT});
        auto* mark = z.legTarget->AddComponent<SpriteRenderer>("tutorial_target");
        mark->SetSortingLayer("Effects");
        mark->sortingOrder = 50;
    }
    return z;
}

// The flag zone the first step walks the player to.
Node* BuildGoal(Scene& scene, MoveTutorial* move, Vec2 start) {
    Node* goal = scene.CreateNode(TutorialNodes::GOAL, move->GetNode());
    goal->SetPosition({start.x + TutorialLayout::GOAL_AHEAD, start.y});
    auto* zone = goal->AddComponent<BoxCollider2D>();
    zone->size = TutorialLayout::GOAL_SIZE;
    zone->offset = {0, TutorialLayout::GOAL_SIZE.y * 0.25f};
    zone->SetTrigger(true);
    if (int layer = GoalLayer(); layer >= 0) goal->SetLayer(layer);
    goal->AddComponent<BoxTutorial>()->tutorial = move;
    Node* flag = scene.CreateNode("Flag", goal);
    flag->SetLocalPosition({0, 0.05f});
    auto* flagSprite = flag->AddComponent<SpriteRenderer>("tutorial_flag");
    flagSprite->SetSortingLayer("Default");
    goal->SetActive(false);
    return goal;
}

// Everything a step is wired to.
struct StepParts {
    Scene& scene;
    Node* tmNode;
    std::vector<Tutorial*>& list;
    const HudParts& hud;
    const Overlay& overlay;
    const Zombies& zombies;
    TutorialCover* cover;
    TutorialTarget* aim;
};

void BuildMoveStep(const StepParts& p, Vec2 start) {
    const Overlay& o = p.overlay;
    auto* move = Step<MoveTutorial>(p.scene, p.tmNode, "MoveTutorial", p.list);
    move->hideObjList = p.hud.hidden;
    move->objHand = o.hand;
    move->handPos = p.hud.btnRight;
    move->btn = p.hud.btnRight ? p.hud.btnRight->GetComponent<BtnMoveHandle>() : nullptr;
    move->shadowEffect = o.shadow;
    move->objBox = BuildGoal(p.scene, move, start);
    Node* txtWalk = o.txtWalk;
    move->StartEvent.AddListener([txtWalk] { TutorialUtil::SetActive(txtWalk, true); });
    move->CompleteEvent.AddListener([txtWalk] { TutorialUtil::SetActive(txtWalk, false); });
}

// The fights: a plain kill, a knock-down, a reload, the bomb group and the gun switch.
void BuildFightSteps(const StepParts& p) {
    const Overlay& o = p.overlay;
    auto* kill = Step<KillTutorial>(p.scene, p.tmNode, "KillTutorial", p.list);
    kill->zombieHuman = p.zombies.kill;
    kill->objText = o.txtShoot;
    // The magazine read-out comes with the first gun fight.
    Node* magazine = p.hud.magazine;
    kill->StartEvent.AddListener([magazine] { TutorialUtil::SetActive(magazine, true); });

    auto* slow = Step<SlowDownTutorial>(p.scene, p.tmNode, "SlowDownTutorial", p.list);
    slow->zombieHuman = p.zombies.slow;
    slow->target = p.zombies.legTarget;
    slow->objText = o.txtLegs;
    slow->killObj = o.txtFinish;
    // Killed before it ever lay down: the aim goes back to the finger all the same.
    TutorialTarget* aim = p.aim;
    slow->CompleteEvent.AddListener([aim] { aim->ResetTarget(); });

    auto* click = Step<ClickTutorial>(p.scene, p.tmNode, "ClickTutorial", p.list);
    click->btnClick = p.hud.btnReload;
    click->hand = o.hand;
    click->objCover = o.cover;
    click->objText = o.txtReload;

    auto* bomb = Step<BombTutorial>(p.scene, p.tmNode, "BombTutorial", p.list);
    bomb->zombieList = p.zombies.group;
    bomb->objText = o.txtBomb;
    bomb->btnClick = p.hud.btnBomb;
    bomb->hand = o.hand;
    bomb->objCover = o.cover;
    bomb->objClickText = o.txtBombTap;

    auto* gun = Step<ChangeGunTutorial>(p.scene, p.tmNode, "ChangeGunTutorial", p.list);
    gun->btnClick = p.hud.btnGun;
    gun->hand = o.hand;
    gun->objCover = o.cover;
    Node* txtSwitch = o.txtSwitch;
    gun->StartEvent.AddListener([txtSwitch] { TutorialUtil::SetActive(txtSwitch, true); });
    gun->CompleteEvent.AddListener([txtSwitch] { TutorialUtil::SetActive(txtSwitch, false); });
}

// Taking the melee weapon: the melee button's press completes the step, and
// only while the step runs.
void BuildMeleeStep(const StepParts& p) {
    auto* melee = Step<ChangeMeleeTutorial>(p.scene, p.tmNode, "ChangeMeleeTutorial", p.list);
    Button* btnMelee = p.hud.btnMelee;
    Node* hand = p.overlay.hand;
    Node* txtMelee = p.overlay.txtMelee;
    TutorialCover* coverHelper = p.cover;
    auto meleeListener = std::make_shared<int>(0);
    melee->StartEvent.AddListener([melee, btnMelee, hand, txtMelee, meleeListener] {
        if (btnMelee) {
            btnMelee->node().SetActive(true);
            TutorialUtil::PlaceHand(hand, btnMelee->GetNode());
            if (!*meleeListener)
                *meleeListener = btnMelee->onClick.AddListener([melee] { melee->OnComplete(); });
        }
        TutorialUtil::SetActive(txtMelee, true);
    });
    melee->CompleteEvent.AddListener([btnMelee, coverHelper, meleeListener] {
        if (btnMelee && *meleeListener) btnMelee->onClick.RemoveListener(*meleeListener);
        *meleeListener = 0;
        coverHelper->HideCover();
    });
}

}  // namespace

void BuildTutorialScene(Scene& scene, Node* canvas, GameManager* gm) {
    TutorialManager* tm = gm ? gm->tutorialManager : nullptr;
    if (!tm) return;
    UiBuilder b{scene};
    const Vec2 start = PlayerLayout::START_POS;

    const HudParts hud = FindHudParts(canvas);
    tm->uiShowList = hud.hidden;
    const Overlay overlay = BuildOverlay(b, scene, hud);
    const Zombies zombies = BuildZombies(scene, tm, start);

    // The cover and aim helpers the steps' events use.
    Node* tmNode = tm->GetNode();
    auto* coverHelper = tmNode->AddComponent<TutorialCover>();
    coverHelper->objCover = overlay.cover;
    coverHelper->hideList = overlay.Hideable();
    auto* aim = tmNode->AddComponent<TutorialTarget>();
    aim->target = zombies.legTarget;

    // The steps, in playing order.
    std::vector<Tutorial*>& list = tm->tutorialList;
    list.clear();
    const StepParts parts{scene, tmNode, list, hud, overlay, zombies, coverHelper, aim};
    BuildMoveStep(parts, start);
    BuildFightSteps(parts);
    BuildMeleeStep(parts);
}

}  // namespace ll
