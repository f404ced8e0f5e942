// The real game scene, headless: a level is left with projectiles and effects
// in flight (a vomit glob, an air-strike salvo, a thrown bomb, a hit spark),
// by a win, by a death and replay, and by pause and home; whatever comes next
// must show nothing of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/App.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "game/bomb/RocketController.h"
#include "game/bomb/WeaponThrow.h"
#include "game/enemy/body/HumanCalf.h"
#include "game/enemy/zombie/Zombie.h"
#include "game/enemy/zombie/ZombieVomitAttack.h"
#include "game/framework/GameManager.h"
#include "game/framework/Master.h"
#include "game/framework/PoolManager.h"
#include "game/framework/UIManager.h"
#include "game/level/LevelManager.h"
#include "game/level/Spawner.h"
#include "game/load/GameScene.h"
#include "game/load/LaunchSettings.h"
#include "game/map/MapManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerAbility.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerWeapon.h"
#include "game/prefabs/MapPrefabs.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/EndPopups.h"
#include "game/ui/ScreenInGame.h"
#include "game/ui/Views.h"
#include "game/weapon/WeaponGun.h"
#include "support/GameBoot.h"
#include "support/TreeWalk.h"

using namespace ll;

namespace {

enum class Leave { Win, LossAndReplay, PauseAndHome };

const char* Name(Leave how) {
    switch (how) {
        case Leave::Win:
            return "win";
        case Leave::LossAndReplay:
            return "loss and replay";
        case Leave::PauseAndHome:
            return "pause and home";
    }
    return "?";
}

class LevelClearGame : public ll::test::GameSceneTest {
  protected:
    void SetUp() override {
        LaunchSettings options;
        ASSERT_TRUE(Prepare(options, 7));
        // Straight into the levels: the first-run lessons are not what is tested here.
        Prefs::Instance().SetInt(TutorialManager::PASS_KEY, 1);
        Prefs::Instance().SetInt(TutorialManager::PASS_2RD_WP_KEY, 1);
        Log::SetMinLevel(LogLevel::Error);
        ASSERT_TRUE(Launch(options, [] { return Master::Instance() && Master::Instance()->isMasterReady; }));
        gm = GameManager::Instance();
        ASSERT_TRUE(gm && gm->spawner && gm->GetPlayer());
    }

    Player* player() const { return gm->GetPlayer(); }
    template <typename T>
    static bool Showing() {
        T* popup = UIManager::Instance()->GetPopup<T>();
        return popup && popup->node().activeInHierarchy();
    }
    // Shown and taking touches (a view's node stays active while hidden).
    template <typename T>
    static bool Up() {
        T* popup = UIManager::Instance()->GetPopup<T>();
        return popup && popup->canvasGroup && popup->canvasGroup->blocksRaycasts;
    }
    bool Playing() const { return !gm->isEndGame && player()->isActive && !player()->isDead; }

    // As the level select's play button does.
    void StartLevel(int level) {
        gm->levelManager->SetLevel(level);
        if (gm->mapManager) gm->mapManager->LoadLevel(level);
        auto* ui = UIManager::Instance();
        ui->HideScreen<ScreenHome>();
        ui->ShowScreen<ScreenInGame>();
        gm->StartLevel();
    }

