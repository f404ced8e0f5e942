// The bosses' authored content: skeletons, sprites, sounds and the levels' boss
// waves, checked against the names the boss code plays and against what a fight
// needs from the poses (reach of a strike, a tell before each special attack, a
// rock released overhead, a laser target on the road). `lastlane --capture-set`
// draws every animation of every boss into pictures to look at.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/content/ContentReader.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SourcePaths.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "lab/BossArtPictures.h"
#include "lab/BossRig.h"
#include "support/TempDir.h"

namespace ll {
namespace {

namespace fs = std::filesystem;

const std::string CONTENT = SourceContentDir();
constexpr float TANK_HEIGHT = 2.1f;  // the tank zombie: a 1.8 walker at 1.17 times the size

const std::vector<std::string> COMMON_BONES = {"hip",  "body",  "head", "armL",
                                               "armR", "handR", "legL", "legR"};
// Points the code uses; they draw nothing.
const std::set<std::string> POINT_BONES = {"rock", "attackPos", "mouth", "laserTarget"};

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// The boss content, loaded once: a fault in any file fails every test here.
struct Content {
    SkeletonLibrary skeletons;
    std::vector<std::string> animFaults, spriteFaults, soundFaults;
    ClipLibrary clips;

    Content() {
        {
            ContentFaultScope collect(animFaults);
            for (const BossArt& b : BossArts())
                skeletons.LoadFile(CONTENT + "/anim/skeletons/" + b.skeleton + ".json");
        }
        SpriteLibrary& sprites = SpriteLibrary::Default();
        const size_t before = sprites.Faults().size();
        sprites.LoadFile(CONTENT + "/sprites/bosses.json");
        spriteFaults.assign(sprites.Faults().begin() + static_cast<long>(before), sprites.Faults().end());
        clips.LoadFile(CONTENT + "/sounds/bosses.json", &soundFaults);
    }
    static Content& Get() {
        static Content c;
        return c;
    }
};

// A posed boss whose missing animation fails the test.
struct Rig : BossRig {
    Rig(Scene& scene, const SkeletonData* data, Vec2 at = {})
        : BossRig(scene, Content::Get().skeletons.Find(data->name), at) {}
    void Pose(const std::string& anim, float time) { ASSERT_TRUE(BossRig::Pose(anim, time)) << anim; }
};

float EventTime(const SkeletonAnimationData& a, const std::string& name) {
    return BossEventTime(a, name);
}

class BossArtTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        ASSERT_TRUE(Content::Get().animFaults.empty()) << Content::Get().animFaults.front();
        ASSERT_TRUE(Content::Get().spriteFaults.empty()) << Content::Get().spriteFaults.front();
    }
    const SkeletonData* Skeleton(const BossArt& b) {
        auto s = Content::Get().skeletons.Find(b.skeleton);
        return s.get();
    }
    Scene scene;
};

// ---------------------------------------------------------------- names

// The laser's target hangs from the head, not the eye: the eye swells in the tell,
// which would scale the target's offset with it.
TEST_F(BossArtTest, EveryBoneTheCodeFindsIsThereUnderTheAgreedParent) {
    const std::map<std::string, std::vector<std::string>> PARENTS = {
        {"legL", {"hip"}},   {"legR", {"hip"}},  {"body", {"hip"}},         {"head", {"body"}},
        {"armL", {"body"}},  {"armR", {"body"}}, {"handR", {"armR"}},       {"rock", {"handR"}},
        {"mouth", {"head"}}, {"eye", {"head"}},  {"laserTarget", {"head"}}, {"attackPos", {"handR", "body"}}};
    for (const BossArt& b : BossArts()) {
        SCOPED_TRACE(b.skeleton);
        const SkeletonData* s = Skeleton(b);
        ASSERT_NE(s, nullptr);
        std::vector<std::string> names = COMMON_BONES;
        names.insert(names.end(), b.extraBones.begin(), b.extraBones.end());
        for (const std::string& name : names) {
            int i = s->FindBone(name);
            ASSERT_GE(i, 0) << name;
            const SkeletonBoneData& bone = s->bones[i];
            if (name == "hip") {
                EXPECT_EQ(bone.parent, -1) << "hip is the root bone";
                continue;
            }
            ASSERT_GE(bone.parent, 0) << name;
            const auto& allowed = PARENTS.at(name);
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), s->bones[bone.parent].name), allowed.end())
                << name << " hangs from " << s->bones[bone.parent].name;
        }
        int roots = 0;
        for (const SkeletonBoneData& bone : s->bones) roots += bone.parent < 0;
        EXPECT_EQ(roots, 1);
    }
}

