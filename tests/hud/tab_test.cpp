/*
 * Drives a tab through its toggle and checks the calls and the canvas group that result. The
 * fixture wires one toggle to tab A and runs OnInit; tab B is built but stays unconnected until a
 * test assigns it. Tests switch through TabToggle::SetToggle or the Toggle itself, then read the
 * tab's counters, alpha and raycast blocking straight after, with no frame run between.
 */
#include <gtest/gtest.h>

#include "game/framework/UIManager.h"
#include "hud_fixture.h"

using namespace ll;
using ll::test::HudTest;

namespace {

// Counts each call and then forwards to TabBase, so the real show and hide still run and both the
// count and the canvas group can be checked.
class CountingTab : public TabBase {
  public:
    int shows = 0, hides = 0;
    void OnShowTab() override {
        ++shows;
        TabBase::OnShowTab();
    }
    void OnHideTab() override {
        ++hides;
        TabBase::OnHideTab();
    }
};

class TabToggleTest : public HudTest {
  protected:
    // The group starts hidden, alpha 0 and blocking no raycasts, so a later alpha of 1 can only
    // come from a show.
    CountingTab* MakeTab(const char* name) {
        Node* n = scene->CreateNode(name, canvasNode);
        auto* tab = n->AddComponent<CountingTab>();
        tab->groupTab = n->AddComponent<CanvasGroup>();
        tab->groupTab->alpha = 0;
        tab->groupTab->blocksRaycasts = false;
        return tab;
    }
    void SetUp() override {
        HudTest::SetUp();
        Node* n = scene->CreateNode("Toggle", canvasNode);
        toggle = n->AddComponent<Toggle>();
        tabToggle = n->AddComponent<TabToggle>();
        tabToggle->togTab = toggle;
        a = MakeTab("A");
        b = MakeTab("B");
        tabToggle->tab = a;
        tabToggle->OnInit();
    }
    Toggle* toggle = nullptr;
    TabToggle* tabToggle = nullptr;
    CountingTab* a = nullptr;
    CountingTab* b = nullptr;
};

TEST_F(TabToggleTest, TheToggleShowsAndHidesItsTabAtOnce) {
    tabToggle->SetToggle(true);
    EXPECT_EQ(a->shows, 1);
    EXPECT_FLOAT_EQ(a->groupTab->alpha, 1) << "tabs switch without a fade";
    EXPECT_TRUE(a->groupTab->blocksRaycasts);
    toggle->SetIsOn(false);  // the control itself, as a click does
    EXPECT_EQ(a->hides, 1);
    EXPECT_FLOAT_EQ(a->groupTab->alpha, 0);
    EXPECT_FALSE(a->groupTab->blocksRaycasts);
}

TEST_F(TabToggleTest, OnlyStateChangesFireAndOnlyOnce) {
    tabToggle->OnInit();  // a second set-up does not subscribe twice
    tabToggle->SetToggle(true);
    tabToggle->SetToggle(true);
    EXPECT_EQ(a->shows, 1);
    tabToggle->SetToggle(false);
    tabToggle->SetToggle(false);
    EXPECT_EQ(a->hides, 1);
}

TEST_F(TabToggleTest, SetTabMovesTheDrivenTab) {
    // OnInit already ran with tab A, so the new tab must take effect without another set-up.
    tabToggle->SetTab(b);
    tabToggle->SetToggle(true);
    EXPECT_EQ(a->shows, 0);
    EXPECT_EQ(b->shows, 1);
    EXPECT_FLOAT_EQ(b->groupTab->alpha, 1);
}

TEST_F(TabToggleTest, TabsInAToggleGroupSwapWhenAnotherIsChosen) {
    Node* gn = scene->CreateNode("Group", canvasNode);
    auto* group = gn->AddComponent<ToggleGroup>();
    Node* n2 = scene->CreateNode("Toggle2", canvasNode);
    auto* toggle2 = n2->AddComponent<Toggle>();
    auto* tabToggle2 = n2->AddComponent<TabToggle>();
    tabToggle2->togTab = toggle2;
    tabToggle2->tab = b;
    tabToggle2->OnInit();
    toggle->SetGroup(group);
    toggle2->SetGroup(group);
    tabToggle->SetToggle(true);
    // Nothing switches the first toggle off directly: its tab can only be hidden through the
    // shared group.
    tabToggle2->SetToggle(true);
    EXPECT_FLOAT_EQ(a->groupTab->alpha, 0) << "the other toggle went off and hid its tab";
    EXPECT_FLOAT_EQ(b->groupTab->alpha, 1);
}

}  // namespace