    // Puts one of each kind of flying object or short effect into the level
    // and returns the pooled instances that are out.
    std::vector<Node*> FillWithDebris() {
        Spawner* sp = gm->spawner;
        PoolManager* pm = PoolManager::Instance();
        Player* p = player();

        // A vomiting zombie throws its glob (the animation event of its clip).
        Vec2 at = p->node().position() + Vec2{7, 0};
        Node* zNode = pm->SpawnObject(PoolType::Vomit_zombie, at, 0, sp->enemyBodyTf);
        EXPECT_NE(zNode, nullptr);
        Zombie* z = zNode ? sp->AddZombie(zNode, 1) : nullptr;
        auto* vomit = z ? z->GetCom<ZombieVomitAttack>() : nullptr;
        EXPECT_NE(vomit, nullptr);
        if (vomit) vomit->Vomit();
        // It loses a forearm, which flies off as a prop of the level.
        std::vector<HumanForearm*> arms;
        if (zNode) zNode->GetComponentsInChildren(arms);
        EXPECT_FALSE(arms.empty());
        if (!arms.empty()) {
            arms[0]->currentForce = 1e6f;
            arms[0]->BreakBody({1, 0});
        }

        // The air strike, and a bomb thrown with its fuse burning.
        if (auto* ability = p->GetCom<PlayerAbility>()) ability->ActiveAbility(AbilityType::Rocket);
        auto* weapons = p->GetCom<PlayerWeapon>();
        WeaponThrow* thrower = weapons ? weapons->weaponThrow : nullptr;
        EXPECT_NE(thrower, nullptr);
        if (thrower) {
            thrower->ThrowBomb();
            EXPECT_TRUE(RunUntil([&] { return thrower->stage() == WeaponThrow::Stage::Releasing; }, 300));
        }
        // A spark where a shot met something, then a little flight for all of it.
        if (auto* gun = weapons ? dynamic_cast<WeaponGun*>(weapons->currentWp) : nullptr)
            gun->SpawnHitEffect(at);
        Frames(3);
        EXPECT_TRUE(p->objRange && p->objRange->activeSelf()) << "the throw's marker is out";

        std::vector<Node*> out = Leftovers();
        auto under = [&](Node* container, const char* what) {
            bool found = false;
            for (Node* n : out) found = found || n->parent() == container;
            EXPECT_TRUE(found) << "nothing " << what << " in flight: the test would prove nothing";
        };
        under(sp->bulletTf, "in the projectile container");
        under(sp->effectTf, "in the effect container");
        under(sp->enemyBodyTf, "torn off");
        return out;
    }

    // Active pooled instances that belong to no one of the next level: all but
    // the player (with its weapons), the map and the zombies on the spawner's lists.
    std::vector<Node*> Leftovers() const {
        std::vector<const Node*> keep{player()->GetNode()};
        if (gm->mapManager) keep.push_back(gm->mapManager->GetNode());
        for (Zombie* z : gm->spawner->zombieList) keep.push_back(z->GetNode());
        std::vector<Node*> out;
        std::function<void(Node*)> walk = [&](Node* n) {
            if (!n->activeInHierarchy()) return;
            for (const Node* k : keep)
                if (n == k) return;
            if (auto* m = n->GetComponent<PoolMember>(); m && m->spawned()) out.push_back(n);
            for (size_t i = 0; i < n->childCount(); ++i) walk(n->child(i));
        };
        for (size_t i = 0; i < scene->rootCount(); ++i) walk(scene->rootAt(i));
        return out;
    }

    static std::string Describe(const std::vector<Node*>& nodes) {
        std::ostringstream s;
        for (Node* n : nodes)
            s << n->name() << " under " << (n->parent() ? n->parent()->name() : "the scene root") << "; ";
        return s.str();
    }

    // Nothing of `debris` (or anything else) may be out, moving, or come back
    // while the frames run; the marker sits hidden on the player.
    void ExpectNothingLeft(const std::vector<Node*>& debris, int frames, const char* when) {
        SCOPED_TRACE(when);
        for (int f = 0; f <= frames; ++f) {
            std::vector<Node*> left = Leftovers();
            if (!left.empty()) {
                ADD_FAILURE() << f << " frames on: " << Describe(left) << "(player dead: " << player()->isDead
                              << ", level ended: " << gm->isEndGame << ")";
                return;
            }
            if (f < frames) Frame();
        }
        for (Node* n : debris)
            EXPECT_FALSE(Tween::IsTweening(n, scene.get()))
                << n->name() << " still has a tween of its last life";
        Player* p = player();
        EXPECT_FALSE(p->isThorw);
        ASSERT_NE(p->objRange, nullptr);
        EXPECT_EQ(p->objRange->parent(), p->GetNode()) << "the range marker is back on the player";
        EXPECT_FALSE(p->objRange->activeSelf());
        std::vector<BombDropper*> droppers;
        scene->FindObjectsOfType(droppers, true);
        for (BombDropper* d : droppers) EXPECT_TRUE(d->bombList.empty()) << "a salvo is still on";
    }

    GameManager* gm = nullptr;
};

}  // namespace

