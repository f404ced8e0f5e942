// Lifting a subtree over a cover with a canvas of its own: where it lays out,
// when it draws, and when it takes pointers.
#include <algorithm>
#include <vector>

#include "engine/ui/GraphicRaycaster.h"
#include "ui/ui_fixture.h"

namespace ll::test {

// The button sits in a grouped panel under a 1920 by 1080 cover, so a tap at its centre counts
// only once lifting has put it on top. Clicks add up over a test, which makes each expectation on
// them a running total.
class LiftTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // A popup panel off the canvas centre holding a button off its own
        // centre, and a cover over everything drawn after it.
        panel = Box("Panel", {700, 600}, {800, 600});
        group = panel->AddComponent<CanvasGroup>();
        button = Box("Button", {150, -100}, {200, 100}, panel);
        button->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
        Box("Cover", {960, 540}, {1920, 1080});
        // Panel centre plus the button's offset: 700 + 150 and 600 - 100.
        centre = {850, 500};
    }

    std::vector<Graphic*> Visits(Canvas* c) {
        std::vector<Graphic*> seen;
        c->Walk([&](const UIVisit& v) { seen.push_back(v.graphic); });
        return seen;
    }
    static bool Has(const std::vector<Graphic*>& list, const Graphic* g) {
        return std::find(list.begin(), list.end(), g) != list.end();
    }
    // Puts the canvas on the button itself and leaves its parent alone, so place and group
    // settings still come from the panel. The raycaster is optional so that drawing above the
    // cover and taking touches can be checked apart.
    Canvas* Lift(bool withRaycaster) {
        auto* c = button->AddComponent<Canvas>();
        c->overrideSorting = true;
        c->sortOrder = 201;
        if (withRaycaster) button->AddComponent<GraphicRaycaster>();
        return c;
    }

    Node* panel = nullptr;
    Node* button = nullptr;
    CanvasGroup* group = nullptr;
    Vec2 centre{};
    int clicks = 0;
};

TEST_F(LiftTest, ALiftedButtonKeepsItsPlaceAndTakesTheTouchOnlyWithItsOwnRaycaster) {
    Tap(centre);
    EXPECT_EQ(clicks, 0) << "the cover lies over the button";

    Canvas* lifted = Lift(false);
    Tap(centre);
    EXPECT_EQ(clicks, 0) << "drawn above the cover, but with no raycaster it takes no touch";
    auto* image = button->GetComponent<Image>();
    EXPECT_FALSE(Has(Visits(canvas), image)) << "the canvas below no longer draws it";
    EXPECT_TRUE(Has(Visits(lifted), image));
    auto* rect = button->GetComponent<UIRect>();
    // The button is 200 by 100 around (850, 500), so it spans 750 to 950 across and starts at 450.
    EXPECT_NEAR(rect->CanvasMin().x, 750, 0.01f) << "still laid out in the panel";
    EXPECT_NEAR(rect->CanvasMin().y, 450, 0.01f);
    EXPECT_NEAR(rect->CanvasMax().x, 950, 0.01f);

    button->AddComponent<GraphicRaycaster>();
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    Tap({300, 300});
    EXPECT_EQ(clicks, 1) << "only the lifted rectangle is above the cover";

    // Only the canvas goes. The raycaster stays on the button and must take no touch without it.
    scene->Destroy(lifted);
    Tap(centre);
    EXPECT_EQ(clicks, 1) << "dropped back under the cover";
    EXPECT_TRUE(Has(Visits(canvas), image));
}

TEST_F(LiftTest, ALiftedButtonFollowsTheGroupsAboveIt) {
    Canvas* lifted = Lift(true);
    group->alpha = 0.5f;
    // Starts outside the range of a real alpha, so the check below fails if the walk misses the
    // image.
    float alpha = -1;
    lifted->Walk([&](const UIVisit& v) {
        if (v.graphic == button->GetComponent<Image>()) alpha = v.alpha;
    });
    EXPECT_FLOAT_EQ(alpha, 0.5f) << "a popup fading out takes its lifted button along";

    group->blocksRaycasts = false;
    Tap(centre);
    EXPECT_EQ(clicks, 0) << "a hidden popup's lifted button takes no touch";
    group->blocksRaycasts = true;
    Tap(centre);
    EXPECT_EQ(clicks, 1);

    // The total staying at 1 means the inactive panel's button took no further press.
    panel->SetActive(false);
    Tap(centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(LiftTest, ANestedCanvasWithoutOverrideIsPartOfTheCanvasAbove) {
    // Created after the cover, so it is drawn over it and gets the tap with no raycaster of its
    // own.
    Node* inner = Box("Inner", {200, 200}, {100, 100});
    inner->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
    Canvas* nested = inner->AddComponent<Canvas>();
    nested->sortOrder = 500;
    auto* image = inner->GetComponent<Image>();
    EXPECT_TRUE(Has(Visits(canvas), image));
    Tap({200, 200});
    EXPECT_EQ(clicks, 1) << "hit tested by the canvas above, as its last sibling";
    EXPECT_EQ(nested->Raycast({200, 200}), nullptr) << "it does not hit test by itself";
}

}  // namespace ll::test
