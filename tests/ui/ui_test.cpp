/*
 * Checks rectangle layout, hit testing, real-time fades, buttons, toggles, drags and image fills.
 * The scene tests build boxes under the fixture's canvas, send pointer events at canvas points,
 * run frames, and then read listener counters, tints or logs. Layout is checked right after
 * UpdateLayout, with no input involved. Many listeners capture locals of the test by reference, so
 * the nodes they sit on must get no events once those locals are gone. The two ImageFill tests
 * need no scene: they build an Image on its own and measure the polygons that FillShape returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_fixture.h"

using namespace ll;
using ll::test::UiTest;

namespace {

// Compares the axes separately, so a failure shows which one is off; the default tolerance absorbs
// float rounding.
void ExpectNear(Vec2 a, Vec2 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

}  // namespace

// A rect's size is that of its anchor box plus sizeDelta, and its pivot lands at the same fraction
// of the anchor box, moved by position. For the top-right corner the anchor box is the point
// (1100, 700), the offset takes it to (1090, 680), and with pivot (1, 1) that is the maximum, so
// the minimum is (990, 630). For the stretch inset, -40 and -20 shrink 1000 x 500 to 960 x 480
// about the centre.
TEST_F(UiTest, RectsLayOutFromAnchorsPivotSizeAndPosition) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
        Vec2 wantMin, wantMax;  // canvas units, inside a 1000 x 500 parent at (100, 200)
    };
    const Case cases[] = {
        {"centred point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0, 0},
         {550, 425},
         {650, 475}},
        {"pivot bottom-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0, 0}, {600, 450}, {700, 500}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {990, 630}, {1090, 680}},
        {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 200}, {1100, 700}},
        {"stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -20}, {0, 0}, {120, 210}, {1080, 690}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 80}, {0, 0}, {100, 620}, {1100, 700}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {5, 0}, {105, 200}, {605, 700}},
    };
    Node* parent = scene->CreateNode("Parent", canvasNode);
    // With anchor and pivot both at (0, 0), the position is the parent's lower-left corner, so the
    // parent covers (100, 200) to (1100, 700).
    parent->AddComponent<UIRect>()->Place({0, 0}, {1000, 500}, {100, 200}, {0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = scene->CreateNode(c.name, parent);
        auto* r = n->AddComponent<UIRect>();
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->sizeDelta = c.sizeDelta;
        r->SetAnchoredPosition(c.position);
        canvas->UpdateLayout();
        ExpectNear(r->CanvasMin(), c.wantMin);
        ExpectNear(r->CanvasMax(), c.wantMax);
        // Refresh on its own agrees with the canvas pass.
        r->Refresh();
        ExpectNear(r->CanvasMin(), c.wantMin);
    }
}

// Scaling by 2 about the centre makes the panel 400 x 200, from (760, 440) to (1160, 640). The
// child's offset doubles as well, from 50 to 100, so its centre is at (1060, 540) and it covers
// (1040, 520) to (1080, 560).
TEST_F(UiTest, ScaledRectsHitTestAboutTheirPivot) {
    Node* panel = Box("Panel", {960, 540}, {200, 100});
    panel->SetLocalScale({2, 2});
    Node* child = Box("Child", {50, 0}, {20, 20}, panel);  // right of centre, scaled with the panel
    canvas->UpdateLayout();
    ExpectNear(panel->GetComponent<UIRect>()->CanvasMin(), {760, 440});
    ExpectNear(child->GetComponent<UIRect>()->CanvasMin(), {1040, 520});
    // Just inside the child's scaled upper edge; the next point is right of the child but still on
    // the panel, and the last two are one unit past the panel's right and top edges.
    EXPECT_EQ(canvas->Raycast({1059, 559}), child->GetComponent<Graphic>());
    EXPECT_EQ(canvas->Raycast({1100, 540}), panel->GetComponent<Graphic>());
    EXPECT_EQ(canvas->Raycast({1161, 540}), nullptr);
    EXPECT_EQ(canvas->Raycast({960, 641}), nullptr);
}

// The fade every screen and popup uses: raycasts follow at once, alpha follows
// over real time, so it runs while the game is paused.
TEST_F(UiTest, SetActiveFadesInRealTimeAtTimeScaleZero) {
    Node* n = Box("Popup", {960, 540}, {400, 300});
    auto* group = n->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
    Time::timeScale = 0;

    UI::SetActive(*group, true, 0.5f);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_FALSE(group->interactable) << "interactable is not the fade's business";
    EXPECT_FLOAT_EQ(group->alpha, 0);
    Frame(0.25f);
    // Scaled time stands still while alpha reaches 0.25 / 0.5 = 0.5, so the fade cannot be
    // counting deltaTime.
    EXPECT_EQ(Time::deltaTime, 0);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_FALSE(UISystem::Of(*scene).IsFading(*group));

    // Hiding mid-way through a show stops the show and starts from where it was.
    group->interactable = true;
    UI::SetActive(*group, false, 1.0f);
    Frame(0.5f);
    // The hide has brought alpha down to 0.5 by now. The new fade spreads its whole second over
    // the distance left, so half a second later alpha is halfway from 0.5 to 1, at 0.75. A hide
    // still running beside it would pull that value down.
    UI::SetActive(*group, true, 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);
    Frame(0.5f);
    EXPECT_NEAR(group->alpha, 0.75f, 1e-4f) << "one fade at a time, from 0.5 towards 1";
    EXPECT_TRUE(group->interactable);

    UI::SetActive(*group, false, 1.0f);
    EXPECT_FALSE(group->blocksRaycasts);
    // The one-second hide started just above is still pending, so a zero duration has to cancel it
    // as well as set the alpha.
    UI::SetActive(*group, false, 0);
    EXPECT_FLOAT_EQ(group->alpha, 0) << "duration 0 sets the end at once";
    EXPECT_FALSE(UISystem::Of(*scene).IsFading(*group));
    Frame(0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 0) << "the stopped fade does not come back";

    int done = 0;
    UI::SetActive(*group, true, 0.1f, [&] { ++done; });
    Frame(0.05f);
    EXPECT_EQ(done, 0);
    Frame(0.05f);
    // One frame past the end of the fade, to catch a callback that fires more than once.
    Frame(0.05f);
    EXPECT_EQ(done, 1);

    // A group destroyed mid-fade is simply dropped.
    UI::SetActive(*group, false, 1.0f);
    scene->Destroy(n);
    Frame(0.1f);
    Frame(0.1f);
}

namespace {

// One press and release with the state of the button and its parent group. As wantClick comes last
// and the rows are filled by position, a row has to spell out the four flags before it.
struct ButtonCase {
    const char* name;
    Vec2 down, up;
    bool interactable = true;
    bool componentEnabled = true;
    bool groupInteractable = true;
    bool groupBlocks = true;
    bool wantClick;
};

}  // namespace

TEST_F(UiTest, ButtonClicksOnlyOnDownAndUpInsideWhileUsable) {
    // The button covers (470, 480) to (570, 540), so IN and IN2 are two different points on it.
    // NEIGHBOUR is the centre of the second button, whose left edge is at 650, and OUT is on
    // neither.
    const Vec2 IN{500, 500}, IN2{540, 520}, OUT{900, 900}, NEIGHBOUR{700, 510};
    const ButtonCase cases[] = {
        {"down and up inside", IN, IN2, true, true, true, true, true},
        {"up outside", IN, OUT, true, true, true, true, false},
        {"down outside", OUT, IN, true, true, true, true, false},
        {"up on another button", IN, NEIGHBOUR, true, true, true, true, false},
        {"not interactable", IN, IN, false, true, true, true, false},
        {"component disabled", IN, IN, true, false, true, true, false},
        {"parent group not interactable", IN, IN, true, true, false, true, false},
        {"parent group does not block raycasts", IN, IN, true, true, true, false, false},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* panel = scene->CreateNode("Panel", canvasNode);
        panel->AddComponent<UIRect>()->SetStretch();
        auto* group = panel->AddComponent<CanvasGroup>();
        group->interactable = c.groupInteractable;
        group->blocksRaycasts = c.groupBlocks;
        Node* bn = Box("Button", {520, 510}, {100, 60}, nullptr);
        // The panel is stretched over the whole canvas, so a box anchored to the lower-left corner
        // stays at the same canvas point under its new parent.
        bn->SetParent(panel, false);
        auto* button = bn->AddComponent<Button>();
        button->interactable = c.interactable;
        button->SetEnabled(c.componentEnabled);
        int clicks = 0, downs = 0, ups = 0;
        button->onClick.AddListener([&] { ++clicks; });
        button->onPointerDown.AddListener([&](const PointerEventData&) { ++downs; });
        button->onPointerUp.AddListener([&](const PointerEventData&) { ++ups; });
        Node* other = Box("Neighbour", NEIGHBOUR, {100, 60});
        other->SetParent(panel, false);
        int otherClicks = 0;
        other->AddComponent<Button>()->onClick.AddListener([&] { ++otherClicks; });

        Press(c.down);
        Frame();
        Release(c.up);
        Frame();
        EXPECT_EQ(clicks, c.wantClick ? 1 : 0);
        EXPECT_EQ(otherClicks, 0);
        bool usable = c.interactable && c.componentEnabled && c.groupInteractable && c.groupBlocks;
        // Comparing x is enough to tell where the press began, since IN and OUT differ there (500
        // against 900).
        bool pressedOn = usable && c.down.x == IN.x;
        EXPECT_EQ(downs, pressedOn ? 1 : 0);
        // The release is reported to the button that took the press, wherever the pointer is by
        // then: "up outside" gives one down, one up and no click.
        EXPECT_EQ(ups, pressedOn ? 1 : 0);
        // The next row puts its buttons in the same places, and the listeners refer to counters
        // that end with this iteration, so the old nodes must be gone now.
        scene->DestroyImmediate(panel);
    }
}

TEST_F(UiTest, ButtonTintsItsGraphicForPressedAndDisabled) {
    Node* bn = Box("Button", {300, 300}, {100, 100});
    auto* image = bn->GetComponent<Image>();
    auto* button = bn->AddComponent<Button>();
    Frame();
    EXPECT_EQ(image->stateTint, button->normalColor);
    Press({300, 300});
    Frame();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->stateTint, button->pressedColor);
    Release({300, 300});
    Frame();
    EXPECT_EQ(image->stateTint, button->normalColor);
    // No frame runs between the setter and the check, so SetInteractable has to update the tint
    // itself. The group's flag further down is a plain field, and its effect is checked after a
    // frame.
    button->SetInteractable(false);
    EXPECT_EQ(image->stateTint, button->disabledColor);
    button->SetInteractable(true);
    auto* group = canvasNode->AddComponent<CanvasGroup>();
    group->interactable = false;
    Frame();
    EXPECT_EQ(image->stateTint, button->disabledColor) << "a group above makes it look disabled too";
}

namespace {

// Stores a copy of each pointer press that the UI lets through, so that positions can be checked
// after the tap is over.
struct WorldTaps : IWorldPointerListener {
    std::vector<PointerEvent> downs;
    void OnWorldPointerDown(const PointerEvent& e) override { downs.push_back(e); }
};

}  // namespace

TEST_F(UiTest, UiTakesPointersBeforeWorldListeners) {
    WorldTaps world;
    InputSystem::Of(*scene).AddWorldListener(&world);
    Node* bn = Box("Pause", {100, 1000}, {80, 80});
    int clicks = 0;
    bn->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // A plain image blocks too, even with no handler on it.
    Box("Panel", {1500, 500}, {200, 200});
    Node* label = Box("Label", {800, 500}, {200, 200});
    // The label stays visible but no longer stops the pointer, unlike the plain panel image above.
    label->GetComponent<Image>()->raycastTarget = false;

    Tap({100, 1000});
    Tap({1500, 500});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(world.downs.empty());

    Tap({800, 500});  // not a raycast target
    Tap({960, 200});  // nothing there
    // Fatal on failure, because the lines below index into the vector.
    ASSERT_EQ(world.downs.size(), 2u);
    EXPECT_NEAR(world.downs[0].canvas.x, 800, 1e-3f);
    EXPECT_NEAR(world.downs[1].canvas.y, 200, 1e-3f);

    // Hiding the UI with the fade lets the world have the pointer at once.
    auto* group = canvasNode->AddComponent<CanvasGroup>();
    // The group sits on the canvas node and so covers the button too. Its raycasts go off as the
    // fade starts, not when it ends, so the next tap becomes the third world press and the click
    // count stays at 1.
    UI::SetActive(*group, false, 0.3f);
    Tap({100, 1000});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world.downs.size(), 3u);
    // The listener is a local and is destroyed before TearDown drops the scene, so it must be
    // unregistered here.
    InputSystem::Of(*scene).RemoveWorldListener(&world);
}

// The boxes overlap: Under spans x 400 to 600 and Over spans 450 to 650. A tap at 420 can reach
// just Under, while 520 is on both and shows which one wins.
TEST_F(UiTest, TopCanvasAndLastSiblingTakeThePointer) {
    int under = 0, over = 0, popup = 0;
    Node* a = Box("Under", {500, 500}, {200, 200});
    a->AddComponent<Button>()->onClick.AddListener([&] { ++under; });
    Node* b = Box("Over", {550, 500}, {200, 200});
    b->AddComponent<Button>()->onClick.AddListener([&] { ++over; });

    Tap({420, 500});
    Tap({520, 500});
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1) << "the later sibling draws on top";

    // Sibling order alone changes here, so the same point now goes to Under.
    b->SetAsFirstSibling();
    Tap({520, 500});
    EXPECT_EQ(under, 2);

    Node* popupCanvasNode = scene->CreateNode("PopupCanvas");
    auto* popupCanvas = popupCanvasNode->AddComponent<Canvas>();
    popupCanvas->sortOrder = 10;
    Node* p = scene->CreateNode("Dim", popupCanvasNode);
    // Centred at (500, 500) with side 1000, this covers the tap point as well as both buttons.
    p->AddComponent<UIRect>()->Place({0, 0}, {1000, 1000}, {500, 500});
    p->AddComponent<Image>();
    p->AddComponent<Button>()->onClick.AddListener([&] { ++popup; });
    // The higher sort order wins, and only the sort order decides.
    Tap({520, 500});
    EXPECT_EQ(popup, 1);
    // Still two clicks on Under and one on Over, so the popup took the tap without passing it on.
    EXPECT_EQ(under + over, 3);
    // Now below the first canvas, although it was created later, so the same tap no longer reaches
    // the popup.
    popupCanvas->sortOrder = -1;
    Tap({520, 500});
    EXPECT_EQ(popup, 1);
}

// The tabs are centred at x = 200, 500 and 800 and are 200 wide, so they do not overlap and a tap
// at x = 500 is on tab 1. Changes are logged as index and sign, which records both who changed and
// in what order.
TEST_F(UiTest, TogglesFlipOnClickAndAGroupKeepsOneOn) {
    Node* gn = scene->CreateNode("Tabs", canvasNode);
    gn->AddComponent<UIRect>()->SetStretch();
    auto* group = gn->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        Node* n = Box(("Tab" + std::to_string(i)).c_str(), {200.0f + 300 * i, 100}, {200, 100});
        n->SetParent(gn, false);
        Node* check = scene->CreateNode("Check", n);
        check->AddComponent<UIRect>();
        auto* t = n->AddComponent<Toggle>();
        // The toggle shows its state by enabling or disabling this graphic, which is what the
        // checks on enabled() read.
        t->graphic = check->AddComponent<Image>();
        t->onValueChanged.AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        t->SetGroup(group);
        toggles.push_back(t);
    }
    // Skips the listeners, so the log is still empty when the first tap comes.
    toggles[0]->SetIsOnWithoutNotify(true);
    Frame();
    EXPECT_TRUE(toggles[0]->graphic->enabled());
    EXPECT_FALSE(toggles[1]->graphic->enabled());

    Tap({500, 100});
    // The toggle that was on reports going off before the tapped one reports coming on.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
    EXPECT_EQ(group->ActiveToggle(), toggles[1]);
    EXPECT_TRUE(toggles[1]->graphic->enabled());
    EXPECT_FALSE(toggles[0]->graphic->enabled());

    changes.clear();
    Tap({500, 100});
    EXPECT_TRUE(changes.empty()) << "the only toggle on stays on";
    // With this set, the tap that had no effect a moment ago may leave the group with nothing on.
    group->allowSwitchOff = true;
    Tap({500, 100});
    EXPECT_EQ(changes, (std::vector<std::string>{"1-"}));
    EXPECT_FALSE(group->AnyTogglesOn());
}

// A drag that starts on a button inside a draggable area belongs to the area:
// the button is released without a click.
TEST_F(UiTest, DraggingFromAButtonHandsThePointerToTheDragArea) {
    Node* area = Box("Area", {960, 540}, {800, 600});
    auto* listener = area->AddComponent<PointerListener>();
    std::vector<std::string> log;
    listener->onBeginDrag.AddListener([&](const PointerEventData&) { log.push_back("begin"); });
    listener->onDrag.AddListener(
        [&](const PointerEventData& e) { log.push_back("drag " + std::to_string(int(e.delta.y))); });
    listener->onEndDrag.AddListener([&](const PointerEventData&) { log.push_back("end"); });
    Node* bn = Box("Cell", {0, 0}, {200, 100}, area);
    auto* button = bn->AddComponent<Button>();
    button->onClick.AddListener([&] { log.push_back("click"); });
    button->onPointerUp.AddListener([&](const PointerEventData&) { log.push_back("up"); });

    Press({960, 540});
    Frame();
    // Moves of 5 and then 25 units from the press point lie on either side of the drag threshold;
    // the first must leave the button pressed.
    Move({960, 545});  // under the threshold: still a press
    Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(button->IsPressed());
    Move({960, 565});
    Frame();
    EXPECT_FALSE(button->IsPressed());
    Move({960, 575});
    Frame();
    Release({960, 575});
    Frame();
    // The button gets its "up" right after the drag begins, and there is no "click" at all. Each
    // delta is measured from the previous move and not from the press: 565 - 545 = 20, then 575 -
    // 565 = 10.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "up", "drag 20", "drag 10", "end"}));
}

namespace {

// Shoelace formula: positive for corners in anticlockwise order, negative for clockwise. For
// (0,0), (2,0), (2,1), (0,1) the cross products are 0, 2, 2 and 0, and half their sum is 2. An
// empty list gives 0.
float PolygonArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += Vec2::Cross(p[i], p[(i + 1) % p.size()]);
    return a * 0.5f;
}

}  // namespace

TEST(ImageFill, LinearFillsGrowFromTheirOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Vec2 wantMin, wantMax;  // of a 0..200 x 0..100 rectangle
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {0, 0}, {50, 100}},
        {FillMethod::Horizontal, 1, 0.25f, {150, 0}, {200, 100}},
        {FillMethod::Vertical, 0, 0.3f, {0, 0}, {200, 30}},
        {FillMethod::Vertical, 1, 0.3f, {0, 70}, {200, 100}},
        {FillMethod::Horizontal, 0, 1.5f, {0, 0}, {200, 100}},
    };
    for (const Case& c : cases) {
        Image img;
        img.type = ImageType::Filled;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillAmount = c.amount;
        auto shape = img.FillShape({0, 0}, {200, 100});
        ASSERT_EQ(shape.size(), 1u);
        // The bounding box is compared instead of the corners, so the test does not depend on
        // which corner FillShape starts with.
        Vec2 lo = shape[0][0], hi = shape[0][0];
        for (Vec2 p : shape[0]) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        EXPECT_NEAR(lo.x, c.wantMin.x, 1e-3f) << int(c.method) << " origin " << c.origin;
        EXPECT_NEAR(lo.y, c.wantMin.y, 1e-3f) << int(c.method) << " origin " << c.origin;
        EXPECT_NEAR(hi.x, c.wantMax.x, 1e-3f) << int(c.method) << " origin " << c.origin;
        EXPECT_NEAR(hi.y, c.wantMax.y, 1e-3f) << int(c.method) << " origin " << c.origin;
    }
    // A zero fill gives no polygon at all, not one with zero area.
    Image empty;
    empty.type = ImageType::Filled;
    empty.fillAmount = 0;
    EXPECT_TRUE(empty.FillShape({0, 0}, {200, 100}).empty());
}

// On a square, eighths of a turn cover eighths of the area, which pins down both
// the sweep and where it starts.
TEST(ImageFill, RadialFillSweepsFromItsOriginInEitherDirection) {
    // The rows place the origins at 0 bottom, 1 right, 2 top and 3 left, with y pointing up.
    struct Case {
        int origin;
        bool clockwise;
        float amount;
        Vec2 inside, outside;  // points of a 0..100 square
    };
    const Case cases[] = {
        {2, true, 0.25f, {75, 75}, {25, 75}},   // from the top, clockwise: top-right quarter
        {2, false, 0.25f, {25, 75}, {75, 75}},  // anticlockwise: top-left
        {0, true, 0.25f, {25, 25}, {75, 25}},   // from the bottom, clockwise: bottom-left
        {1,
         true,
         0.125f,
         {90, 40},
         {90, 60}},  // from the right, clockwise: just below the right edge's middle
        {2, true, 0.75f, {25, 25}, {25, 75}},  // three quarters leave the top-left out
        {3,
         false,
         0.875f,
         {10, 45},
         {10, 60}},  // from the left, anticlockwise (downwards first): all but the eighth above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "origin " << c.origin << " cw " << c.clockwise << " " << c.amount);
        Image img;
        img.type = ImageType::Filled;
        img.fillMethod = FillMethod::Radial360;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        img.fillAmount = c.amount;
        auto shape = img.FillShape({0, 0}, {100, 100});
        float area = 0;
        // A point is inside a piece when it lies to the left of, or on, each edge, which holds for
        // convex pieces with anticlockwise corners. A sweep of more than half a turn is not convex
        // as a whole, so the pieces are tried one by one.
        auto contains = [&](Vec2 q) {
            for (auto& poly : shape) {
                bool in = true;
                for (size_t i = 0; i < poly.size() && in; ++i)
                    in = Vec2::Cross(poly[(i + 1) % poly.size()] - poly[i], q - poly[i]) >= 0;
                if (in) return true;
            }
            return false;
        };
        for (auto& poly : shape) area += PolygonArea(poly);
        // An eighth of the 100 x 100 square is 1250. The areas are signed, so a piece wound
        // clockwise would lower the sum; overlapping pieces would raise it.
        EXPECT_NEAR(area, 10000 * c.amount, 1e-1f);
        EXPECT_TRUE(contains(c.inside));
        EXPECT_FALSE(contains(c.outside));
    }
}