TEST_F(BossArtTest, EachDrawnBoneShowsItsOwnSpriteAndPointBonesShowNone) {
    for (const BossArt& b : BossArts()) {
        SCOPED_TRACE(b.skeleton);
        const SkeletonData* s = Skeleton(b);
        ASSERT_NE(s, nullptr);
        for (const SkeletonBoneData& bone : s->bones) {
            if (POINT_BONES.count(bone.name)) {
                EXPECT_TRUE(bone.sprite.empty()) << bone.name;
                continue;
            }
            EXPECT_EQ(bone.sprite, std::string(b.prefix) + "_" + Lower(bone.name));
            EXPECT_NE(SpriteLibrary::Default().Find(bone.sprite), nullptr) << bone.sprite;
        }
    }
}

TEST_F(BossArtTest, TheAttackEffectsAndTheHealthBarHaveTheirSprites) {
    for (const char* name :
         {"boss_rock", "boss_rock_piece_1", "boss_rock_piece_2", "boss_rock_piece_3", "boss_rock_piece_4",
          "boss_rock_aim", "boss_spray_drop", "boss_puddle", "boss_laser_beam", "boss_laser_noise",
          "boss_laser_glow", "boss_hp_frame", "boss_hp_fill"})
        EXPECT_NE(SpriteLibrary::Default().Find(name), nullptr) << name;
    // The beam's line material scrolls these textures.
    for (const char* name : {"boss_laser_beam", "boss_laser_noise"})
        EXPECT_NE(ProceduralTextures::Find(name), nullptr) << name;
    // The fill grows from its left end.
    const Sprite* fill = SpriteLibrary::Default().Find("boss_hp_fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_NEAR(fill->Min().x, 0, 1e-4);
}

// Whether a point falls on a sprite drawn with its origin at `at`.
bool Covers(const Sprite* s, Vec2 at, Vec2 p) {
    auto side = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y); };
    for (const SubMesh& part : s->mesh.parts)
        for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            Vec2 a = part.vertices[part.indices[i]].pos + at, b = part.vertices[part.indices[i + 1]].pos + at,
                 c = part.vertices[part.indices[i + 2]].pos + at;
            const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
            if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
        }
    return false;
}

TEST_F(BossArtTest, TheRockPiecesTogetherCoverTheRock) {
    // Each piece is drawn around its own centre, placed at this offset inside the
    // rock, so a burst can push every piece away from the rock's middle.
    const Vec2 OFFSETS[4] = {{0.243f, 0.172f}, {-0.176f, 0.211f}, {-0.199f, -0.203f}, {0.188f, -0.198f}};
    const Sprite* rock = SpriteLibrary::Default().Find("boss_rock");
    ASSERT_NE(rock, nullptr);
    const Sprite* pieces[4];
    for (int k = 0; k < 4; ++k) {
        pieces[k] = SpriteLibrary::Default().Find("boss_rock_piece_" + std::to_string(k + 1));
        ASSERT_NE(pieces[k], nullptr) << k + 1;
        EXPECT_TRUE(Covers(pieces[k], OFFSETS[k], OFFSETS[k]))
            << "piece " << k + 1 << " sits around its offset";
    }
    int inside = 0, missed = 0;
    for (float x = rock->Min().x; x <= rock->Max().x; x += 0.02f)
        for (float y = rock->Min().y; y <= rock->Max().y; y += 0.02f) {
            if (!Covers(rock, {}, {x, y})) continue;
            ++inside;
            bool any = false;
            for (int k = 0; k < 4 && !any; ++k) any = Covers(pieces[k], OFFSETS[k], {x, y});
            missed += !any;
        }
    ASSERT_GT(inside, 500);
    EXPECT_LT(missed, inside / 50) << "the pieces leave holes in the rock";
}

// ---------------------------------------------------------------- animations

