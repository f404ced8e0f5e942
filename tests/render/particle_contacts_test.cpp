/*
 * Steps a particle system by hand against box colliders and checks two kinds of contact:
 * collisions, which cost a particle life or speed, and triggers, which count particles inside,
 * outside, entering and leaving. The fixture turns off automatic play and steady emission, so
 * particles come from Emit and time passes through Simulate. Trigger reports are collected in
 * order, and the tests compare them with the expected sequence.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"

namespace ll {
namespace {

struct Counts {
    int inside, outside, enter, exit;
    bool operator==(const Counts&) const = default;
};

class ParticleContacts : public ::testing::Test {
  protected:
    void SetUp() override {
        Random::Seed(1);
        PhysicsWorld::Of(scene);
        ps = scene.CreateNode("fx")->AddComponent<ParticleSystem>();
        ps->playOnEnable = false;
        ps->rateOverTime = 0;
        ps->startLifetime = RangeF(10);
        ps->startSize = RangeF(0.2f);
        ps->shape = ParticleSystem::EmitShape::Point;
        ps->onTrigger = [this](int i, int o, int en, int ex) { reports.push_back({i, o, en, ex}); };
    }
    // The node stays inactive until position and size are set, so the collider is switched on with
    // its final place and extent.
    BoxCollider2D* Box(Vec2 at, Vec2 size) {
        Node* n = scene.CreateNode("box");
        n->SetActive(false);
        n->SetPosition(at);
        auto* box = n->AddComponent<BoxCollider2D>();
        box->size = size;
        n->SetActive(true);
        return box;
    }
    Scene scene;
    ParticleSystem* ps = nullptr;
    std::vector<Counts> reports;
};

TEST_F(ParticleContacts, ParticlesStopOnTheWorldAndReportTheHit) {
    Box({0, -2}, {10, 1});  // top at y = -1.5
    ps->collision = true;
    ps->lifetimeLoss = 1;
    int hits = 0;
    ps->onCollision = [&] { ++hits; };
    ps->startSpeed = RangeF(0);
    ps->gravityModifier = 1;
    ps->Emit(3);
    // Sixty steps are one second, far less than the 10 second lifetime, so the particles can only
    // run out through hits.
    for (int i = 0; i < 60 && ps->particleCount() > 0; ++i) ps->Simulate(1.0f / 60);
    EXPECT_EQ(ps->particleCount(), 0) << "a hit costs the whole life";
    EXPECT_GE(hits, 1);
    EXPECT_NEAR(ps->lastCollisionPoint.y, -1.5f, 1e-3f);
}

TEST_F(ParticleContacts, BouncingParticlesKeepTheirShareOfSpeed) {
    Box({0, -2}, {10, 1});
    ps->collision = true;
    ps->bounce = 0.5f;
    ps->startSpeed = RangeF(6);
    ps->shapeRotation = -90;  // straight down
    ps->Emit(1);
    // At 6 units a second the 1.5 units down take at most about 15 steps, so 20 leave time for the
    // hit and a short rise at 6 * 0.5 = 3.
    for (int i = 0; i < 20; ++i) ps->Simulate(1.0f / 60);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->particles()[0].vel.y, 3, 1e-3f);
    EXPECT_GT(ps->particles()[0].pos.y, -1.5f);
}

TEST_F(ParticleContacts, TriggerCountsInsideOutsideEnterAndExit) {
    BoxCollider2D* area = Box({3, 0}, {1, 1});
    ps->triggerColliders = {area};
    ps->Emit(2);  // at the origin: outside
    ps->Simulate(1.0f / 60);
    EXPECT_TRUE(reports.empty()) << "nothing inside, nothing entered or left: no report";
    area->node().SetPosition({0, 0});
    area->Refresh();
    ps->Simulate(1.0f / 60);
    ps->Simulate(1.0f / 60);
    area->node().SetPosition({3, 0});
    area->Refresh();
    ps->Simulate(1.0f / 60);
    ps->Simulate(1.0f / 60);
    // Five steps give three reports: entering, staying, leaving. The first and last steps have
    // nothing inside and no change, so they stay silent.
    EXPECT_EQ(reports, (std::vector<Counts>{{2, 0, 2, 0}, {2, 0, 0, 0}, {0, 2, 0, 2}}));
}

TEST_F(ParticleContacts, AParticleDyingInsideCountsAsLeaving) {
    BoxCollider2D* area = Box({0, 0}, {1, 1});
    ps->triggerColliders = {area};
    ps->startLifetime = RangeF(0.05f);
    ps->Emit(1);
    ps->Simulate(0.02f);
    // The age reaches 0.02 + 0.04 = 0.06, past the 0.05 lifetime. The dead particle counts as an
    // exit, but neither as inside nor as outside.
    ps->Simulate(0.04f);
    EXPECT_EQ(reports, (std::vector<Counts>{{1, 0, 1, 0}, {0, 0, 0, 1}}));
}

TEST_F(ParticleContacts, AParticleTouchesATriggerWithItsSize) {
    BoxCollider2D* area = Box({0.55f, 0}, {0.5f, 0.5f});  // left edge at 0.3
    ps->triggerColliders = {area};
    ps->startSize = RangeF(0.4f);  // reaches 0.2 from the origin
    ps->Emit(1);
    ps->Simulate(0.01f);
    EXPECT_TRUE(reports.empty());
    ps->Clear();
    ps->startSize = RangeF(0.8f);  // reaches 0.4
    ps->Emit(1);
    ps->Simulate(0.01f);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].inside, 1);
}

}  // namespace
}  // namespace ll
