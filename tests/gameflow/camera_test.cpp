#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/framework/CameraShake.h"
#include "game/helper/CameraFollow.h"

using namespace ll;

namespace {
struct CameraRig {
    Scene scene;
    Node* cam;
    Node* target;
    CameraFollow* follow;
    CameraShake* shake;
    CameraRig() {
        Time::Reset();
        cam = scene.CreateNode("Main Camera");
        cam->SetPosition({0, 1.5f});
        follow = cam->AddComponent<CameraFollow>();
        shake = cam->AddComponent<CameraShake>();
        target = scene.CreateNode("camPoint");
        follow->target = target;
    }
};
}  // namespace

TEST(CameraTest, FollowClosesFractionAndSnapsOnLongFrames) {
    CameraRig rig;
    rig.target->SetPosition({10, 7});
    rig.scene.Frame(0.25f);  // closes a quarter of the gap, y untouched
    EXPECT_NEAR(rig.cam->position().x, 2.5f, 1e-4f);
    EXPECT_NEAR(rig.cam->position().y, 1.5f, 1e-4f);
    rig.scene.Frame(3.0f);  // speed x time above 1: snap, no overshoot
    EXPECT_NEAR(rig.cam->position().x, 10.0f, 1e-4f);
    Time::timeScale = 0;
    rig.target->SetPosition({20, 0});
    rig.scene.Frame(0.5f);
    EXPECT_NEAR(rig.cam->position().x, 10.0f, 1e-4f) << "no frame time at time scale 0";
    rig.follow->ForceUpdate();
    EXPECT_NEAR(rig.cam->position().x, 20.0f, 1e-4f);
}

TEST(CameraTest, OverlappingShakesRestoreTheCachedHeight) {
    CameraRig rig;
    rig.follow->target = nullptr;
    rig.shake->Shake(0.2f, 0.3f);
    rig.scene.Frame(1 / 60.f);
    // A second shake starts mid-shake from an offset position...
    rig.shake->Shake(0.1f, 0.3f);
    for (int i = 0; i < 30; ++i) rig.scene.Frame(1 / 60.f);
    // ...and still ends on the height cached at creation.
    EXPECT_FLOAT_EQ(rig.cam->position().y, 1.5f);
    EXPECT_EQ(rig.scene.routines().Count(), 0u);
}

TEST(CameraTest, ShakeDoesNotEndWhileTimeIsFrozen) {
    CameraRig rig;
    rig.follow->target = nullptr;
    rig.shake->Shake(0.1f, 0.5f);
    Time::timeScale = 0;
    for (int i = 0; i < 60; ++i) rig.scene.Frame(1 / 60.f);
    EXPECT_EQ(rig.scene.routines().Count(), 1u);
    Time::timeScale = 1;
    for (int i = 0; i < 10; ++i) rig.scene.Frame(1 / 60.f);
    EXPECT_EQ(rig.scene.routines().Count(), 0u);
    EXPECT_FLOAT_EQ(rig.cam->position().y, 1.5f);
}
