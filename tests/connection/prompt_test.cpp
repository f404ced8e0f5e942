// The no-connection prompt over the real views: it follows the network frame
// by frame, paused or not, leaves the level running and keeps the touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Network.h"
#include "engine/services/Toast.h"
#include "game/ui/PopupInternetConnection.h"
#include "screens/screens_fixture.h"
#include "support/TreeWalk.h"

using namespace ll;

namespace {

// A network the test switches, and a settings screen it may or may not have.
struct SwitchedNetwork : Network {
    // Starts with a network, so each test begins without the prompt and takes the network away
    // itself.
    Reachability reachability = Reachability::LocalNetwork;
    bool hasSettings = true;
    // Counts every request, also those answered with false, so a test can tell a tap that did not
    // arrive from a settings screen that did not open.
    int opened = 0;
    Reachability GetReachability() override { return reachability; }
    bool OpenSettings() override {
        ++opened;
        return hasSettings;
    }
};

class ConnectionPromptTest : public test::ScreensTest {
  protected:
    // The switched network goes in before Boot and before the prompt is built, so whatever asks
    // for the network from then on gets the test's value. The fatal checks at the end keep a test
    // body from running with a null prompt.
    void SetUp() override {
        ScreensTest::SetUp();
        Toast::Clear();
        Network::Install(&net);
        Boot();
        BuildConnectionPrompt(*scene, scene->FindNode("Canvas"));
        prompt = scene->FindObjectOfType<PopupInternetConnection>();
        ASSERT_NE(prompt, nullptr);
        ASSERT_TRUE(prompt->btnOk && prompt->contentGO);
    }
    void TearDown() override {
        // The service was given the address of a member of this fixture, so it has to be taken out
        // before the fixture is destroyed.
        Network::Install(nullptr);
        Toast::Clear();
        ScreensTest::TearDown();
    }
    // Asks for both the view's own flag and content that is really active, since the flag can be
    // true on a view that has no content to display.
    bool Shown() const { return prompt->isShow && prompt->contentGO->activeInHierarchy(); }
    // What a finger on the middle of the screen would reach.
    Node* UnderFinger() {
        Graphic* g = UISystem::Of(*scene).Raycast({960, 540});
        return g ? g->GetNode() : nullptr;
    }
    // Climbs from the node to the root, so the prompt itself and anything at any depth below it
    // count. A null node, from a finger that hit nothing, gives false.
    bool InPrompt(const Node* n) const {
        for (; n; n = n->parent())
            if (n == prompt->GetNode()) return true;
        return false;
    }

    SwitchedNetwork net;
    PopupInternetConnection* prompt = nullptr;
};

TEST_F(ConnectionPromptTest, FollowsTheNetworkOnTheNextFrameWhileTheLevelRunsOn) {
    PlayLevel(1);
    DisplayFrames(1);
    EXPECT_FALSE(Shown()) << "online: no prompt";
    EXPECT_FALSE(InPrompt(UnderFinger()));

    net.reachability = Reachability::None;
    // Kept to compare with the clock later: a time scale of 1 alone would not prove that game time
    // moved on.
    const float before = Time::time;
    DisplayFrames(1);
    EXPECT_TRUE(Shown()) << "the first frame without network";
    EXPECT_TRUE(InPrompt(UnderFinger())) << "the dim takes the touches meant for the HUD";
    for (int i = 0; i < 30; ++i) DisplayFrames(1);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Time::timeScale, 1) << "the prompt does not pause the game";
    EXPECT_GT(Time::time, before + 0.4f) << "game time runs under the prompt";
    EXPECT_FALSE(gm->isEndGame) << "the level keeps running";

    net.reachability = Reachability::MobileData;
    DisplayFrames(1);
    EXPECT_FALSE(Shown()) << "mobile data counts as a network";
    EXPECT_FALSE(InPrompt(UnderFinger()));
    // The network is taken away again first, so that the hiding checked below answers the local
    // network and is not left over from the mobile data case.
    net.reachability = Reachability::None;
    DisplayFrames(1);
    net.reachability = Reachability::LocalNetwork;
    DisplayFrames(1);
    EXPECT_FALSE(Shown()) << "a local network too";
}

