// The small helpers beside the loading screen: the framework's level loader,
// the random sprite, the frame-rate cap and the real-time shader feed.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Application.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/framework/Level.h"
#include "game/framework/PoolManager.h"
#include "game/helper/LitmitFps.h"
#include "game/helper/PassUnscaledTimeToShader.h"
#include "game/helper/RandomSprite.h"

using namespace ll;

namespace {

// Levels are numbered from 1 and wrap in both directions. With three names the slot is (index - 1)
// modulo 3, kept non-negative: 4 gives slot 0, LevelA, and -1 gives -2, which wraps to slot 1,
// LevelB.
TEST(LevelAssetTest, LevelsWrapAroundTheList) {
    LevelAsset asset;
    asset.levelsList = {"LevelA", "LevelB", "LevelC"};
    const struct {
        int index;
        const char* want;
    } cases[] = {{1, "LevelA"}, {3, "LevelC"}, {4, "LevelA"}, {5, "LevelB"},
                 {9, "LevelC"}, {0, "LevelC"}, {-1, "LevelB"}};
    for (const auto& c : cases) EXPECT_EQ(asset.GetLevel(c.index), c.want) << "level " << c.index;
    EXPECT_EQ(LevelAsset{}.GetLevel(1), "") << "no levels, no template";
}

// A level object that counts its copies, so a test sees them come and go.
class CountedLevel : public Level {
  public:
    // Shared by all instances and never reset, so a test that leaves a level alive would upset
    // later counts.
    static inline int alive = 0;
    CountedLevel() { ++alive; }
    ~CountedLevel() override { --alive; }
};

TEST(LevelControllerTest, ALoadReplacesTheLevelAndADestroyLeavesNone) {
    Time::Reset();
    // The lambda copies the name because it runs later, when a level is loaded and the loop
    // variable is gone.
    for (const char* name : {"HelperLevelA", "HelperLevelB"})
        TemplateRegistry::Default().Register(name, [name](Scene& s) {
            Node* n = s.CreateNode(name);
            n->AddComponent<CountedLevel>();
            return n;
        });
    Scene scene;
    scene.CreateNode("PoolManager")->AddComponent<PoolManager>();
    auto asset = std::make_shared<LevelAsset>();
    asset->levelsList = {"HelperLevelA", "HelperLevelB"};
    auto* controller = scene.CreateNode("Levels")->AddComponent<LevelController>();
    controller->currentMapAsset = asset;
    // Off the origin on purpose: a level placed at the controller's own position would show up at
    // (5, 2) and fail the check for (0, 0).
    controller->GetNode()->SetPosition({5, 2});

    controller->OnLevelLoad(4);
    ASSERT_NE(controller->level, nullptr);
    // rfind with start 0 only tests the beginning of the name, so a suffix on the instance's name
    // is accepted.
    EXPECT_EQ(controller->level->node().name().rfind("HelperLevelB", 0), 0u) << "level 4 of 2 is the second";
    EXPECT_EQ(controller->level->node().parent(), controller->GetNode());
    EXPECT_EQ(controller->level->node().position(), (Vec2{0, 0})) << "at the world's origin";
    controller->OnLevelLoad(1);
    // The count is read after a full frame, which leaves room for a destroy that only takes effect
    // during the frame.
    scene.Frame(1 / 60.0f);
    EXPECT_EQ(CountedLevel::alive, 1) << "the old level is destroyed, not kept in a pool";
    controller->DestroyCurrentLevel();
    scene.Frame(1 / 60.0f);
    EXPECT_EQ(controller->level, nullptr);
    EXPECT_EQ(CountedLevel::alive, 0);
}

TEST(RandomSpriteTest, ASingleSpriteAlwaysShowsAndAListIsCoveredWithinBounds) {
    Sprite a, b, c;
    Scene scene;
    auto* random = scene.CreateNode("Skin")->AddComponent<RandomSprite>();
    random->spriteRenderer = random->GetNode()->AddComponent<SpriteRenderer>();
    random->SetUpSprite();
    EXPECT_EQ(random->spriteRenderer->sprite, nullptr) << "an empty list leaves the renderer alone";

    // A fixed seed gives the same draws on each run, so the coverage check below cannot fail now
    // and then by chance.
    Random::Seed(11);
    random->spriteList = {&a};
    for (int i = 0; i < 20; ++i) {
        // Cleared before each draw, otherwise the sprite set by the previous round would hide a
        // call that sets nothing.
        random->spriteRenderer->sprite = nullptr;
        random->SetUpSprite();
        ASSERT_EQ(random->spriteRenderer->sprite, &a);
    }
    random->spriteList = {&a, &b, &c};
    std::set<const Sprite*> seen;
    for (int i = 0; i < 200; ++i) {
        random->SetUpSprite();
        seen.insert(random->spriteRenderer->sprite);
    }
    EXPECT_EQ(seen, (std::set<const Sprite*>{&a, &b, &c})) << "every sprite, and nothing past the list";
}

// Each call takes the current time and the cap, returns the seconds to wait, and moves the
// deadline on. The calls share that state, so their order matters.
TEST(FramePacerTest, FramesStartNoFasterThanTheCap) {
    FramePacer pacer;
    constexpr double P = 1.0 / 60;
    // The first frame starts the schedule; a fast loop then waits out each period.
    EXPECT_DOUBLE_EQ(pacer.WaitBeforeNext(10.0, 60), 0);
    EXPECT_NEAR(pacer.WaitBeforeNext(10.0 + 0.002, 60), P - 0.002, 1e-9);
    // The second call waited until 10 + P, so the next deadline is 10 + 2P; at 1 ms past 10 + P, P
    // - 0.001 remains.
    EXPECT_NEAR(pacer.WaitBeforeNext(10.0 + P + 0.001, 60), P - 0.001, 1e-9);
    // Woken a little late: the next deadline stays on the grid, so the rate holds.
    EXPECT_NEAR(pacer.WaitBeforeNext(10.0 + 3 * P + 0.003, 60), 0, 1e-9);
    // The deadline is 10 + 4P, counted from the grid. Counted from the late wake at 3 ms, the wait
    // would be P - 0.001 instead.
    EXPECT_NEAR(pacer.WaitBeforeNext(10.0 + 3 * P + 0.004, 60), P - 0.004, 1e-9);
    // A frame late by more than a period starts afresh instead of rushing.
    EXPECT_DOUBLE_EQ(pacer.WaitBeforeNext(20.0, 60), 0);
    // The same instant again costs a full period, which shows that the schedule restarted at 20.0.
    EXPECT_NEAR(pacer.WaitBeforeNext(20.0, 60), P, 1e-9);
    // No cap: never a wait.
    EXPECT_DOUBLE_EQ(pacer.WaitBeforeNext(20.001, 0), 0);
    EXPECT_DOUBLE_EQ(pacer.WaitBeforeNext(20.002, -1), 0);
}

TEST(LitmitFpsTest, StartingSetsTheApplicationsCap) {
    // The cap is global to the process, so it is saved here and put back at the end for the tests
    // that follow.
    const int before = Application::targetFrameRate;
    Scene scene;
    auto* cap = scene.CreateNode("Fps")->AddComponent<LitmitFps>();
    EXPECT_EQ(cap->targetFrameRate, 60);
    cap->targetFrameRate = 30;
    // The component hands over its cap when the scene runs, so the 30 has to be set before this
    // frame.
    scene.Frame(1 / 60.0f);
    EXPECT_EQ(Application::targetFrameRate, 30);
    Application::targetFrameRate = before;
}

TEST(PassUnscaledTimeToShaderTest, TheSharedMaterialKeepsMovingWhilePaused) {
    // The pulse check below relies on the unscaled clock starting from zero.
    Time::Reset();
    Scene scene;
    auto material = std::make_shared<Material>();
    material->pulse.to = {0.5f, 0.5f, 0.5f, 1};
    material->pulse.hz = 1;
    Node* n = scene.CreateNode("Glow");
    auto* art = n->AddComponent<SpriteRenderer>();
    art->sharedMaterial = material;
    n->AddComponent<PassUnscaledTimeToShader>()->render = art;

    Time::timeScale = 0;
    // Thirty frames of 1/60 s add up to 0.5 s of unscaled time, while the zero scale holds game
    // time still.
    for (int i = 0; i < 30; ++i) scene.Frame(1 / 60.0f);
    // The four parts are t/20, t, 2t and 3t; at t = 0.5 that is 0.025, 0.5, 1 and 1.5.
    const Vec4 v = material->GetVector("_UnscaledTime");
    const float t = static_cast<float>(Time::unscaledTime);
    EXPECT_NEAR(v.x, t / 20, 1e-5f);
    EXPECT_NEAR(v.y, t, 1e-5f);
    EXPECT_NEAR(v.z, 2 * t, 1e-5f);
    EXPECT_NEAR(v.w, 3 * t, 1e-5f);
    EXPECT_EQ(Time::time, 0) << "game time stood still";
    // Half a second into a 1 Hz pulse the tint is all the way to its colour.
    const Color tint = material->Tint({1, 1, 1, 1});
    EXPECT_NEAR(tint.r, 0.5f, 1e-3f);
    EXPECT_NEAR(tint.a, 1, 1e-6f);
    // The time scale is global too; left at 0 it would freeze game time in later tests.
    Time::timeScale = 1;
}

}  // namespace