TEST_F(BossArtTest, AnimationsCarryTheEventsTheCodeListensForInOrder) {
    for (const BossArt& b : BossArts()) {
        SCOPED_TRACE(b.skeleton);
        const SkeletonData* s = Skeleton(b);
        ASSERT_NE(s, nullptr);
        for (const char* name : {"idle", "move", "attack", "die", b.special})
            ASSERT_NE(s->FindAnimation(name), nullptr) << name;
        for (const char* name : {"idle", "move", "attack", "die", b.special})
            EXPECT_GT(s->FindAnimation(name)->duration, 0.3f) << name;

        const SkeletonAnimationData& move = *s->FindAnimation("move");
        int steps = 0;
        for (const SkeletonEvent& e : move.events) steps += e.name == "eFootstep";
        EXPECT_EQ(steps, 2) << "two footsteps per walk cycle";

        const SkeletonAnimationData& attack = *s->FindAnimation("attack");
        const float hit = EventTime(attack, "eAttack"), done = EventTime(attack, "eAttackdone");
        EXPECT_GE(hit, 0.3f) << "a wind-up before the strike lands";
        EXPECT_LT(hit, done);
        EXPECT_LE(done, attack.duration);

        const SkeletonAnimationData& special = *s->FindAnimation(b.special);
        float last = -1;
        for (const std::string& name : b.specialEvents) {
            const float t = EventTime(special, name);
            ASSERT_FALSE(std::isnan(t)) << name;
            EXPECT_GT(t, last) << name << " out of order";
            last = t;
        }
        EXPECT_LE(last, special.duration);
        EXPECT_GE(EventTime(special, b.action), 0.5f) << "the tell lasts at least 0.5 s";
        // The action's target needs time to be seen and dodged: at least 0.5 s of the
        // animation after the tell, and the end event comes after it.
        EXPECT_GT(EventTime(special, b.specialEvents.back()) - EventTime(special, b.action), 0.5f);
    }
}

TEST_F(BossArtTest, TheTellBeforeEachSpecialAttackVisiblyMovesTheBoss) {
    for (const BossArt& b : BossArts()) {
        SCOPED_TRACE(b.skeleton);
        const SkeletonData* s = Skeleton(b);
        ASSERT_NE(s, nullptr);
        Rig rig(scene, s);
        const float action = EventTime(*s->FindAnimation(b.special), b.action);
        rig.Pose(b.special, 0);
        std::map<std::string, Vec2> start;
        for (const std::string& bone : COMMON_BONES) start[bone] = rig.Bone(bone);
        rig.Pose(b.special, action - 0.05f);
        float moved = 0;
        for (const std::string& bone : COMMON_BONES)
            moved = std::max(moved, (rig.Bone(bone) - start[bone]).Length());
        EXPECT_GT(moved, 0.4f) << "some part travels well before the attack fires";
    }
}

TEST_F(BossArtTest, BossesStandOnTheirFeetAndTowerOverATank) {
    for (const BossArt& b : BossArts()) {
        SCOPED_TRACE(b.skeleton);
        const SkeletonData* s = Skeleton(b);
        ASSERT_NE(s, nullptr);
        Rig rig(scene, s);
        for (const char* anim : {"idle", "move"}) {
            rig.Pose(anim, 0);
            Vec2 lo, hi;
            rig.Bounds(lo, hi);
            EXPECT_NEAR(lo.y, 0, 0.08f) << anim << ": the feet meet the road";
            EXPECT_GE(hi.y / TANK_HEIGHT, 1.6f) << anim;
            EXPECT_LE(hi.y / TANK_HEIGHT, 2.0f) << anim;
        }
        // Walking, striking or winding up, no foot sinks into the road.
        for (const SkeletonAnimationData& a : s->animations) {
            if (a.name == "die") continue;
            for (int k = 0; k <= 10; ++k) {
                rig.Pose(a.name, a.duration * k / 10);
                Vec2 lo, hi;
                rig.Bounds(lo, hi);
                EXPECT_GT(lo.y, -0.1f) << a.name << " at " << a.duration * k / 10 << " s";
            }
        }
        // Dead, it lies collapsed: well under its standing height,
        // and nothing sinks into the road.
        Vec2 lo, hi;
        rig.Pose("idle", 0);
        rig.Bounds(lo, hi);
        const float standing = hi.y;
        rig.Pose("die", s->FindAnimation("die")->duration);
        rig.Bounds(lo, hi);
        EXPECT_LT(hi.y, standing * 0.65f);
        EXPECT_GT(lo.y, -0.15f);
    }
}

