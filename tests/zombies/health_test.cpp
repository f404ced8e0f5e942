/*
 * Checks how hits lower a zombie's hp, what happens once when it reaches zero, and how hits
 * stretch the rest after a fall. TakeDame is called in two forms: with a weapon, which restarts
 * the rest, and with a plain number, which does not.
 */
#include "ZombieFixture.h"

namespace ll::test {

TEST_F(ZombieTest, DamageScalesWithThePartRateAndTheWaveHpRate) {
    struct Case {
        float hpRate;
        BodyType part;
        float damage;
        float hpLeft;
    };
    // The last two rows imply a chest rate of 1 and a calf rate of 0.75: 100 - 40 x 0.75 = 70.
    const Case cases[] = {
        {1.5f, BodyType::Head, 40, 150 - 80},     // head rate 2.0
        {1.5f, BodyType::Forearm, 40, 150 - 20},  // forearm rate 0.5
        {1.0f, BodyType::Chest, 40, 60},
        {1.0f, BodyType::Calf, 40, 70},
    };
    Rig r = Build(Kind::Human, {12, 0}, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.part));
        // Puts hp back to 100 so one rig serves each row; the wave rate must come after it, as it
        // multiplies that hp.
        r.zombie->OnInits();
        EXPECT_FLOAT_EQ(r.health->currentHp, 100);
        r.zombie->SetRate(c.hpRate);
        EXPECT_FLOAT_EQ(r.health->currentHp, 100 * c.hpRate);
        r.health->TakeDame(Weapon(c.damage), r.part(c.part), {1, 0});
        EXPECT_FLOAT_EQ(r.health->currentHp, c.hpLeft);
        EXPECT_FALSE(r.zombie->isDead);
    }
}

TEST_F(ZombieTest, HpExactlyZeroKillsAndACorpseNeverDiesTwice) {
    Rig r = Build(Kind::Human, {12, 0}, true);
    Rig other = Build(Kind::Human, {14, 0});
    // Filled by hand so the death can be seen to remove this zombie and leave the other.
    spawner->zombieList = {r.zombie, other.zombie};
    r.health->TakeDame(Weapon(50), r.part(BodyType::Head), {1, 0});  // 100 - 50 x 2
    EXPECT_FLOAT_EQ(r.health->currentHp, 0);
    ASSERT_TRUE(r.zombie->isDead);
    EXPECT_EQ(spawner->zombieList, std::vector<Zombie*>{other.zombie});
    EXPECT_FALSE(r.anim->enabled());

    r.health->TakeDame(Weapon(10), r.part(BodyType::Chest), {1, 0});
    r.health->TakeDame(5.0f, r.part(BodyType::Chest), {});
    // A corpse still loses hp, 0 - 10 - 5 = -15, but the parts below must have heard of the death
    // just once.
    EXPECT_FLOAT_EQ(r.health->currentHp, -15);
    for (RecordingPart* p : r.parts) {
        int deaths = 0;
        for (auto& c : p->calls) deaths += c.first == "OnDead";
        EXPECT_EQ(deaths, 1) << p->node().name();
    }
}

TEST_F(ZombieTest, SteadyHitsKeepADownedZombieDownUntilRestingTimeAfterTheLast) {
    Rig r = Build(Kind::Human, {12, 0});
    ZombieHuman* z = r.human();
    Frame();
    auto hit = [&] { r.health->TakeDame(Weapon(1), nullptr, {1, 0}); };
    hit();
    z->FallDownFront();  // rest 2 s
    Frame();
    ASSERT_TRUE(z->isResting);
    EXPECT_FLOAT_EQ(r.health->restingTime, 2);
    // Hits come every 1.5 s, inside the 2 s rest, so each restarts it and the zombie stays down
    // for over 6 s.
    for (int i = 0; i < 4; ++i) {
        Run(1.5f);
        EXPECT_TRUE(z->isResting) << "hit " << i;
        hit();
    }
    Run(1.9f);
    EXPECT_TRUE(z->isResting);
    Run(0.2f);
    EXPECT_FALSE(z->isResting);
    EXPECT_FALSE(r.Bool(AnimationKey::isResting));
    EXPECT_FLOAT_EQ(r.health->playerAttackTime, -1);
}

// The rest ends 2.1 s after the weapon hit; had the fire restarted it, only 0.6 s would have
// passed.
TEST_F(ZombieTest, FireDamageDoesNotPostponeTheRest) {
    Rig r = Build(Kind::Human, {12, 0});
    Frame();
    r.health->TakeDame(Weapon(1), nullptr, {1, 0});
    r.human()->FallDownFront();
    Frame();
    Run(1.5f);
    r.health->TakeDame(1.0f, nullptr, {});
    Run(0.6f);
    EXPECT_FALSE(r.human()->isResting);
}

}  // namespace ll::test
