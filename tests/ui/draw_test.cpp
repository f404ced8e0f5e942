/*
 * Draws a laid-out canvas into an offscreen surface and judges it by the colours read back, so
 * layout, fills, clipping, text and fading are checked together. Each test places nodes on the
 * fixture's canvas, draws, then samples points. A sample shows the last draw, so a changed
 * property needs another draw before it can be seen. Canvas points have y growing upwards, while
 * raw pixel reads address the surface itself, bars included. Shapes are strong colours on a black
 * ground, which keeps the colour checks simple.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "support/Offscreen.h"
#include "ui_fixture.h"

using namespace ll;
using ll::test::UiTest;

namespace {

// A canvas drawn into a software surface with bars left and right, read back by pixel.
class UiDrawTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // A fatal failure here keeps googletest from running the test body, so nothing is drawn
        // into a surface that could not be made.
        ASSERT_TRUE(target.ok());
    }
    void Draw() { target.Draw(*canvas); }
    SDL_Color At(Vec2 canvasPoint) const { return target.At(canvasPoint); }

    // The 600 pixel height shows the canvas's 1080 units at a scale of about 0.556. Its 1920 units
    // then take about 1067 pixels, which leaves a bar of about 167 on each side.
    test::Offscreen target{1400, 600};
};

// The limits leave room for rounding but not for fading: red at half strength is about 128, which
// is neither red here nor black below.
bool IsRed(SDL_Color c) {
    return c.r > 200 && c.g < 40 && c.b < 40;
}
bool IsBlack(SDL_Color c) {
    return c.r < 20 && c.g < 20 && c.b < 20;
}

// Supplies identical red cells, so a row pixel that gets past the clip shows up as red. Twenty
// rows of 100 units are far taller than the 300 unit list, which keeps an offset of 50 within the
// scroll range.
struct Rows : IScrollListSource {
    int GetCellCount() override { return 20; }
    Node* CreateCell(ScrollList& list, Node* parent) override {
        Node* n = list.scene().CreateNode("Row", parent);
        n->AddComponent<UIRect>();
        n->AddComponent<Image>()->color = Color::Red();
        return n;
    }
    // Cells look the same whatever their row, so a reused one needs no refill.
    void FillCell(Node*, int) override {}
};

}  // namespace

TEST_F(UiDrawTest, ImagesFillsGroupsAndMasksLandWhereLaidOut) {
    // Centred at 480 and 960 wide, the box covers x 0 to 960 over the full height: (900, 1000) is
    // inside it and (1000, 100) just outside.
    Node* left = Box("Left", {480, 540}, {960, 1080});
    left->GetComponent<Image>()->color = Color::Red();

    // A radial fill of a quarter from the top, clockwise: the top-right quarter only.
    Node* dial = Box("Dial", {1440, 810}, {400, 400});
    auto* img = dial->GetComponent<Image>();
    img->color = Color::Red();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = 2;
    img->fillAmount = 0.25f;

    // Hidden by its group's alpha.
    Node* faded = Box("Faded", {1440, 300}, {200, 200});
    faded->GetComponent<Image>()->color = Color::Red();
    faded->AddComponent<CanvasGroup>()->alpha = 0;

    Draw();
    EXPECT_TRUE(IsRed(At({100, 100})));
    EXPECT_TRUE(IsRed(At({900, 1000})));
    EXPECT_TRUE(IsBlack(At({1000, 100})));
    // The next three points lie 100 units from the dial's centre on both axes, in its top-right,
    // top-left and bottom-right quarters.
    EXPECT_TRUE(IsRed(At({1540, 910})));
    EXPECT_TRUE(IsBlack(At({1340, 910})));
    EXPECT_TRUE(IsBlack(At({1540, 710})));
    EXPECT_TRUE(IsBlack(At({1440, 300})));
    // The letterbox bar stays black.
    EXPECT_TRUE(IsBlack(target.Pixel(5, 300)));
}

TEST_F(UiDrawTest, ScrollListRowsAreClippedToTheViewport) {
    Node* listNode = Box("List", {960, 540}, {400, 300});
    // With the list's own image clear, red inside the box can come from the rows alone.
    listNode->GetComponent<Image>()->color = Color::Clear();
    auto* list = listNode->AddComponent<ScrollList>();
    list->cellHeight = 100;
    Rows rows;
    list->SetSource(&rows);
    // The list spans y 390 to 690. Scrolling by 50 lifts row 0 to y 640 to 740, so the point at
    // 680 shows it and the one at 720 falls on the part cut off.
    list->SetScrollOffset(50);
    Draw();
    EXPECT_TRUE(IsRed(At({960, 540})));
    EXPECT_TRUE(IsRed(At({960, 680})));
    // Row 0 reaches above the top edge and row 3 below the bottom one: only the inside shows.
    ASSERT_NE(list->CellAt(0), nullptr);
    // Row 0 is known to have a cell by now, so black here means clipped rather than never created.
    EXPECT_TRUE(IsBlack(At({960, 720})));
    EXPECT_TRUE(IsBlack(At({960, 360})));
}

TEST_F(UiDrawTest, TextDrawsItsColouredRunsInsideItsRect) {
    Node* n = scene->CreateNode("Label", canvasNode);
    n->AddComponent<UIRect>()->Place({0, 0}, {1200, 200}, {960, 540});
    auto* text = n->AddComponent<Text>();
    text->fontSize = 120;
    // The base colour would vanish against the background, so red pixels have to come from the
    // tag.
    text->color = Color::Black();
    text->align = TextAlign::Center;
    text->SetText("<color=red>WWWW</color>");
    Draw();
    int red = 0;
    // The grid stays inside the label's rect. One hit is enough, since where the strokes fall
    // depends on the font.
    for (float x = 400; x <= 1500; x += 10)
        for (float y = 460; y <= 620; y += 10) red += IsRed(At({x, y}));
    EXPECT_GT(red, 0) << "no red text pixels (is the DejaVu font installed?)";
    EXPECT_TRUE(IsBlack(At({960, 900})));
}

TEST_F(UiDrawTest, TextRedrawsWhenItsTextColourOrFadeChanges) {
    Node* n = scene->CreateNode("Label", canvasNode);
    n->AddComponent<UIRect>()->Place({0, 0}, {1200, 200}, {960, 540});
    auto* text = n->AddComponent<Text>();
    text->fontSize = 120;
    text->align = TextAlign::Center;
    // Text pixels in the label's band, and the brightest red among them.
    auto count = [&](bool (*match)(SDL_Color)) {
        int hits = 0;
        for (float x = 400; x <= 1500; x += 10)
            for (float y = 460; y <= 620; y += 10) hits += match(At({x, y}));
        return hits;
    };
    // It captures nothing, so it converts to the function pointer that count takes.
    auto isBlue = [](SDL_Color c) { return c.b > 200 && c.r < 40 && c.g < 40; };
    // A peak is needed because half-faded text no longer passes IsRed. The finer step makes it
    // likelier to land on a full stroke than on a smoothed edge.
    auto brightestRed = [&] {
        int most = 0;
        for (float x = 400; x <= 1500; x += 5)
            for (float y = 460; y <= 620; y += 5) most = std::max<int>(most, At({x, y}).r);
        return most;
    };

    text->SetText("<color=red>WWWW</color>");
    Draw();
    ASSERT_GT(count(IsRed), 0) << "no red text pixels (is the DejaVu font installed?)";
    text->SetText("<color=blue>WWWW</color>");
    Draw();
    EXPECT_EQ(count(IsRed), 0) << "a new text is laid out again";
    EXPECT_GT(count(isBlue), 0);

    // From here the fields are written directly, without SetText, so drawing has to notice the
    // change.
    text->richText = false;
    text->text = "WWWW";
    text->color = Color::Red();
    Draw();
    EXPECT_GT(count(IsRed), 0);
    // The string stays the same, so a layout reused merely because the text is equal would still
    // be red.
    text->color = {0, 0, 1, 1};
    Draw();
    EXPECT_EQ(count(IsRed), 0) << "a new colour shows at once";
    EXPECT_GT(count(isBlue), 0);

    text->color = Color::Red();
    Draw();
    EXPECT_GT(brightestRed(), 200);
    // Half alpha brings red from 255 to about 128 over black, between the two limits. The lower
    // limit fails a text that vanished altogether.
    n->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Draw();
    EXPECT_LT(brightestRed(), 160) << "the group's fade reaches a text laid out before it";
    EXPECT_GT(brightestRed(), 60);
}

// However small the window, a label's capitals stand at least 10 pixels
// tall; where the layout asks for more, it gets what it asks for.
TEST_F(UiDrawTest, LabelsNeverDrawUnderTenPixelCapitals) {
    // An 800 pixel window scales the canvas by about 0.417, so font size 19 comes to 7.9 pixels
    // and its capitals reach 10 only if a minimum applies. At 1920 the scale is 1.
    struct Case {
        int w, h;
        float fontSize;
        int minCap, maxCap;
    } cases[] = {
        {800, 450, 19, 10, 12},    // the armory's stat captions on a small window
        {800, 450, 34, 10, 12},    // the HUD's button labels there
        {1920, 1080, 60, 41, 46},  // a title at full size is left alone
    };
    Node* n = scene->CreateNode("Label", canvasNode);
    n->AddComponent<UIRect>()->Place({0, 0}, {1600, 300}, {960, 540});
    auto* text = n->AddComponent<Text>();
    text->color = Color::Red();
    text->align = TextAlign::Center;
    // An H has flat ends and nothing below the baseline, so its red rows measure the capital
    // height.
    text->SetText("HHHH");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " font " << c.fontSize);
        test::Offscreen small{c.w, c.h};
        ASSERT_TRUE(small.ok());
        text->fontSize = c.fontSize;
        small.Draw(*canvas);
        // If no red pixel is found, bottom stays -1 and the assertion below stops the test before
        // a height is computed.
        int top = c.h, bottom = -1;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if (IsRed(small.Pixel(x, y))) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(bottom, 0) << "nothing drawn (is the DejaVu font installed?)";
        // Both end rows count, so red from row 10 to row 19 is 10 pixels tall.
        EXPECT_GE(bottom - top + 1, c.minCap);
        EXPECT_LE(bottom - top + 1, c.maxCap);
    }
}