TEST_F(BossArtTest, TheStrikeReachesAPlayerInsideTheStrikeRange) {
    // BossAttack strikes when the player is within checkRange (2) and hurts what a
    // circle of attackRange (1) at attackPos finds when "eAttack" fires. A player
    // is a column 1.8 tall on the road in front (-x) of the boss.
    const float checkRange = 2, attackRange = 1;
    auto distanceToColumn = [](Vec2 p, float x) {
        const float y = std::clamp(p.y, 0.0f, 1.8f);
        return (p - Vec2{x, y}).Length();
    };
    for (const BossArt& b : BossArts()) {
        SCOPED_TRACE(b.skeleton);
        const SkeletonData* s = Skeleton(b);
        ASSERT_NE(s, nullptr);
        Rig rig(scene, s);
        rig.Pose("attack", EventTime(*s->FindAnimation("attack"), "eAttack"));
        const Vec2 at = rig.Bone("attackPos");
        EXPECT_LT(at.x, -0.5f) << "the strike lands in front of the boss";
        EXPECT_LE(distanceToColumn(at, -checkRange + 0.3f), attackRange) << "a player near the edge of reach";
        EXPECT_LE(distanceToColumn(at, -1.2f), attackRange) << "a player close in";
    }
}

TEST_F(BossArtTest, PorkyLiftsTheRockOverheadAndReleasesItForward) {
    const BossArt& b = BossArts()[0];
    const SkeletonData* s = Skeleton(b);
    ASSERT_NE(s, nullptr);
    Rig rig(scene, s);
    const SkeletonAnimationData& a = *s->FindAnimation("throw");
    rig.Pose("throw", EventTime(a, "eTake"));
    const float grab = rig.Bone("rock").y;
    rig.Pose("throw", EventTime(a, "eThrow") - 0.1f);
    const Vec2 overhead = rig.Bone("rock");
    rig.Pose("throw", EventTime(a, "eThrow"));
    const Vec2 release = rig.Bone("rock");
    EXPECT_LT(grab, 1.0f) << "the rock is taken low, near the road";
    EXPECT_GT(overhead.y, 3.5f) << "held high while the boss winds up";
    EXPECT_GT(release.y, 2.5f);
    EXPECT_LT(release.x, overhead.x) << "the hand is moving towards the player at the release";
}

TEST_F(BossArtTest, TheMedicSpraysForwardAndDownFromItsMask) {
    const BossArt& b = BossArts()[1];
    const SkeletonData* s = Skeleton(b);
    ASSERT_NE(s, nullptr);
    Rig rig(scene, s);
    rig.Pose("spray", EventTime(*s->FindAnimation("spray"), "eSpray"));
    Node* mouth = rig.skel->FindBone("mouth");
    ASSERT_NE(mouth, nullptr);
    // The spray object takes the bone's position and rotation and streams along its
    // +x. Its start speed grows with the distance to the player as for a stream
    // leaving about level and falling onto the player: a steep nozzle would
    // splash it short of them.
    const Vec2 dir = (mouth->TransformPoint({1, 0}) - mouth->position()).Normalized();
    EXPECT_LT(dir.x, -0.9f);
    EXPECT_LT(dir.y, 0.0f);
    EXPECT_GT(dir.y, -0.3f);
    EXPECT_GT(mouth->position().y, 2.8f) << "the nozzle is at the mask";
}

