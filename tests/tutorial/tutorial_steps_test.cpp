// The tutorial's driver and steps on a small scene: the game controller's
// managers with a test player, hand-made zombies and HUD stand-ins.
#include <gtest/gtest.h>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRect.h"
#include "game/enemy/EnemyMove.h"
#include "game/enemy/zombie/ZombieHuman.h"
#include "game/player/PlayerInput.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/ui/ScreenInGame.h"
#include "gameflow/FlowFixture.h"

using namespace ll;
using namespace ll::test;

namespace {

// A step that only counts what the driver asks of it.
struct CountingStep : Tutorial {
    int starts = 0;
    void OnStart() override {
        ++starts;
        Tutorial::OnStart();
    }
};

class TutorialTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        world = std::make_unique<GameWorld>(*scene);
        tm = world->gm->tutorialManager;
        playerNode = world->player()->GetNode();
        input = playerNode->AddComponent<PlayerInput>();
        world->player()->componentList.push_back(input);
        tm->enemyContainer = scene->CreateNode("TutorialEnemies");
        hud = scene->CreateNode("Hud");
        hud->AddComponent<UIRect>()->SetStretch();
        cover = Ui("Cover", hud);
        cover->SetActive(false);
        hand = Ui("Hand", hud);
        hand->SetActive(false);
    }
    void TearDown() override {
        world.reset();
        FlowTest::TearDown();
    }

    Node* Ui(const char* name, Node* parent) {
        Node* n = scene->CreateNode(name, parent);
        n->AddComponent<UIRect>()->Place({1, 0}, {150, 150}, {-300, 150});
        return n;
    }
    Button* HudButton(const char* name) {
        Node* n = Ui(name, hud);
        auto* b = n->AddComponent<Button>();
        n->SetActive(false);
        return b;
    }
    Node* Text(const char* name) {
        Node* n = Ui(name, hud);
        n->SetActive(false);
        return n;
    }
    // A walker reduced to what the steps read: its flags and its move component.
    ZombieHuman* Zombie(const char* name, float y) {
        Node* n = scene->CreateNode(name, tm->enemyContainer);
        n->SetActive(false);
        n->SetPosition({0, y});
        auto* z = n->AddComponent<ZombieHuman>();
        z->componentList.push_back(n->AddComponent<EnemyMove>());
        return z;
    }
    template <typename T>
    T* AddStep(const char* name) {
        Node* n = scene->CreateNode(name, tm->GetNode());
        n->SetActive(false);
        T* step = n->AddComponent<T>();
        tm->tutorialList.push_back(step);
        return step;
    }
    void Start() {
        tm->OnInits();
        tm->StartTutorial();
    }
    // Puts a zombie `d` units right of the player on its own lane.
    void At(ZombieHuman* z, float d) {
        z->node().SetPosition({playerNode->position().x + d, z->node().position().y});
    }
    static EnemyMove* Move(ZombieHuman* z) { return z->GetCom<EnemyMove>(); }

    std::unique_ptr<GameWorld> world;
    TutorialManager* tm = nullptr;
    Node* playerNode = nullptr;
    PlayerInput* input = nullptr;
    Node* hud = nullptr;
    Node* cover = nullptr;
    Node* hand = nullptr;
};

// --- The driver ---

