#include <gtest/gtest.h>

#include "FlowFixture.h"

using namespace ll;
using namespace ll::test;

namespace {

// Writes every hook it hears into a shared journal.
struct Probe : PlayerComponent {
    std::string name;
    std::vector<std::string>* journal = nullptr;
    std::function<void()> onUpdate;
    void Note(const std::string& what) { journal->push_back(name + "." + what); }
    void OnInits(Player* p) override {
        PlayerComponent::OnInits(p);
        Note("init");
    }
    void OnUpdate(float) override {
        Note("update");
        if (onUpdate) onUpdate();
    }
    void OnLateUpdate(float) override { Note("late"); }
    void OnStartLevel() override {
        Vec2 at = control->node().position();
        Note("start@" + std::to_string(static_cast<int>(at.x)) + (control->isActive ? ",active" : "") +
             (control->isDead ? ",dead" : ""));
    }
};

class PlayerTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        root = BuildTestPlayer(*scene, "player");
        player = root->GetComponent<Player>();
        a = root->AddComponent<Probe>();
        b = root->AddComponent<Probe>();
        a->name = "a";
        b->name = "b";
        a->journal = b->journal = &journal;
        player->componentList.insert(player->componentList.begin(), {a, b});
        root->SetActive(true);
    }
    template <typename T>
    T* Com() const {
        return player->GetCom<T>();
    }
    Node* root = nullptr;
    Player* player = nullptr;
    Probe *a = nullptr, *b = nullptr;
    std::vector<std::string> journal;
};

}  // namespace

TEST_F(PlayerTest, InitAndFrameDriving) {
    root->SetPosition({30, 0});
    player->OnInit();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.init", "b.init"}));
    EXPECT_EQ(a->control, player);
    EXPECT_FALSE(player->isActive);
    EXPECT_FLOAT_EQ(root->position().x, PLAYER_START.x);

    journal.clear();
    scene->Frame(0.02f);
    EXPECT_TRUE(journal.empty()) << "idle until a level starts";

    player->isActive = true;
    scene->Frame(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(PlayerTest, FrameDrivingStopsTheMomentThePlayerDies) {
    player->OnInit();
    player->isActive = true;
    journal.clear();
    a->onUpdate = [this] { player->OnDead(); };
    scene->Frame(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.update"})) << "b and every late update are skipped";
    EXPECT_TRUE(player->isActive);
    EXPECT_EQ(Com<RecordingWeapon>()->deaths, 1);
    journal.clear();
    a->onUpdate = nullptr;
    scene->Frame(0.02f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PlayerTest, StartLevelResetsFlagsThenComponentsThenPosition) {
    player->OnInit();
    player->isDead = player->isRevive = player->isImmortal = player->isThorw = true;
    root->SetPosition({12, 0});
    journal.clear();
    player->StartLevel();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.start@12,active", "b.start@12,active"}))
        << "components see the flags reset and the old position";
    EXPECT_FLOAT_EQ(root->position().x, PLAYER_START.x);
    EXPECT_FLOAT_EQ(root->position().y, PLAYER_START.y);
    EXPECT_FALSE(player->isDead || player->isRevive || player->isImmortal || player->isThorw);
}

TEST_F(PlayerTest, RangeMarkerFollowsTheButtonAndTheFlight) {
    Node* marker = player->objRange;
    enum Step { Press, Release, Throw, Land, Die, Win };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool visible, detached;
    };
    const Case cases[] = {
        {"button held", {Press}, true, false},
        {"button released", {Press, Release}, false, false},
        {"released during a flight", {Press, Throw, Release}, true, true},
        {"flight ends", {Press, Throw, Release, Land}, false, false},
        {"death during a flight", {Throw, Die}, false, true},
        {"death, then the bomb lands", {Throw, Die, Land}, false, false},
        {"win during a flight", {Throw, Win}, true, true},
        {"win while aiming", {Press, Win}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->OnInit();
        player->StartLevel();
        player->SetThrow(false);
        player->ShowRangeBomb(false);
        root->SetPosition({0, 0});
        for (Step s : c.steps) switch (s) {
                case Press:
                    player->ShowRangeBomb(true);
                    break;
                case Release:
                    player->ShowRangeBomb(false);
                    break;
                case Throw:
                    player->SetThrow(true);
                    break;
                case Land:
                    player->SetThrow(false);
                    break;
                case Die:
                    player->OnDead();
                    break;
                case Win:
                    player->OnWin();
                    break;
            }
        // The player walks on after the throw.
        root->SetPosition({4, 0});
        EXPECT_EQ(marker->activeSelf(), c.visible);
        EXPECT_EQ(marker->parent() != root, c.detached);
        EXPECT_FLOAT_EQ(marker->position().x, c.detached ? 0 : 4) << "a detached marker stays at the throw";
    }
}

TEST_F(PlayerTest, WinKeepsDrivingForHalfASecondOfRealTime) {
    player->OnInit();
    player->StartLevel();
    Time::timeScale = 0;
    player->OnWin();
    EXPECT_EQ(Com<RecordingWeapon>()->wins, 1);
    journal.clear();
    Run(0.45f);
    EXPECT_TRUE(player->isActive);
    EXPECT_FALSE(journal.empty()) << "still driven after the win";
    EXPECT_EQ(Com<RecordingKill>()->wins, 0);
    Run(0.1f);
    EXPECT_FALSE(player->isActive);
    EXPECT_EQ(Com<RecordingKill>()->wins, 1);
    EXPECT_EQ(Com<RecordingFireLine>()->wins, 1);
    journal.clear();
    Run(0.5f);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PlayerTest, ReviveProtectsForFourSecondsOfRealTime) {
    player->OnInit();
    player->StartLevel();
    Time::timeScale = 0;  // the revive popup pauses the game
    player->Revive();
    EXPECT_TRUE(player->isImmortal);
    EXPECT_FLOAT_EQ(Com<RecordingHealth>()->regenRate, 1);
    EXPECT_FLOAT_EQ(Com<RecordingHealth>()->regenDuration, 0.1f);
    EXPECT_EQ(Com<RecordingWeapon>()->fastReloads, 1);
    Run(3.9f);
    EXPECT_TRUE(player->isImmortal);
    Run(0.2f);
    EXPECT_FALSE(player->isImmortal);
}

TEST_F(PlayerTest, PendingTimersAreHarmlessOnceThePlayerIsGone) {
    player->OnInit();
    player->StartLevel();
    player->Revive();
    player->OnWin();
    const TweenSystem& tweens = *TweenSystem::Of(*scene);
    ASSERT_GE(tweens.ActiveCount(), 2) << "the revive and win timers are pending";
    scene->Destroy(root);
    Frame();
    EXPECT_EQ(tweens.ActiveCount(), 0) << "the player's timers went with it";
    Run(5);  // under the address sanitizer a timer touching the freed player fails here
    EXPECT_EQ(scene->FindNode("player"), nullptr);
}