TEST_F(BossArtTest, TheLaserTargetSweepsAlongTheRoadFromNearToFar) {
    const BossArt& b = BossArts()[2];
    const SkeletonData* s = Skeleton(b);
    ASSERT_NE(s, nullptr);
    Rig rig(scene, s);
    const SkeletonAnimationData& a = *s->FindAnimation("laser");
    const float on = EventTime(a, "eLaser"), off = EventTime(a, "eLaserDone");
    std::vector<float> xs;
    for (float t = on; t <= off - 0.3f; t += 0.1f) {
        rig.Pose("laser", t);
        const Vec2 target = rig.Bone("laserTarget"), eye = rig.Bone("eye");
        EXPECT_NEAR(target.y, -0.2f, 0.25f) << "at " << t << " s the target runs on the road";
        EXPECT_LT(target.x, eye.x) << "at " << t << " s";
        xs.push_back(target.x);
    }
    ASSERT_GE(xs.size(), 5u);
    EXPECT_GT(xs.front(), -3.0f) << "the sweep starts just in front of the boss";
    EXPECT_LT(xs.back(), -11.0f) << "and reaches most of the road ahead";
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_LE(xs[i], xs[i - 1] + 1e-3f) << "outwards only";
}

// ---------------------------------------------------------------- sounds

TEST_F(BossArtTest, EverySoundTheBossesPlayIsThereAndFitsItsUse) {
    const Content& c = Content::Get();
    ASSERT_TRUE(c.soundFaults.empty()) << c.soundFaults.front();
    for (const char* name :
         {"boss_porky_shout_1", "boss_porky_shout_2", "boss_medic_shout_1", "boss_medic_shout_2",
          "boss_skidibi_shout_1", "boss_skidibi_shout_2", "boss_footstep", "boss_hit_1", "boss_hit_2",
          "boss_death", "boss_strike", "boss_rock_take", "boss_rock_burst", "boss_spray_start",
          "boss_spray_splash", "boss_puddle_loop", "boss_laser_charge", "boss_laser_fire"})
        EXPECT_TRUE(c.clips.Has(name)) << name;
    // Shouts come at least 3 s apart and must not run into each other; a step
    // comes every 0.55 s or more on the quickest walk.
    for (const char* name : {"boss_porky_shout_1", "boss_porky_shout_2", "boss_medic_shout_1",
                             "boss_medic_shout_2", "boss_skidibi_shout_1", "boss_skidibi_shout_2"})
        if (auto clip = c.clips.Find(name)) {
            EXPECT_LT(clip->length(), 3.0f) << name;
        }
    if (auto step = c.clips.Find("boss_footstep")) {
        EXPECT_LT(step->length(), 0.55f);
    }
    // The laser's charge fills the tell up to the beam.
    if (auto charge = c.clips.Find("boss_laser_charge")) {
        const float on =
            EventTime(*Content::Get().skeletons.Find("Boss_Skidibi")->FindAnimation("laser"), "eLaser");
        EXPECT_NEAR(charge->length(), on, 0.3f);
    }
}

TEST_F(BossArtTest, ThePuddleLoopJoinsItsEndToItsStart) {
    auto clip = Content::Get().clips.Find("boss_puddle_loop");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->authoredLoop());
    const auto& s = clip->samples();
    ASSERT_GT(s.size(), 1000u);
    // Level at the seam: no gap of silence at either end and no jump across it
    // larger than the sound's own sample-to-sample steps.
    int maxStep = 0;
    double rms = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
        rms += double(s[i]) * s[i];
    }
    rms = std::sqrt(rms / s.size());
    EXPECT_LE(std::abs(s.front() - s.back()), maxStep);
    auto level = [&](size_t from, size_t n) {
        double e = 0;
        for (size_t i = from; i < from + n; ++i) e += double(s[i]) * s[i];
        return std::sqrt(e / n);
    };
    const size_t window = s.size() / 20;
    EXPECT_GT(level(0, window), rms * 0.5);
    EXPECT_GT(level(s.size() - window, window), rms * 0.5);
}

// ---------------------------------------------------------------- levels

