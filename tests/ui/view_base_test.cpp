/*
 * Checks how UIManager starts, finds, shows and hides screens and popups, and how these views
 * fade. The fixture puts two screens and a popup into the manager's lists but leaves OnInit to the
 * tests, so that a test can add further views first. After OnInit the views are driven directly or
 * through the typed calls, and the results are read from hide counters, canvas groups and the
 * captured log.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/framework/UIManager.h"
#include "ui_fixture.h"

using namespace ll;
using ll::test::UiTest;

namespace {

// Views that count their hides, so a test sees OnInit reach the subclass.
struct CountingScreen : ScreenBase {
    int hides = 0;
    // Counts and then calls the base, so the real hide still takes place.
    void OnHide() override {
        ++hides;
        ScreenBase::OnHide();
    }
};
// A class of its own, because views are looked up by class name and a second CountingScreen would
// count as a duplicate.
struct OtherScreen : ScreenBase {};
struct CountingPopup : PopupBase {
    int hides = 0;
    void OnHide() override {
        ++hides;
        PopupBase::OnHide();
    }
};
// Never added to the manager, so lookups by this type miss; it serves for the screen calls as well
// as the popup calls.
struct UnregisteredPopup : PopupBase {};

class ViewBaseTest : public UiTest {
  protected:
    void SetUp() override {
        // Comes first because it creates the scene and canvas node used below.
        UiTest::SetUp();
        Log::StartCapture();
        ui = scene->CreateNode("UIManager")->AddComponent<UIManager>();
        // Added first, which makes it screen 0, the one OnInit ends by showing.
        screen = AddView<CountingScreen>("Home", &ui->arrScreens);
        other = AddView<OtherScreen>("Level", &ui->arrScreens);
        popup = AddView<CountingPopup>("Win", &ui->arrPopups);
    }
    void TearDown() override {
        Log::StopCapture();
        UiTest::TearDown();
    }
    // Builds a node with the view and its canvas group, links the two and appends the view to the
    // given list. List order matters to the manager, both for screen 0 and for which duplicate is
    // kept.
    template <typename T, typename List>
    T* AddView(const char* name, List* list) {
        Node* n = scene->CreateNode(name, canvasNode);
        auto* v = n->AddComponent<T>();
        auto* g = n->AddComponent<CanvasGroup>();
        // The two base classes name their group field differently, and the branch not taken is
        // dropped at compile time, so it need not compile for T.
        if constexpr (std::is_base_of_v<ScreenBase, T>)
            v->cvGroup = g;
        else
            v->canvasGroup = g;
        list->push_back(v);
        return v;
    }
    static CanvasGroup* GroupOf(ViewBase* v) { return v->GetNode()->GetComponent<CanvasGroup>(); }
    // Real time only: the views' fades run while the game is paused.
    void RunPaused(float seconds) {
        Time::timeScale = 0;
        // The small slack keeps rounding in the summed steps from adding a frame: 0.3 gives six
        // frames of 0.05, even if the sum ends slightly below 0.3.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) Frame(0.05f);
    }

    UIManager* ui = nullptr;
    CountingScreen* screen = nullptr;
    OtherScreen* other = nullptr;
    CountingPopup* popup = nullptr;
};

TEST_F(ViewBaseTest, InitHidesThroughTheSubclassAndShowsScreenZero) {
    ui->OnInit();
    EXPECT_EQ(screen->hides, 1) << "OnInit runs the subclass's OnHide";
    EXPECT_EQ(popup->hides, 1);
    EXPECT_TRUE(screen->isShowing) << "screen 0 is shown last";
    EXPECT_FALSE(other->isShowing);
    // Long enough for the show fade to finish, so the alphas are final values.
    RunPaused(0.3f);
    EXPECT_FLOAT_EQ(GroupOf(screen)->alpha, 1);
    EXPECT_FLOAT_EQ(GroupOf(other)->alpha, 0);
    EXPECT_FLOAT_EQ(GroupOf(popup)->alpha, 0);
    EXPECT_FALSE(GroupOf(popup)->blocksRaycasts);
}

// Both kinds fade in over 0.3 s and out in 0.05 s of real time, and switch
// touches at once.
TEST_F(ViewBaseTest, ScreensAndPopupsFadeAlikeInRealTime) {
    ui->OnInit();
    // Lets the fades started by OnInit finish, so the ones measured below start from rest.
    RunPaused(0.3f);
    // The element type is spelled out because the two pointers have different classes and share
    // just the base.
    for (ViewBase* view : std::initializer_list<ViewBase*>{other, popup}) {
        SCOPED_TRACE(view->GetNode()->name());
        CanvasGroup* g = GroupOf(view);
        view->OnShow();
        EXPECT_TRUE(g->blocksRaycasts);
        // Half of the 0.3 s fade, hence an alpha near 0.5.
        RunPaused(0.15f);
        EXPECT_NEAR(g->alpha, 0.5f, 0.02f);
        RunPaused(0.15f);
        EXPECT_FLOAT_EQ(g->alpha, 1);

        view->OnHide();
        EXPECT_FALSE(g->blocksRaycasts) << "a hiding view stops catching touches before it fades";
        EXPECT_GT(g->alpha, 0);
        RunPaused(0.05f);
        EXPECT_FLOAT_EQ(g->alpha, 0);
    }
    other->OnShow();
    EXPECT_TRUE(other->isShowing);
    other->OnHide();
    EXPECT_FALSE(other->isShowing);
}

TEST_F(ViewBaseTest, TypedOperationsFindViewsByClassName) {
    ui->OnInit();
    EXPECT_EQ(ui->GetScreen<OtherScreen>(), other);
    EXPECT_EQ(ui->ShowScreen<OtherScreen>(), other);
    EXPECT_TRUE(other->isShowing);
    EXPECT_EQ(ui->HideScreen<OtherScreen>(), other);
    EXPECT_FALSE(other->isShowing);
    EXPECT_EQ(ui->ShowPopup<CountingPopup>(), popup);
    EXPECT_TRUE(GroupOf(popup)->blocksRaycasts);
    EXPECT_EQ(ui->HidePopup<CountingPopup>(), popup);
    // One hide from OnInit and one from HidePopup.
    EXPECT_EQ(popup->hides, 2);
    EXPECT_FALSE(Log::CapturedContains("Invalid"));

    // Only showing an unknown screen is worth a log line.
    EXPECT_EQ(ui->GetPopup<UnregisteredPopup>(), nullptr);
    EXPECT_EQ(ui->ShowPopup<UnregisteredPopup>(), nullptr);
    EXPECT_EQ(ui->HidePopup<UnregisteredPopup>(), nullptr);
    EXPECT_EQ(ui->HideScreen<UnregisteredPopup>(), nullptr);
    // Has to come before the ShowScreen call, as the capture keeps its lines and that call adds an
    // "Invalid" one.
    EXPECT_FALSE(Log::CapturedContains("Invalid"));
    EXPECT_EQ(ui->ShowScreen<UnregisteredPopup>(), nullptr);
    EXPECT_TRUE(Log::CapturedContains("Invalid screen " + TypeNameOf<UnregisteredPopup>()));
}

TEST_F(ViewBaseTest, ADuplicateScreenIsLoggedAndTheFirstKept) {
    // Same class as the first screen but later in the list, so this is the one reported, by its
    // node name.
    auto* twin = AddView<CountingScreen>("HomeTwin", &ui->arrScreens);
    ui->OnInit();
    EXPECT_TRUE(Log::CapturedContains("Invalid screen name " + TypeNameOf<CountingScreen>() +
                                      " of gameObject HomeTwin"));
    EXPECT_EQ(ui->GetScreen<CountingScreen>(), screen);
    EXPECT_EQ(twin->hides, 1) << "a duplicate still gets its OnInit";
}

}  // namespace