TEST_F(ConnectionPromptTest, ShowsAndHidesWhileTheGameIsPaused) {
    PlayLevel(1);
    // With a scale of 0 scaled time stands still, so a prompt that waited on game time would never
    // appear here.
    gm->SetTimeScale(0);
    net.reachability = Reachability::None;
    DisplayFrames(1);
    EXPECT_TRUE(Shown());
    net.reachability = Reachability::LocalNetwork;
    DisplayFrames(1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Time::timeScale, 0) << "the pause is left as it was";
}

TEST_F(ConnectionPromptTest, OkOpensTheSettingsOrSaysWhereTheyAreAndThePromptStays) {
    net.reachability = Reachability::None;
    DisplayFrames(1);
    ASSERT_TRUE(Shown());

    Tap(prompt->btnOk->GetNode());
    EXPECT_EQ(net.opened, 1);
    EXPECT_TRUE(Shown()) << "only the network takes the prompt away";
    EXPECT_FALSE(Toast::IsShowing()) << "the settings opened: nothing to say";

    // Now OpenSettings answers false, which is what makes OK put up the hint. The network is still
    // None, so the prompt has to stay through both taps.
    net.hasSettings = false;
    Tap(prompt->btnOk->GetNode());
    EXPECT_EQ(net.opened, 2);
    EXPECT_TRUE(Shown());
    ASSERT_TRUE(Toast::IsShowing());
    EXPECT_EQ(Toast::Text(), PopupInternetConnection::SETTINGS_HINT);
}

// The desktop game speaks of its network, not of a phone's radios.
TEST_F(ConnectionPromptTest, ThePromptSpeaksOfTheNetwork) {
    std::string said;
    // The line break after each text keeps the end of one and the start of the next from joining
    // into a word that neither contains.
    for (Text* t : ll::test::ComponentsUnder<Text>(prompt->contentGO)) said += t->text + "\n";
    EXPECT_NE(said.find("network"), std::string::npos) << said;
    for (const char* phone : {"Wi-Fi", "mobile"}) EXPECT_EQ(said.find(phone), std::string::npos) << said;
}

TEST_F(ConnectionPromptTest, ThePromptAndTheToastDrawOverEveryView) {
    // The fade image and every view live on the game's canvas; the prompt and
    // the toast have canvases above it, the toast topmost.
    const std::vector<Canvas*>& top = UISystem::Of(*scene).CanvasesTopFirst();
    // Fatal, because the entries are read by index below. The list runs from the topmost canvas
    // down, so the game's own canvas is expected last.
    ASSERT_GE(top.size(), 3u);
    EXPECT_EQ(top[0]->GetNode()->name(), "Toast");
    EXPECT_EQ(top[1]->GetNode(), prompt->GetNode());
    EXPECT_EQ(top.back()->GetNode()->name(), "Canvas");
}

TEST_F(ConnectionPromptTest, AViewWithoutLayoutStillFollowsTheNetwork) {
    // The component is added by itself, without BuildConnectionPrompt, so it has no button or
    // content set up. That is why OK is called directly instead of tapped; the view must get
    // through this and still keep isShow in step with the network.
    PopupInternetConnection* bare = scene->CreateNode("Bare")->AddComponent<PopupInternetConnection>();
    net.reachability = Reachability::None;
    DisplayFrames(1);
    EXPECT_TRUE(bare->isShow);
    bare->OnBtnOkClicked();
    net.reachability = Reachability::LocalNetwork;
    DisplayFrames(1);
    EXPECT_FALSE(bare->isShow);
}

// The rewarded step with no video to show tells the player so.
TEST_F(ConnectionPromptTest, ARewardWithNoVideoSaysWhy) {
    AdsManager& ads = AdsManager::instance();
    // The manager is reached through instance() and not owned by this fixture, so the flag is
    // turned on again at the end of the test.
    ads.isDebug = false;
    Prefs::Instance().SetInt("passTutorial", 1);
    bool rewarded = false;
    ads.ShowRewardVideo([&] { rewarded = true; }, "ig_health");
    EXPECT_FALSE(rewarded);
    EXPECT_EQ(Toast::Text(), "Ads not ready yet!");

    // Now both reasons hold, no video and no network, and the missing connection is the one the
    // player must be told about.
    net.reachability = Reachability::None;
    ads.ShowRewardVideo([&] { rewarded = true; }, "ig_health");
    EXPECT_FALSE(rewarded);
    EXPECT_EQ(Toast::Text(), "No internet connection!") << "the newer line replaces the older";
    ads.isDebug = true;
}

}  // namespace