// At start-up the stored flags decide: the armory lesson passed clears the
// tutorial away, the main tutorial not passed prepares the steps, and in
// between nothing is touched.
TEST_F(TutorialTest, StartUpPreparesClearsOrLeavesTheStepsByTheTwoFlags) {
    struct Case {
        const char* name;
        int pass, pass2;
        bool inited, cleared;
    };
    const Case cases[] = {
        {"fresh install", 0, 0, true, false},
        {"tutorial passed, armory lesson not", 1, 0, false, false},
        {"both passed", 1, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tm->tutorialList.clear();
        tm->enemyContainer = scene->CreateNode("TutorialEnemies");
        Node* container = tm->enemyContainer;
        auto* step = AddStep<CountingStep>("Step");
        Prefs::Instance().SetInt("passTutorial", c.pass);
        Prefs::Instance().SetInt("passTutUse2rdWp", c.pass2);
        world->gm->OnInit();
        EXPECT_EQ(step->GetManager() == tm, c.inited);
        EXPECT_EQ(step->node().IsDestroying(), c.cleared);
        EXPECT_EQ(container->IsDestroying(), c.cleared);
        EXPECT_EQ(tm->enemyContainer == nullptr, c.cleared);
        EXPECT_EQ(step->starts, 0) << "start-up never starts a step";
    }
}

// Steps run one at a time in list order; the next starts before the finished
// step's own complete event runs.
TEST_F(TutorialTest, StepsRunOneAtATimeInOrderAndTheNextStartsBeforeTheCompleteEvent) {
    auto* a = AddStep<CountingStep>("A");
    auto* b = AddStep<CountingStep>("B");
    auto* c = AddStep<CountingStep>("C");
    bool bRunningWhenAFinished = false;
    a->CompleteEvent.AddListener([&] { bRunningWhenAFinished = b->node().activeSelf(); });
    int aStartEvents = 0;
    a->StartEvent.AddListener([&] { ++aStartEvents; });
    Start();
    EXPECT_EQ(tm->tutorialIndex, 0);
    EXPECT_EQ(tm->CurrentTutorial(), a);
    EXPECT_TRUE(a->node().activeSelf());
    EXPECT_FALSE(b->node().activeSelf());
    EXPECT_EQ(aStartEvents, 1);

    a->OnComplete();
    EXPECT_EQ(tm->tutorialIndex, 1);
    EXPECT_TRUE(bRunningWhenAFinished);
    EXPECT_FALSE(a->node().activeSelf());
    EXPECT_EQ(b->starts, 1);
    EXPECT_EQ(c->starts, 0);
    EXPECT_FALSE(tm->IsPassTutorial());

    b->OnComplete();
    c->OnComplete();
    EXPECT_EQ(tm->tutorialIndex, 3);
    EXPECT_EQ(tm->CurrentTutorial(), nullptr);
    EXPECT_TRUE(tm->IsPassTutorial());
    EXPECT_FALSE(tm->isPlaying);
}

// After the last step: the flag and the first loadout at once, the bat's
// unlock popup after 1 s and the HUD back with the "Tutorial" win popup after
// 2 s, all in real time.
TEST_F(TutorialTest, CompletionStoresThePassThenBringsThePopupsAndTheHudBackInRealTime) {
    auto* only = AddStep<CountingStep>("Only");
    Node* rocket = Ui("BtnRocket", hud);
    rocket->SetActive(false);
    tm->uiShowList = {rocket, nullptr};
    Start();
    world->gm->SetTimeScale(0);
    size_t lines = AnalyticsLines().size();
    only->OnComplete();
    EXPECT_TRUE(tm->IsPassTutorial());
    EXPECT_EQ(world->weapons()->GetWP1(), WeaponType::DESERT);
    EXPECT_EQ(world->weapons()->GetWP2(), WeaponType::None);
    EXPECT_TRUE(world->weapons()->IsUnlock(WeaponType::BASE_BALL_BAT));
    ASSERT_GT(AnalyticsLines().size(), lines);
    EXPECT_NE(AnalyticsLines().back().find("pass_tutorial"), std::string::npos);

    Run(0.9f);
    EXPECT_EQ(world->unlock->weaponType, WeaponType::None);
    Run(0.2f);
    EXPECT_EQ(world->unlock->weaponType, WeaponType::BASE_BALL_BAT);
    EXPECT_FALSE(rocket->activeSelf());
    EXPECT_FALSE(world->win->isTutorial);
    Run(1.0f);
    EXPECT_TRUE(rocket->activeSelf());
    EXPECT_TRUE(world->win->isTutorial);
    EXPECT_EQ(world->win->title, "Tutorial");
}

// --- The steps ---

// The kill step's zombie walks in from 10 units to the right, waits once it
// is within 7 with the line shown, and its death ends the step 2 s later.
TEST_F(TutorialTest, KillStepStopsTheZombieWithinSevenUnitsAndEndsTwoSecondsAfterItsDeath) {
    auto* kill = AddStep<KillTutorial>("KillTutorial");
    auto* next = AddStep<CountingStep>("Next");
    kill->zombieHuman = Zombie("Z", 0.8f);
    kill->objText = Text("TxtShoot");
    Start();
    ZombieHuman* z = kill->zombieHuman;
    ASSERT_TRUE(z->node().activeSelf());
    EXPECT_NEAR(z->node().position().x - playerNode->position().x, 10, 1e-4f);
    EXPECT_FLOAT_EQ(z->node().position().y, 0.8f) << "the zombie keeps its own height";

    At(z, 7.2f);
    DisplayFrames(1);
    EXPECT_FALSE(kill->objText->activeSelf());
    EXPECT_FLOAT_EQ(Move(z)->speedRate, 1);
    At(z, 6.9f);
    DisplayFrames(1);
    EXPECT_TRUE(kill->objText->activeSelf());
    EXPECT_FLOAT_EQ(Move(z)->speedRate, 0);
    EXPECT_EQ(Move(z)->dir.SqrLength(), 0);

    z->isDead = true;
    world->gm->SetTimeScale(0);  // the wait is real time
    DisplayFrames(1);
    EXPECT_FALSE(kill->node().activeSelf());
    EXPECT_FALSE(kill->objText->activeSelf());
    EXPECT_EQ(tm->tutorialIndex, 0);
    Run(1.9f);
    EXPECT_EQ(next->starts, 0);
    Run(0.2f);
    EXPECT_EQ(next->starts, 1);
    EXPECT_EQ(tm->tutorialIndex, 1);
}

// Shots go to the leg mark until the zombie lies down; then the aim is the
// finger's again, the zombie comes on to 2 units and must be killed.
TEST_F(TutorialTest, SlowDownStepAimsAtTheMarkUntilTheZombieRestsThenLetsItComeToTwoUnits) {
    auto* slow = AddStep<SlowDownTutorial>("SlowDownTutorial");
    AddStep<CountingStep>("Next");
    ZombieHuman* z = Zombie("Z", 0);
    slow->zombieHuman = z;
    slow->target = scene->CreateNode("LegTarget", z->GetNode());
    slow->objText = Text("TxtLegs");
    slow->killObj = Text("TxtFinish");
    Start();
    EXPECT_EQ(input->target, slow->target);
    EXPECT_TRUE(slow->objText->activeSelf());

    At(z, 6);
    DisplayFrames(1);
    EXPECT_FLOAT_EQ(Move(z)->speedRate, 0);
    EXPECT_EQ(input->target, slow->target) << "still aiming at the legs while it stands";

    z->isResting = true;
    DisplayFrames(1);
    EXPECT_TRUE(slow->isResetTarget);
    EXPECT_EQ(input->target, nullptr);
    EXPECT_FALSE(slow->target->activeSelf());
    EXPECT_FALSE(slow->objText->activeSelf());
    EXPECT_TRUE(slow->killObj->activeSelf());
    EXPECT_FLOAT_EQ(Move(z)->speedRate, 1) << "released: it gets up and comes on";

    z->isResting = false;
    At(z, 2.5f);
    DisplayFrames(1);
    EXPECT_FLOAT_EQ(Move(z)->speedRate, 1);
    At(z, 1.9f);
    DisplayFrames(1);
    EXPECT_FLOAT_EQ(Move(z)->speedRate, 0);
    EXPECT_FALSE(slow->objText->activeSelf()) << "only the finish line shows once it was down";

    z->isDead = true;
    DisplayFrames(1);
    EXPECT_FALSE(slow->killObj->activeSelf());
    EXPECT_FALSE(slow->node().activeSelf());
}

// A zombie that dies lying down before the step saw it rest ends the step;
// the finish line must not come up after the step has ended.
TEST_F(TutorialTest, SlowDownStepKilledWhileRestingEndsWithoutTheFinishLine) {
    auto* slow = AddStep<SlowDownTutorial>("SlowDownTutorial");
    ZombieHuman* z = Zombie("Z", 0);
    slow->zombieHuman = z;
    slow->target = scene->CreateNode("LegTarget", z->GetNode());
    slow->killObj = Text("TxtFinish");
    Start();
    z->isResting = true;
    z->isDead = true;
    DisplayFrames(1);
    EXPECT_FALSE(slow->node().activeSelf());
    EXPECT_FALSE(slow->killObj->activeSelf());
}

// The click step lifts its button above the cover and, on the click, puts it
// back where it was in its parent's drawing order.
TEST_F(TutorialTest, ClickStepLiftsTheButtonAboveTheCoverAndPutsItBackOnTheClick) {
    auto* click = AddStep<ClickTutorial>("ClickTutorial");
    auto* next = AddStep<CountingStep>("Next");
    Ui("Before", hud);
    Button* reload = HudButton("BtnReload");
    Ui("After", hud);
    int reloads = 0;
    reload->onClick.AddListener([&] { ++reloads; });
    Node* rocket = Ui("BtnRocket", hud);
    const int index = reload->node().GetSiblingIndex();
    click->btnClick = reload;
    click->hand = hand;
    click->objCover = cover;
    click->objText = Text("TxtReload");
    click->hideList = {rocket};
    Start();
    EXPECT_EQ(reload->node().parent(), cover);
    EXPECT_TRUE(reload->node().activeSelf());
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_TRUE(click->objText->activeSelf());
    EXPECT_FALSE(rocket->activeSelf());

    reload->onClick.Invoke();
    EXPECT_EQ(reloads, 1) << "the button's own action runs too";
    EXPECT_EQ(reload->node().parent(), hud);
    EXPECT_EQ(reload->node().GetSiblingIndex(), index);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_FALSE(click->objText->activeSelf());
    EXPECT_EQ(reload->onClick.listenerCount(), 1u);

    reload->onClick.Invoke();  // pressed again while waiting: no second completion
    Run(3.4f);
    EXPECT_EQ(next->starts, 0);
    Run(0.2f);
    EXPECT_EQ(next->starts, 1);
    EXPECT_EQ(tm->tutorialIndex, 1);
}

// Three zombies: the bomb prompt comes once, with the first that stops; the
// step ends only when all three are dead, 3.5 s later.
TEST_F(TutorialTest, BombStepPromptsOnceForTheGroupAndEndsWhenAllThreeAreDead) {
    auto* bomb = AddStep<BombTutorial>("BombTutorial");
    auto* next = AddStep<CountingStep>("Next");
    for (const char* name : {"Z1", "Z2", "Z3"}) bomb->zombieList.push_back(Zombie(name, 0));
    Button* btn = HudButton("BtnBomb");
    const int index = btn->node().GetSiblingIndex();
    bomb->btnClick = btn;
    bomb->hand = hand;
    bomb->objCover = cover;
    bomb->objText = Text("TxtBomb");
    bomb->objClickText = Text("TxtBombTap");
    Start();
    for (ZombieHuman* z : bomb->zombieList) EXPECT_TRUE(z->node().activeSelf());
    EXPECT_TRUE(bomb->objText->activeSelf());
    DisplayFrames(2);
    EXPECT_FALSE(bomb->isNearPlayer);
    EXPECT_FALSE(cover->activeSelf());

    At(bomb->zombieList[0], 6.9f);
    DisplayFrames(1);
    EXPECT_TRUE(bomb->isNearPlayer);
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_TRUE(bomb->objClickText->activeSelf());
    EXPECT_EQ(btn->node().parent(), cover);
    EXPECT_EQ(btn->onClick.listenerCount(), 1u);
    for (ZombieHuman* z : {bomb->zombieList[1], bomb->zombieList[2]}) At(z, 6.8f);
    DisplayFrames(2);
    EXPECT_EQ(btn->onClick.listenerCount(), 1u) << "one prompt for the whole group";
    for (ZombieHuman* z : bomb->zombieList) EXPECT_FLOAT_EQ(Move(z)->speedRate, 0);

    btn->onClick.Invoke();
    EXPECT_EQ(btn->node().parent(), hud);
    EXPECT_EQ(btn->node().GetSiblingIndex(), index);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_FALSE(bomb->objClickText->activeSelf());
    EXPECT_EQ(btn->onClick.listenerCount(), 0u);

    bomb->zombieList[0]->isDead = bomb->zombieList[1]->isDead = true;
    DisplayFrames(2);
    EXPECT_TRUE(bomb->node().activeSelf()) << "one is still standing";
    bomb->zombieList[2]->isDead = true;
    DisplayFrames(1);
    EXPECT_FALSE(bomb->node().activeSelf());
    EXPECT_FALSE(bomb->objText->activeSelf());
    Run(3.4f);
    EXPECT_EQ(next->starts, 0);
    Run(0.2f);
    EXPECT_EQ(next->starts, 1);
}

// The group comes in spread along the road and each zombie stops at its own
// distance, the first at 7, so the three never close up into one spot.
TEST_F(TutorialTest, BombStepGroupStandsSpreadAlongTheRoad) {
    auto* bomb = AddStep<BombTutorial>("BombTutorial");
    for (const char* name : {"Z1", "Z2", "Z3"}) bomb->zombieList.push_back(Zombie(name, 0));
    bomb->btnClick = HudButton("BtnBomb");
    bomb->objCover = cover;
    Start();
    const float px = playerNode->position().x;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(bomb->zombieList[i]->node().position().x - px, 10 + 0.5f * static_cast<float>(i), 1e-4f);

    // All three walked up to between the first one's stop and the second's.
    for (ZombieHuman* z : bomb->zombieList) At(z, 7.3f);
    DisplayFrames(1);
    EXPECT_NE(Move(bomb->zombieList[0])->speedRate, 0) << "the first stops at 7";
    EXPECT_FLOAT_EQ(Move(bomb->zombieList[1])->speedRate, 0);
    EXPECT_FLOAT_EQ(Move(bomb->zombieList[2])->speedRate, 0);
    At(bomb->zombieList[0], 6.9f);
    DisplayFrames(1);
    EXPECT_FLOAT_EQ(Move(bomb->zombieList[0])->speedRate, 0);
}

// The group killed without the bomb button (the throw key): the lifted button
// goes back and the cover comes down with the step.
TEST_F(TutorialTest, BombStepEndingWithThePromptUpPutsTheButtonBack) {
    auto* bomb = AddStep<BombTutorial>("BombTutorial");
    bomb->zombieList.push_back(Zombie("Z1", 0));
    Button* btn = HudButton("BtnBomb");
    bomb->btnClick = btn;
    bomb->objCover = cover;
    Start();
    At(bomb->zombieList[0], 5);
    DisplayFrames(1);
    ASSERT_EQ(btn->node().parent(), cover);
    bomb->zombieList[0]->isDead = true;
    DisplayFrames(1);
    EXPECT_EQ(btn->node().parent(), hud);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_EQ(btn->onClick.listenerCount(), 0u);
}

// The walk step: the hand and the blinking glow until the first press of the
// walk button; walking into the goal zone completes the step exactly once,
// however many of the walker's colliders enter, and the zone hides.
TEST_F(TutorialTest, MoveStepBlinksUntilTheFirstPressAndTheGoalZoneCompletesItOnce) {
    PhysicsWorld& physics = *scene->AddSystem<PhysicsWorld>();
    (void)physics;
    auto* move = AddStep<MoveTutorial>("MoveTutorial");
    auto* next = AddStep<CountingStep>("Next");
    Node* walk = Ui("BtnRight", hud);
    move->btn = walk->AddComponent<BtnMoveHandle>();
    Node* glow = Ui("Shadow", walk);
    move->shadowEffect = glow->AddComponent<Image>();
    move->shadowEffect->SetEnabled(false);
    move->objHand = hand;
    move->handPos = walk;
    Node* left = Ui("BtnLeft", hud);
    move->hideObjList = {left};
    Node* goal = scene->CreateNode("Goal", move->GetNode());
    goal->SetPosition({4, 0});
    auto* zone = goal->AddComponent<BoxCollider2D>();
    zone->size = {1, 4};
    zone->SetTrigger(true);
    goal->AddComponent<BoxTutorial>()->tutorial = move;
    goal->SetActive(false);
    move->objBox = goal;
    Start();
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_TRUE(goal->activeSelf());
    EXPECT_FALSE(left->activeSelf());
    bool seenOn = false, seenOff = false;
    for (int i = 0; i < 12; ++i) {
        Run(0.1f);
        (move->shadowEffect->enabled() ? seenOn : seenOff) = true;
    }
    EXPECT_TRUE(seenOn && seenOff) << "the glow blinks";

    move->btn->mouseDownEvent.Invoke();
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_FALSE(move->shadowEffect->enabled());
    EXPECT_EQ(move->entry, 0);
    EXPECT_EQ(move->btn->mouseDownEvent.listenerCount(), 0u);
    Run(1);
    EXPECT_FALSE(move->shadowEffect->enabled()) << "the blink has stopped";

    // A walker with two colliders steps into the zone.
    Node* walker = scene->CreateNode("Walker");
    walker->SetPosition({-3, 0});
    walker->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    for (float x : {0.0f, 0.2f}) {
        auto* c = walker->AddComponent<BoxCollider2D>();
        c->size = {0.4f, 1.8f};
        c->offset = {x, 0.9f};
        c->SetTrigger(true);
    }
    Run(0.2f);
    EXPECT_EQ(next->starts, 0);
    walker->SetPosition({4, 0});
    Run(0.2f);
    EXPECT_EQ(next->starts, 1);
    EXPECT_EQ(tm->tutorialIndex, 1);
    EXPECT_FALSE(goal->activeInHierarchy());
    EXPECT_FALSE(move->node().activeSelf());
}

// Walking there with the keys never presses the button: the hand and the
// blink still end with the step.
TEST_F(TutorialTest, MoveStepReachedWithoutAPressStillPutsTheHandAndBlinkAway) {
    auto* move = AddStep<MoveTutorial>("MoveTutorial");
    AddStep<CountingStep>("Next");
    Node* walk = Ui("BtnRight", hud);
    move->btn = walk->AddComponent<BtnMoveHandle>();
    move->shadowEffect = Ui("Shadow", walk)->AddComponent<Image>();
    move->objHand = hand;
    move->handPos = walk;
    Start();
    Run(0.5f);
    move->OnComplete();
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_EQ(move->btn->mouseDownEvent.listenerCount(), 0u);
    Run(1);
    EXPECT_FALSE(move->shadowEffect->enabled());
}

}  // namespace
