#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/ui/ScrollList.h"
#include "ui_fixture.h"

using namespace ll;
using ll::test::UiTest;

namespace {

// What a cell was last filled with.
struct CellTag : Component {
    int index = -1;
    int version = -1;
};

struct RowSource : IScrollListSource {
    int count = 0;
    int version = 0;  // bumped when the rows change, so refills can be told from stale cells
    int GetCellCount() override { return count; }
    Node* CreateCell(ScrollList& list, Node* parent) override {
        Node* n = list.scene().CreateNode("Cell", parent);
        n->AddComponent<UIRect>();
        n->AddComponent<Image>();
        n->AddComponent<CellTag>();
        return n;
    }
    void FillCell(Node* cell, int index) override {
        auto* tag = cell->GetComponent<CellTag>();
        tag->index = index;
        tag->version = version;
    }
};

class ScrollListTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        listNode = Box("List", {960, 540}, {600, 450});  // top edge at y 765
        list = listNode->AddComponent<ScrollList>();
        list->cellHeight = 100;
        list->spacing = 10;
        list->margin = 1;
        source.count = 50;
        list->SetSource(&source);
    }

    // Every row that should have a cell has exactly one, showing that row at
    // its place; no other cell is live; spare cells are hidden.
    void ExpectConsistent() {
        SCOPED_TRACE(::testing::Message() << "offset " << list->scrollOffset());
        const float stride = 110, viewH = 450, top = 765;
        float offset = list->scrollOffset();
        int firstVisible = static_cast<int>(std::floor(offset / stride));
        int lastVisible = std::min(source.count - 1, static_cast<int>(std::floor((offset + viewH) / stride)));
        EXPECT_LE(list->firstBound(), std::max(firstVisible, 0));
        EXPECT_GE(list->lastBound(), lastVisible);
        canvas->UpdateLayout();
        std::set<Node*> seen;
        for (int i = list->firstBound(); i <= list->lastBound(); ++i) {
            Node* cell = list->CellAt(i);
            ASSERT_NE(cell, nullptr) << "row " << i;
            EXPECT_TRUE(seen.insert(cell).second) << "a cell bound twice";
            EXPECT_TRUE(cell->activeSelf());
            EXPECT_EQ(cell->GetComponent<CellTag>()->index, i);
            EXPECT_EQ(cell->GetComponent<CellTag>()->version, source.version)
                << "row " << i << " shows old data";
            EXPECT_EQ(list->IndexOfCell(cell), i);
            EXPECT_NEAR(cell->GetComponent<UIRect>()->CanvasMax().y, top - i * stride + offset, 1e-2f);
        }
        for (size_t i = 0; i < listNode->childCount(); ++i) {
            Node* c = listNode->child(i);
            if (!seen.count(c)) {
                EXPECT_FALSE(c->activeSelf()) << "a spare cell is still shown ";
            }
        }
        // Only the window plus the margins ever exist: recycling, not growth.
        EXPECT_LE(list->cellCount(), static_cast<size_t>(viewH / stride) + 2 + 2 * list->margin);
    }

    Node* listNode = nullptr;
    ScrollList* list = nullptr;
    RowSource source;
};

}  // namespace

TEST_F(ScrollListTest, RecycledCellsStayBoundToTheirRowsScrollingBothWays) {
    ExpectConsistent();
    EXPECT_EQ(list->CellAt(0)->GetComponent<CellTag>()->index, 0);
    EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), 1);
    EXPECT_FLOAT_EQ(list->maxScroll(), 50 * 100 + 49 * 10 - 450);

    // Down in uneven steps, all the way, then back up, then jumps.
    for (float off = 0; off <= list->maxScroll() + 40; off += 37) {
        list->SetScrollOffset(off);
        ExpectConsistent();
    }
    EXPECT_FLOAT_EQ(list->scrollOffset(), list->maxScroll());
    EXPECT_NE(list->CellAt(49), nullptr);
    for (float off = list->maxScroll(); off >= -40; off -= 53) {
        list->SetScrollOffset(off);
        ExpectConsistent();
    }
    for (float v : {0.0f, 0.5f, 1.0f, 0.25f, 0.0f, 0.9f}) {
        list->SetVerticalNormalizedPosition(v);
        EXPECT_NEAR(list->verticalNormalizedPosition(), v, 1e-5f);
        ExpectConsistent();
    }
}

TEST_F(ScrollListTest, CountChangesRebindEveryCell) {
    list->SetVerticalNormalizedPosition(0);  // at the bottom
    // Fewer rows than fit: back to the top, all rows refilled.
    source.count = 3;
    ++source.version;
    list->ReloadData();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0);
    EXPECT_EQ(list->firstBound(), 0);
    EXPECT_EQ(list->lastBound(), 2);
    ExpectConsistent();

    source.count = 200;
    ++source.version;
    list->ReloadData();
    ExpectConsistent();
    list->ScrollToIndex(150);
    EXPECT_FLOAT_EQ(list->scrollOffset(), 150 * 110);
    ExpectConsistent();

    // Shrinking below the current position clamps to the new bottom.
    source.count = 20;
    ++source.version;
    list->ReloadData();
    EXPECT_FLOAT_EQ(list->scrollOffset(), list->maxScroll());
    ExpectConsistent();

    source.count = 0;
    list->ReloadData();
    EXPECT_LT(list->lastBound(), list->firstBound());
    for (size_t i = 0; i < listNode->childCount(); ++i) EXPECT_FALSE(listNode->child(i)->activeSelf());
}

TEST_F(ScrollListTest, DraggingScrollsAndInertiaCarriesOnInRealTime) {
    Time::timeScale = 0;  // lists in pause menus still scroll
    Press({960, 500});
    Frame();
    Move({960, 610});  // pull up by 110: one row further down
    Frame();
    EXPECT_TRUE(list->isDragging());
    EXPECT_FLOAT_EQ(list->scrollOffset(), 110);
    ExpectConsistent();
    Release({960, 610});
    Frame();
    float released = list->scrollOffset();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_GT(list->scrollOffset(), released + 50);
    ExpectConsistent();
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_EQ(list->velocity(), 0) << "inertia dies out";
    float settled = list->scrollOffset();
    Frame();
    EXPECT_EQ(list->scrollOffset(), settled);

    // Dragging down past the top stops at the top.
    Press({960, 500});
    Frame();
    Move({960, 500 - settled - 300});
    Frame();
    Release({960, 500 - settled - 300});
    Frame();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 0);
    ExpectConsistent();
}

TEST_F(ScrollListTest, WheelScrollsTheListUnderTheMouseOnly) {
    auto hover = [](Vec2 canvasPoint) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;  // no button held: moves the mouse, not a pointer
        e.motion.x = static_cast<int>(canvasPoint.x);
        e.motion.y = static_cast<int>(CANVAS_HEIGHT - canvasPoint.y);
        Input::HandleSdlEvent(e, Viewport{});
    };
    hover({960, 540});
    Input::InjectWheel(-2);  // towards the user: down the list
    Frame();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 220);
    ExpectConsistent();
    Frame();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 220) << "a notch scrolls once";

    hover({100, 100});
    Input::InjectWheel(1);
    Frame();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 220);

    // A popup over the list takes the wheel away from it.
    Node* cover = Box("Popup", {960, 540}, {300, 300});
    hover({960, 540});
    Input::InjectWheel(1);
    Frame();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 220);
    scene->DestroyImmediate(cover);
    Input::InjectWheel(1);
    Frame();
    EXPECT_FLOAT_EQ(list->scrollOffset(), 110);
}
