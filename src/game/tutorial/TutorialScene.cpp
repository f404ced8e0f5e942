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

}  // namespace

void BuildTutorialScene(Scene& scene, Node* canvas, GameManager* gm) {
    TutorialManager* tm = gm ? gm->tutorialManager : nullptr;
    if (!tm) return;
    UiBuilder b{scene};
    const Vec2 start = PlayerLayout::START_POS;

    // --- The HUD's parts the steps show, hide, lift and point at.
    Node* hud = Child(canvas, "ScreenInGame");
    Node* btnRight = Child(hud, "BtnRight");
    Node* gunNode = Child(hud, "BtnChangeGun");
    auto* btnReload = ChildComponent<Button>(hud, "BtnReload");
    auto* btnMelee = ChildComponent<Button>(hud, "BtnMelee");
    auto* btnBomb = ChildComponent<Button>(hud, "BtnBomb");
    auto* btnGun = gunNode ? gunNode->GetComponent<Button>() : nullptr;
    Node* magazine = Child(hud, "Magazine");

    // Everything but the walk-right button waits until its step.
    std::vector<Node*> hidden;
    for (const char* name : {"BtnLeft", "BtnReload", "BtnChangeGun", "BtnMelee", "BtnBomb", "Magazine",
                             "Level", "BtnRocket", "BtnHealth", "BtnArmory", "BtnPause"})
        if (Node* n = Child(hud, name)) hidden.push_back(n);
    tm->uiShowList = hidden;

    // The cover dims the HUD and takes every touch; lifted buttons become its
    // children. It sits above the HUD's controls but below the warning flash
    // and the pause panel, and the gun button is laid out right after it, so
    // the gun button always draws above the cover without being lifted.
    Node* before = Child(hud, "WarningFlash");
    Node* cover = nullptr;
    Node* texts = nullptr;
    Node* hand = nullptr;
    Node* txtSwitch = nullptr;
    Image* shadow = nullptr;
    if (hud) {
        cover = b.Stretch(TutorialNodes::COVER, hud);
        b.Panel(cover, Color(0, 0, 0, 0.62f), 0, true);
        txtSwitch = Line(b, cover, "TxtSwitch", "Tap to switch guns", -170);
        cover->SetActive(false);
        PlaceBefore(cover, before);
        PlaceBefore(gunNode, before);

        texts = b.Stretch(TutorialNodes::TEXTS, hud);
        PlaceBefore(texts, before);

        // The pointing hand, bobbing over whatever it points at.
        hand = b.Rect(TutorialNodes::HAND, hud, BOTTOM_LEFT, {110, 170}, {}, {0.48f, 0});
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
        PlaceBefore(hand, before);
    }
    if (btnRight) {
        // The walk button's blinking glow, behind its face.
        Node* glow = b.Rect(TutorialNodes::SHADOW, btnRight, CENTER, {236, 236}, {});
        shadow = b.Panel(glow, ACCENT.WithAlpha(0.85f), 62);
        shadow->SetEnabled(false);
        glow->SetAsFirstSibling();
    }
    Node* txtWalk = texts ? Line(b, texts, "TxtWalk", "Hold \u25B6 to walk to the flag", -170) : nullptr;
    Node* txtShoot = texts ? Line(b, texts, "TxtShoot", "Tap a zombie to shoot it", -170) : nullptr;
    Node* txtLegs = texts ? Line(b, texts, "TxtLegs", "Shoot its legs to knock it down", -170) : nullptr;
    Node* txtFinish = texts ? Line(b, texts, "TxtFinish", "Now finish it off!", -170) : nullptr;
    Node* txtReload = texts ? Line(b, texts, "TxtReload", "Tap RELOAD", -170) : nullptr;
    Node* txtBomb = texts ? Line(b, texts, "TxtBomb", "Take out all three!", -170) : nullptr;
    Node* txtBombTap = texts ? BombLine(b, texts) : nullptr;
    Node* txtMelee = texts ? Line(b, texts, "TxtMelee", "Tap MELEE to take your knife", -170) : nullptr;

    // --- The scripted zombies, on the player's lane (the bomb group spread a
    // little in depth so the three read as a group).
    Node* enemies = scene.CreateNode(TutorialNodes::ENEMIES);
    tm->enemyContainer = enemies;
    ZombieHuman* zKill = BuildZombie(scene, enemies, TutorialNodes::ZOMBIE_KILL, start.y);
    ZombieHuman* zSlow = BuildZombie(scene, enemies, TutorialNodes::ZOMBIE_SLOW, start.y);
    std::vector<ZombieHuman*> group;
    const float depths[] = {0.12f, 0, -0.12f};
    for (int i = 0; i < 3; ++i)
        if (ZombieHuman* z =
                BuildZombie(scene, enemies, (std::string(TutorialNodes::ZOMBIE_BOMB) + std::to_string(i + 1)),
                            start.y + depths[i]))
            group.push_back(z);

    // The aim mark on the second zombie's legs.
    Node* legTarget = nullptr;
    if (zSlow) {
        legTarget = scene.CreateNode(TutorialNodes::LEG_TARGET, zSlow->GetNode());
        legTarget->SetLocalPosition({0, TutorialLayout::LEG_HEIGHT});
        auto* mark = legTarget->AddComponent<SpriteRenderer>("tutorial_target");
        mark->SetSortingLayer("Effects");
        mark->sortingOrder = 50;
    }

    // --- The cover and aim helpers the steps' events use.
    Node* tmNode = tm->GetNode();
    auto* coverHelper = tmNode->AddComponent<TutorialCover>();
    coverHelper->objCover = cover;
    for (Node* n :
         {hand, txtWalk, txtShoot, txtLegs, txtFinish, txtReload, txtBomb, txtBombTap, txtMelee, txtSwitch})
        if (n) coverHelper->hideList.push_back(n);
    auto* aim = tmNode->AddComponent<TutorialTarget>();
    aim->target = legTarget;

    // --- The steps, in playing order.
    std::vector<Tutorial*>& list = tm->tutorialList;
    list.clear();

    auto* move = Step<MoveTutorial>(scene, tmNode, "MoveTutorial", list);
    move->hideObjList = hidden;
    move->objHand = hand;
    move->handPos = btnRight;
    move->btn = btnRight ? btnRight->GetComponent<BtnMoveHandle>() : nullptr;
    move->shadowEffect = shadow;
    {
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
        move->objBox = goal;
    }
    move->StartEvent.AddListener([txtWalk] { TutorialUtil::SetActive(txtWalk, true); });
    move->CompleteEvent.AddListener([txtWalk] { TutorialUtil::SetActive(txtWalk, false); });

    auto* kill = Step<KillTutorial>(scene, tmNode, "KillTutorial", list);
    kill->zombieHuman = zKill;
    kill->objText = txtShoot;
    // The magazine read-out comes with the first gun fight.
    kill->StartEvent.AddListener([magazine] { TutorialUtil::SetActive(magazine, true); });

    auto* slow = Step<SlowDownTutorial>(scene, tmNode, "SlowDownTutorial", list);
    slow->zombieHuman = zSlow;
    slow->target = legTarget;
    slow->objText = txtLegs;
    slow->killObj = txtFinish;
    // Killed before it ever lay down: the aim goes back to the finger all the same.
    slow->CompleteEvent.AddListener([aim] { aim->ResetTarget(); });

    auto* click = Step<ClickTutorial>(scene, tmNode, "ClickTutorial", list);
    click->btnClick = btnReload;
    click->hand = hand;
    click->objCover = cover;
    click->objText = txtReload;

    auto* bomb = Step<BombTutorial>(scene, tmNode, "BombTutorial", list);
    bomb->zombieList = group;
    bomb->objText = txtBomb;
    bomb->btnClick = btnBomb;
    bomb->hand = hand;
    bomb->objCover = cover;
    bomb->objClickText = txtBombTap;

    auto* gun = Step<ChangeGunTutorial>(scene, tmNode, "ChangeGunTutorial", list);
    gun->btnClick = btnGun;
    gun->hand = hand;
    gun->objCover = cover;
    gun->StartEvent.AddListener([txtSwitch] { TutorialUtil::SetActive(txtSwitch, true); });
    gun->CompleteEvent.AddListener([txtSwitch] { TutorialUtil::SetActive(txtSwitch, false); });

    // Taking the melee weapon: the melee button's press completes the step,
    // and only while the step runs.
    auto* melee = Step<ChangeMeleeTutorial>(scene, tmNode, "ChangeMeleeTutorial", list);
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

}  // namespace ll
