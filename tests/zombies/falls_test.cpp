/*
 * Puts zombies through falls, rests, crawling, knock-backs, vomiting and the player's death, and
 * reads the result from their fields and animator flags. A fall is only recorded when asked for
 * and takes effect in a later frame, so the tests ask, step time with Frame or Run, and then
 * check. Getting up and crawling finish on animation events, which the tests send by name with
 * Raise. An animator trigger stays set until it is reset, so a test that looks for a second one
 * clears the first.
 */
#include "ZombieFixture.h"

namespace ll::test {

namespace {
enum class Req { Kneel, Back, Front };
void Ask(ZombieHuman* z, Req q) {
    switch (q) {
        case Req::Kneel:
            z->KneelDown();
            break;
        case Req::Back:
            z->FallDownBack();
            break;
        case Req::Front:
            z->FallDownFront();
            break;
    }
}
// Compared with a case's trigger by pointer, not by text, so both must come from the same
// AnimationKey constants.
const char* const FALL_TRIGGERS[] = {AnimationKey::kneelDown, AnimationKey::fallDownBack,
                                     AnimationKey::fallDownFront};
}  // namespace

// Front beats back and back beats kneel, in whatever order they are asked for. The rest belongs to
// the winner and is neither summed nor the longest: front, kneel and back together give 2, not 4
// or 9.
TEST_F(ZombieTest, OneFallPerFrameTheHighestWinsWithItsOwnRest) {
    struct Case {
        std::vector<Req> requests;
        const char* trigger;
        float rest;
    };
    const Case cases[] = {
        {{Req::Kneel}, AnimationKey::kneelDown, 4},
        {{Req::Kneel, Req::Back}, AnimationKey::fallDownBack, 3},
        {{Req::Back, Req::Kneel}, AnimationKey::fallDownBack, 3},
        {{Req::Back, Req::Front}, AnimationKey::fallDownFront, 2},
        {{Req::Front, Req::Kneel, Req::Back}, AnimationKey::fallDownFront, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        Rig r = Build(Kind::Human, {3, 0});
        ZombieHuman* z = r.human();
        Frame();
        for (Req q : c.requests) Ask(z, q);
        EXPECT_TRUE(z->isStand) << "a request only records the fall";
        Frame();
        for (const char* t : FALL_TRIGGERS) EXPECT_EQ(r.Trigger(t), t == c.trigger) << t;
        EXPECT_FLOAT_EQ(r.health->restingTime, c.rest);
        // The request is used up by the frame that applies it.
        EXPECT_EQ(z->fallType, FallType::None);
        EXPECT_TRUE(z->isResting);
        EXPECT_FALSE(z->isStand);
        EXPECT_FALSE(z->isMoveable);
        EXPECT_FALSE(r.Bool(AnimationKey::isMoveable));
        EXPECT_TRUE(r.Bool(AnimationKey::isResting));
        scene->DestroyImmediate(r.root);
    }
}

// A resting zombie drops a request at once instead of keeping it for later, so fallType is still
// None before the next frame runs.
TEST_F(ZombieTest, ADownedZombieRefusesFurtherFallsPushesAndKnockBacks) {
    Rig r = Build(Kind::Human, {12, 0});
    ZombieHuman* z = r.human();
    z->KneelDown();
    Frame();
    // The zombie's own kneel set this trigger; left alone, it would fail the last loop.
    r.anim->ResetTrigger(AnimationKey::kneelDown);
    for (Req q : {Req::Kneel, Req::Back, Req::Front}) Ask(z, q);
    EXPECT_EQ(z->fallType, FallType::None);
    // Still the kneel's rest; an accepted back or front fall would have made it 3 or 2.
    EXPECT_FLOAT_EQ(r.health->restingTime, 4);
    z->ForceBack(50);
    z->KnowBack(50);
    EXPECT_FALSE(z->isForceBack);
    EXPECT_FALSE(z->isKnockBack);
    Frame();
    for (const char* t : FALL_TRIGGERS) EXPECT_FALSE(r.Trigger(t)) << t;
}

// Both requests lead to a single front fall. The lost calf also clears isStandable, and the
// attack's check range becomes the mounthCheckRange one.
TEST_F(ZombieTest, LosingACalfWhileStandingFallsOnTheFaceOnceAndEndsCrawling) {
    Rig r = Build(Kind::Human, {12, 0});
    ZombieHuman* z = r.human();
    Frame();
    // The calf's own down force and its tearing off both ask in one frame.
    r.health->TakeDame(Weapon(1), nullptr, {1, 0});
    z->FallDownFront();
    z->OnBreakBody(BodyType::Calf);
    Frame();
    EXPECT_TRUE(r.Trigger(AnimationKey::fallDownFront));
    EXPECT_FALSE(z->isStandable);
    EXPECT_FALSE(r.Bool(AnimationKey::isStandable));
    EXPECT_TRUE(r.Bool(AnimationKey::isTouchPlayer));
    EXPECT_FLOAT_EQ(r.attack->checkRange, r.attack->mounthCheckRange);

    // Just past the front fall's rest of 2 s. The rest ending is not enough to crawl; the event
    // sets that off.
    Run(2.1f);
    ASSERT_FALSE(z->isResting);
    Raise(r, "OnCrawling");
    EXPECT_TRUE(z->isMoveable);
    // Crawling speed is 0.5 give or take five percent: 0.5 x 0.95 = 0.475 and 0.5 x 1.05 = 0.525.
    EXPECT_GE(r.move->baseSpeed, 0.475f);
    EXPECT_LE(r.move->baseSpeed, 0.525f);
    EXPECT_FALSE(z->isStand);
    float x = r.root->position().x;
    Run(1);
    // It crawls towards smaller x, so old minus new is the distance covered in one second, which
    // equals the speed.
    EXPECT_NEAR(x - r.root->position().x, r.move->baseSpeed, 0.05f);
}

// The zombie is already down, so the lost calf only takes away its ability to stand: no new
// trigger, and the rest stays 4 instead of dropping to the front fall's 2.
TEST_F(ZombieTest, AKneelingZombieThatLosesACalfCrawlsWithoutAFaceFall) {
    Rig r = Build(Kind::Human, {12, 0});
    ZombieHuman* z = r.human();
    // A rest is counted from the last weapon hit, so this hit starts the clock that the 4.1 s run
    // below outlasts.
    r.health->TakeDame(Weapon(1), nullptr, {1, 0});
    z->KneelDown();
    Frame();
    r.anim->ResetTrigger(AnimationKey::kneelDown);
    z->OnBreakBody(BodyType::Calf);
    Frame();
    EXPECT_FALSE(r.Trigger(AnimationKey::fallDownFront));
    EXPECT_FLOAT_EQ(r.health->restingTime, 4);
    EXPECT_FALSE(r.Bool(AnimationKey::isStandable));
    Run(4.1f);
    EXPECT_FALSE(z->isResting);
}

// Between the end of the rest and the event the zombie is neither resting nor standing.
TEST_F(ZombieTest, StandUpEventPutsTheZombieBackOnItsFeet) {
    Rig r = Build(Kind::Human, {12, 0});
    ZombieHuman* z = r.human();
    r.health->TakeDame(Weapon(1), nullptr, {1, 0});
    z->FallDownBack();
    Frame();
    Run(3.1f);
    ASSERT_FALSE(z->isResting);
    EXPECT_FALSE(z->isStand) << "getting up";
    Raise(r, "OnStandUp");
    EXPECT_TRUE(z->isStand);
    EXPECT_TRUE(z->isMoveable);
    Frame();
    EXPECT_TRUE(r.Bool(AnimationKey::isMoveable));
}

// At a time scale of 0.25, 2.1 real seconds are only 0.525 s of game time, so a knock-back timed
// by the game clock would still be running at the end.
TEST_F(ZombieTest, KnockBackEndsAfterTwoSecondsOfRealTimeInSlowMotion) {
    Rig r = Build(Kind::Human, {12, 0});
    ZombieHuman* z = r.human();
    Time::timeScale = 0.25f;
    z->KnowBack(30);
    ASSERT_TRUE(z->isKnockBack);
    EXPECT_TRUE(r.Trigger(AnimationKey::knockback));
    EXPECT_FALSE(r.zombie->isAttackAble);
    z->KnowBack(30);  // ignored while one runs
    Run(1.9f);
    EXPECT_TRUE(z->isKnockBack);
    Run(0.2f);
    EXPECT_FALSE(z->isKnockBack);
    EXPECT_EQ(r.move->dir, Vec2(-r.move->moveSpeed, 0)) << "walks on at the player";
}

// One frame is far less than the knock-back's two seconds, so only the fall can have ended it.
TEST_F(ZombieTest, AFallCutsAKnockBackShort) {
    Rig r = Build(Kind::Human, {12, 0});
    ZombieHuman* z = r.human();
    z->KnowBack(30);
    z->FallDownBack();
    Frame();
    EXPECT_FALSE(z->isKnockBack);
    EXPECT_TRUE(z->isResting);
}

TEST_F(ZombieTest, AVomitingZombieCannotBePushedOrKnockedBackUntilItsVomitEnds) {
    Rig r = Build(Kind::Vomit, {7, 0});
    ZombieVomitAttack* va = r.vomitAttack();
    Frame();
    ASSERT_TRUE(va->isVomiting);
    r.zombie->ForceBack(50);
    r.zombie->KnowBack(50);
    EXPECT_FALSE(r.zombie->isForceBack);
    EXPECT_FALSE(r.zombie->isKnockBack);
    EXPECT_TRUE(va->isVomiting);

    Raise(r, "VomitDone");
    // The flag is read a little over a second after the event, not straight away.
    Run(1.05f);
    ASSERT_FALSE(va->isVomiting);
    r.zombie->KnowBack(50);
    EXPECT_TRUE(r.zombie->isKnockBack);
    EXPECT_TRUE(va->isVomit) << "a knock-back uses up the vomit";
}

TEST_F(ZombieTest, AFallBeforeTheFirstVomitEndsLeavesTheZombieWithoutVomitForGood) {
    Rig r = Build(Kind::Vomit, {7, 0});
    ZombieVomitAttack* va = r.vomitAttack();
    Frame();
    ASSERT_TRUE(va->isVomiting);
    r.human()->FallDownFront();
    Frame();
    EXPECT_FALSE(va->isVomiting);
    EXPECT_TRUE(va->isVomit);
    EXPECT_FALSE(r.Trigger(AnimationKey::vomit));
    // Four times the front fall's rest of 2 s, and still nothing has given the vomit back.
    Run(8);
    EXPECT_TRUE(va->isVomit);
}

TEST_F(ZombieTest, ProtectPosesOnlyWhileUpright) {
    Rig r = Build(Kind::Human, {12, 0});
    ZombieHuman* z = r.human();
    z->Protected(BodyType::Head);
    z->Protected(BodyType::Chest);
    EXPECT_TRUE(r.Trigger(AnimationKey::protectHead));
    EXPECT_TRUE(r.Trigger(AnimationKey::protectChest));
    // Both triggers must be cleared here, or the checks after the kneel would see the poses struck
    // while upright.
    r.anim->ResetTrigger(AnimationKey::protectHead);
    r.anim->ResetTrigger(AnimationKey::protectChest);
    z->KneelDown();
    Frame();
    z->Protected(BodyType::Head);
    z->Protected(BodyType::Chest);
    EXPECT_FALSE(r.Trigger(AnimationKey::protectHead));
    EXPECT_FALSE(r.Trigger(AnimationKey::protectChest));
}

TEST_F(ZombieTest, PlayerDeathStopsZombiesAndShowsTheFeedingFlags) {
    Rig r = Build(Kind::Human, {12, 0});
    Frame();
    player->isDead = true;
    r.zombie->OnPlayerDead();
    EXPECT_EQ(r.move->dir, Vec2(0, 0));
    EXPECT_TRUE(r.zombie->isAttackAble);
    EXPECT_FALSE(r.Bool(AnimationKey::isAttackAble)) << "the field only";
    Frame();
    EXPECT_TRUE(r.Bool(AnimationKey::isPlayerDead));
    EXPECT_TRUE(r.Bool(AnimationKey::isTouchPlayer));
    // A later knock-back does not send it after the player again.
    r.zombie->KnowBack(10);
    // Outlasts the two-second knock-back, whose end would otherwise set the zombie walking left
    // again.
    Run(2.1f);
    EXPECT_EQ(r.move->dir, Vec2(0, 0));
}

}  // namespace ll::test
