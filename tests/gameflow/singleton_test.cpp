#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/framework/MonoSingleton.h"

using namespace ll;

namespace {

class ProbeManager : public MonoSingleton<ProbeManager> {
  public:
    int initiates = 0;
    void Initiate() override { ++initiates; }
    static ProbeManager* Current() { return m_Instance; }
};

// Asks for the manager from its own Awake, before the manager's Awake has run.
class EarlyCaller : public Component {
  public:
    ProbeManager* got = nullptr;
    void Awake() override { got = ProbeManager::Instance(); }
};

class SingletonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Log::StartCapture();
    }
    void TearDown() override { Log::StopCapture(); }
};

}  // namespace

TEST_F(SingletonTest, InstanceFindsTheSceneObjectAndInitiatesItOnce) {
    Scene scene;
    Node* n = scene.CreateNode("Managers");
    n->SetActive(false);
    auto* caller = n->AddComponent<EarlyCaller>();
    auto* mgr = n->AddComponent<ProbeManager>();
    n->SetActive(true);  // the caller's Awake reaches the manager before its own Awake

    EXPECT_EQ(caller->got, mgr);
    EXPECT_EQ(mgr->initiates, 1) << "found by Instance, then its Awake must not initiate again";
    EXPECT_EQ(ProbeManager::Instance(), mgr);
    EXPECT_EQ(mgr->initiates, 1);
    EXPECT_EQ(scene.FindNode("Temp Instance of ProbeManager"), nullptr);
    EXPECT_FALSE(Log::CapturedContains("No instance of"));
}

TEST_F(SingletonTest, MissingManagerIsCreatedWithAWarning) {
    Scene scene;
    ProbeManager* mgr = ProbeManager::Instance();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->node().name(), "Temp Instance of ProbeManager");
    EXPECT_EQ(mgr->initiates, 1);
    EXPECT_TRUE(Log::CapturedContains("No instance of ProbeManager, a temporary one is created."));
    EXPECT_EQ(ProbeManager::Instance(), mgr) << "later calls have no side effects";
    EXPECT_EQ(mgr->initiates, 1);
    EXPECT_EQ(scene.rootCount(), 1u);
}

TEST_F(SingletonTest, SecondInstanceDestroysItself) {
    Scene scene;
    auto* first = scene.CreateNode("First")->AddComponent<ProbeManager>();
    Node* secondNode = scene.CreateNode("Second");
    auto* second = secondNode->AddComponent<ProbeManager>();

    EXPECT_TRUE(
        Log::CapturedContains("Another instance of ProbeManager is already exist! Destroying self..."));
    EXPECT_EQ(first->initiates, 1);
    EXPECT_EQ(second->initiates, 0);
    EXPECT_FALSE(secondNode->activeInHierarchy());
    scene.Frame(1 / 60.f);
    EXPECT_EQ(scene.FindNode("Second"), nullptr);
    EXPECT_EQ(ProbeManager::Instance(), first);
}

TEST_F(SingletonTest, ANewSceneNeverSeesTheLastScenesManager) {
    {
        Scene old;
        old.CreateNode("Old")->AddComponent<ProbeManager>();
        EXPECT_NE(ProbeManager::Current(), nullptr);
    }
    EXPECT_EQ(ProbeManager::Current(), nullptr);

    Scene scene;
    auto* mgr = scene.CreateNode("New")->AddComponent<ProbeManager>();
    EXPECT_EQ(ProbeManager::Instance(), mgr);
    EXPECT_EQ(mgr->initiates, 1);
    scene.ApplicationQuit();
    EXPECT_EQ(ProbeManager::Current(), nullptr) << "quitting clears the instance";
}

TEST_F(SingletonTest, WithoutASceneThereIsNoInstance) {
    ASSERT_EQ(Scene::Current(), nullptr);
    EXPECT_EQ(ProbeManager::Instance(), nullptr);
    EXPECT_TRUE(Log::CapturedContains("Problem during the creation of ProbeManager"));
    Scene scene;
    EXPECT_NE(ProbeManager::Instance(), nullptr) << "a later call, with a scene, still creates one";
}