// Within the first 0.9 s of the next level (its first wave is announced after
// a second) nothing is on the road but the player; by then a salvo left
// running would have dropped its next rocket and a glob left in the air would
// still be falling. A frozen glob (paused before leaving) is the hard case.
TEST_F(LevelClearGame, ALevelStartedAfterAnyWayOutShowsNothingOfTheLevelBefore) {
    for (Leave how : {Leave::Win, Leave::LossAndReplay, Leave::PauseAndHome}) {
        SCOPED_TRACE(Name(how));
        StartLevel(1);
        ASSERT_TRUE(RunUntil([&] { return Playing(); }, 300));
        Frames(30);
        std::vector<Node*> debris = FillWithDebris();
        UIManager* ui = UIManager::Instance();
        switch (how) {
            case Leave::Win:
                gm->OnWin();
                ASSERT_TRUE(RunUntil([&] { return Showing<PopupWin>(); }, 600));
                ui->GetPopup<PopupWin>()->OnBtnNextClick();
                break;
            case Leave::LossAndReplay:
                player()->GetCom<PlayerHealth>()->TakeDame(1e6f);
                ASSERT_TRUE(RunUntil([&] { return Showing<PopupRevive>(); }, 600));
                ui->GetPopup<PopupRevive>()->OnBtnCloseClick();
                ASSERT_TRUE(RunUntil([&] { return Showing<PopupLose>(); }, 600));
                ui->GetPopup<PopupLose>()->OnBtnReplayClick();
                break;
            case Leave::PauseAndHome: {
                auto* hud = ui->GetScreen<ScreenInGame>();
                hud->OnBtnPauseClick();
                Frames(10);
                hud->OnBtnBackClick();
                ASSERT_TRUE(RunUntil([&] { return ui->GetScreen<ScreenHome>()->isShowing; }, 600));
                ExpectNothingLeft(debris, 180, "on the home screen");
                StartLevel(1);
                break;
            }
        }
        ASSERT_TRUE(RunUntil([&] { return Playing(); }, 600)) << "the next level never started";
        ExpectNothingLeft(debris, 54, "in the next level");
        gm->BackGame();  // a clean start for the next way out
        ASSERT_TRUE(RunUntil([&] { return UIManager::Instance()->GetScreen<ScreenHome>()->isShowing; }, 600));
    }
}

// Blood lies on the road, in the first life and after a loss and replay:
// zombies walk up, bite the player down and feed, and every decal of it all
// settles between the road's edges, never up on the wall behind.
TEST_F(LevelClearGame, BloodDecalsLieOnTheRoadAfterAReplayToo) {
    UIManager* ui = UIManager::Instance();
    auto* hud = ui->GetScreen<ScreenInGame>();
    ASSERT_NE(hud, nullptr);
    StartLevel(1);
    int decalsSeen = 0;
    for (int life = 0; life < 2; ++life) {
        SCOPED_TRACE(life == 0 ? "first life" : "after a replay");
        ASSERT_TRUE(RunUntil([&] { return Playing(); }, 600));
        // Nobody shoots: the zombies reach the player, bite, and feed once it is down.
        bool gaveUp = false;
        int feedingFrames = 0;
        for (int f = 0; f < 7200 && feedingFrames < 240; ++f) {
            Frame();
            if (!gaveUp && Up<PopupRevive>()) {
                ui->GetPopup<PopupRevive>()->OnBtnCloseClick();
                gaveUp = true;
            }
            if (player()->isDead) ++feedingFrames;
            for (Node* decal : test::LiveNamed(gm->spawner->effectTf, "Blood")) {
                ++decalsSeen;
                const float y = decal->position().y;
                ASSERT_TRUE(y >= MapLayout::ROAD_BOTTOM && y <= MapLayout::ROAD_TOP)
                    << "a decal at height " << y << " is off the road";
            }
        }
        ASSERT_TRUE(player()->isDead) << "the zombies never got the player";
        ASSERT_TRUE(RunUntil([&] { return Up<PopupLose>(); }, 600));
        ui->GetPopup<PopupLose>()->OnBtnReplayClick();
    }
    EXPECT_GT(decalsSeen, 0) << "no blood was shed: the test would prove nothing";
}