TEST_F(BossArtTest, LevelsEndInBossWavesThatIntroduceEveryBossEarlyAndTwice) {
    const nlohmann::json levels = ReadJson(CONTENT + "/data/levels.json");
    const nlohmann::json bosses = ReadJson(CONTENT + "/data/bosses.json");
    std::map<std::string, std::string> templateOf;
    for (const auto& b : bosses["bosses"]) templateOf[b["name"]] = b["pf"];

    std::map<std::string, int> appearances;
    int bossLevels = 0, firstBossLevel = 999, lastTwoBossLevel = 0;
    const auto& list = levels["levelList"];
    ASSERT_EQ(list.size(), 30u);
    for (const auto& level : list) {
        const int number = level["levelConfig"]["level"];
        const auto& waves = level["WaveList"];
        for (size_t w = 0; w + 1 < waves.size(); ++w)
            EXPECT_TRUE(waves[w]["bossConfigList"].empty())
                << "level " << number << ": a boss only in the last wave";
        const auto& last = waves.back()["bossConfigList"];
        if (last.empty()) continue;
        ++bossLevels;
        firstBossLevel = std::min(firstBossLevel, number);
        if (last.size() >= 2) lastTwoBossLevel = std::max(lastTwoBossLevel, number);
        for (const auto& entry : last) {
            const std::string asset = entry["asset"];
            ASSERT_TRUE(templateOf.count(asset)) << "level " << number << ": " << asset;
            EXPECT_EQ(entry["pf"], templateOf[asset]) << "level " << number;
            ++appearances[asset];
        }
        // The zombies of a boss wave are the lighter part of it: fewer than in the
        // level's heaviest other wave.
        size_t most = 0;
        for (size_t w = 0; w + 1 < waves.size(); ++w)
            most = std::max(most, waves[w]["enemyConfigList"].size());
        EXPECT_LE(waves.back()["enemyConfigList"].size(), most) << "level " << number;
    }
    EXPECT_GE(bossLevels, 6);
    EXPECT_LE(firstBossLevel, 5);
    EXPECT_GE(lastTwoBossLevel, 20) << "a late level brings two bosses";
    for (const auto& [name, pf] : templateOf) EXPECT_GE(appearances[name], 2) << name;
}

// ---------------------------------------------------------------- pictures

// Width and height from a PNG's header; zero when it is no PNG.
std::pair<int, int> PngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be = [&](size_t at) {
        int v = 0;
        for (size_t i = at; i < at + 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
        return v;
    };
    return {be(16), be(20)};
}

// The capture set's boss pictures: every animation under its name from the real
// content; a damaged boss file is named and no picture of a half-read boss drawn.
TEST(BossArtPictures, EveryAnimationIsDrawnUnderItsNameAndAFaultyFileIsNamed) {
    Time::Reset();
    {
        test::TempDir out;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(WriteBossArtPictures(out.str(), ""), 0);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        std::set<std::string> written;
        for (const auto& e : fs::directory_iterator(out.path())) {
            written.insert(e.path().filename().string());
            EXPECT_EQ(PngSize(test::ReadText(e.path())), std::make_pair(1600, 900)) << e.path();
        }
        for (const char* name :
             {"effects.png", "porky_idle.png", "porky_move.png", "porky_attack_events.png", "porky_throw.png",
              "porky_throw_events.png", "porky_die.png", "medic_spray.png", "medic_spray_events.png",
              "skidibi_attack.png", "skidibi_laser_0.png", "skidibi_laser_4.png", "skidibi_laser_sweep2.png"})
            EXPECT_TRUE(written.count(name)) << name;
        // A walk's footsteps are no moments to act on; the laser is drawn one moment a picture.
        for (const char* name : {"porky_move_events.png", "skidibi_laser.png", "skidibi_laser_events.png"})
            EXPECT_FALSE(written.count(name)) << name;
        EXPECT_EQ(written.size(), 28u);
    }
    {
        test::TempDir content("bossart_content"), out;
        fs::create_directories(content / "anim/skeletons");
        fs::create_directories(content / "sprites");
        for (const BossArt& b : BossArts()) {
            const std::string file = std::string("anim/skeletons/") + b.skeleton + ".json";
            fs::copy_file(CONTENT + "/" + file, content / file);
        }
        fs::copy_file(CONTENT + "/sprites/bosses.json", content / "sprites/bosses.json");
        const fs::path broken = content / "anim/skeletons/Boss_Medic.json";
        test::WriteText(broken, test::ReadText(broken).substr(0, 200));
        testing::internal::CaptureStderr();
        EXPECT_GT(WriteBossArtPictures(out.str(), content.str()), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("Boss_Medic.json"), std::string::npos) << said;
        EXPECT_NE(said.find("medic_*.png were not written"), std::string::npos) << said;
        EXPECT_TRUE(fs::is_empty(out.path()));
    }
}

}  // namespace
}  // namespace ll
