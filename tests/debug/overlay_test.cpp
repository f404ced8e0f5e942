// The debug read-outs on their own: smoothing, texts, rectangles, the
// recorder rule and the cheat toggle, with fixed statistics.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/DebugLabel.h"
#include "engine/render/Renderer.h"
#include "engine/render/StatsRecorder.h"
#include "game/debug/CheatUi.h"
#include "game/debug/FPSDisplay.h"
#include "game/debug/RenderStatsScript.h"

namespace ll::test {

// Each step adds a tenth of the remaining gap: 0 + (0.1 - 0) * 0.1 = 0.01, then 0.01 + (0.1 -
// 0.01) * 0.1 = 0.019.
TEST(DebugSmoothing, MovesATenthOfTheWayEachFrameFromZero) {
    float d = 0;
    d = SmoothDeltaTime(d, 0.1f);
    EXPECT_FLOAT_EQ(d, 0.01f);
    d = SmoothDeltaTime(d, 0.1f);
    EXPECT_FLOAT_EQ(d, 0.019f);
    // A long steady run settles on the frame delta; one slow frame moves it a tenth.
    for (int i = 0; i < 300; ++i) d = SmoothDeltaTime(d, 1 / 60.0f);
    // 300 steps leave 0.9^300 of the starting gap, far below the tolerance of 1e-6.
    EXPECT_NEAR(d, 1 / 60.0f, 1e-6);
    d = SmoothDeltaTime(d, 1 / 60.0f + 0.1f);
    EXPECT_NEAR(d, 1 / 60.0f + 0.01f, 1e-6);
}

TEST(DebugSmoothing, BothReadOutsFollowTheRealFrameDelta) {
    Scene scene;
    Node* n = scene.CreateNode("Overlays");
    auto* stats = n->AddComponent<RenderStatsScript>();
    auto* fps = n->AddComponent<FPSDisplay>();
    Time::Reset();
    Time::timeScale = 0;  // a paused game still has frames
    // One frame of 0.05 s moves a value of 0 to 0.005. A delta multiplied by the time scale would
    // be 0 here and leave both read-outs at 0.
    scene.Frame(0.05f);
    EXPECT_FLOAT_EQ(stats->deltaTime, 0.005f);
    EXPECT_FLOAT_EQ(fps->deltaTime, 0.005f);
    // The clock and the label queue are global, so both are put back for the tests that follow.
    Time::Reset();
    DebugLabel::ClearQueue();
}

TEST(DebugTexts, NumbersFormatAsTheReadOutsShowThem) {
    struct Case {
        int64_t value;
        const char* text;
    } cases[] = {{0, "0"},          {999, "999"},           {1000, "1,000"},
                 {65536, "65,536"}, {1234567, "1,234,567"}, {-4321, "-4,321"}};
    // Commas come every three digits counted from the right, and the sign stays outside the
    // grouping: 999 gets none, -4321 gets one.
    for (const Case& c : cases) EXPECT_EQ(FormatThousands(c.value), c.text) << c.value;
    // Needs no node or scene, since the text follows from the deltaTime set by hand. A delta of
    // 1/60 s is 16.67 ms, shown with one decimal as 16.7, and its inverse is 60.
    FPSDisplay f;
    f.deltaTime = 1 / 60.0f;
    EXPECT_EQ(f.Text(), "16.7 ms (60 fps)");
    f.deltaTime = 0.025f;
    EXPECT_EQ(f.Text(), "25.0 ms (40 fps)");
    f.deltaTime = 0;  // before any frame: no division by zero
    EXPECT_EQ(f.Text(), "0.0 ms (0 fps)");
}

// The expected sizes fit fixed shares of the height: a sixtieth for the statistics font (1080
// gives 18, 720 gives 12), 4 percent for the frame rate font and 2 percent for the height of its
// line.
TEST(DebugTexts, RectanglesAndFontSizesFollowTheScreenHeight) {
    EXPECT_EQ(RenderStatsScript::FontSize(1080), 18);
    EXPECT_EQ(FPSDisplay::FontSize(1080), 43);
    EXPECT_FLOAT_EQ(FPSDisplay::Rect(1920, 1080).h, 21);
    EXPECT_FLOAT_EQ(FPSDisplay::Rect(1920, 1080).w, 1920);
    EXPECT_EQ(RenderStatsScript::FontSize(720), 12);
    // An uneven height shows that fractions are cut off, not rounded: 4 percent of 719 is 28.76
    // and gives 28. The line height of 21 above comes from 21.6 in the same way.
    EXPECT_EQ(FPSDisplay::FontSize(719), 28);
    EXPECT_FLOAT_EQ(FPSDisplay::Rect(1280, 719).h, 14);
    EXPECT_FLOAT_EQ(RenderStatsScript::RECT.x, 10);
    EXPECT_FLOAT_EQ(RenderStatsScript::RECT.y, 10);
    EXPECT_FLOAT_EQ(RenderStatsScript::RECT.w, 300);
    EXPECT_FLOAT_EQ(RenderStatsScript::RECT.h, 360);
}

// Holds one statistics component on a node that starts inactive. The order in the tests matters:
// flags first, then activation, which starts the flagged recorders, then publishing, then
// RebuildText.
struct StatsCase : ::testing::Test {
    Scene scene;
    Node* node = nullptr;
    RenderStatsScript* stats = nullptr;
    void SetUp() override {
        node = scene.CreateNode("Stats");
        // Done before the component is added, so that it is not enabled until the test has set its
        // flags.
        node->SetActive(false);
        stats = node->AddComponent<RenderStatsScript>();
    }
    // The queue is static and would carry labels over into the next test.
    void TearDown() override { DebugLabel::ClearQueue(); }
    // GC and mainThread are set as well, although neither adds a line to the text.
    void SetAll() {
        stats->setPassCall = stats->drawCall = stats->vertices = stats->triangles = true;
        stats->memory = stats->GC = stats->mainThread = true;
    }
    static void PublishFixed() {
        StatsRecorder::Publish(StatCounter::SetPassCalls, 12);
        StatsRecorder::Publish(StatCounter::DrawCalls, 34);
        StatsRecorder::Publish(StatCounter::Vertices, 12345);
        StatsRecorder::Publish(StatCounter::Triangles, 6789);
        // One byte short of 151 MB. The texts expect 150, so only whole megabytes count.
        StatsRecorder::Publish(StatCounter::SystemUsedMemory, 150 * 1048576LL + 1048575);
    }
};

TEST_F(StatsCase, EveryLineInOrderWithFixedStatistics) {
    SetAll();
    node->SetActive(true);
    PublishFixed();
    // Set by hand, with no frame before RebuildText, because a frame would smooth the value away
    // from 0.02. It reads as 20.0 ms and 1 / 0.02 = 50.
    stats->deltaTime = 0.02f;
    stats->RebuildText();
    // No managed heap to report: its line is left out.
    EXPECT_EQ(stats->statsText,
              "Frame Time: 20.0 ms\nFPS: 50\nSetPass Calls: 12\nDraw Calls: 34\nVertices: 12,345 K\n"
              "Triangles: 6,789 K\nSystem Memory: 150 MB\n");
    // The GC flag is set, yet its recorder is not valid after activation, which goes with the
    // missing line.
    EXPECT_FALSE(stats->gcMemoryRecorder.Valid());
}

TEST_F(StatsCase, OnlyTheFlaggedLinesAndAlwaysTheFrameLines) {
    stats->drawCall = stats->memory = true;
    node->SetActive(true);
    PublishFixed();
    stats->deltaTime = 0.01f;
    stats->RebuildText();
    EXPECT_EQ(stats->statsText, "Frame Time: 10.0 ms\nFPS: 100\nDraw Calls: 34\nSystem Memory: 150 MB\n");
    // An unflagged counter has no live recorder, so it is not recorded at all rather than just
    // left out of the text.
    EXPECT_EQ(StatsRecorder::LiveCount(StatCounter::Vertices), 0);
}

TEST_F(StatsCase, AFlagSetWhileEnabledWaitsForTheNextEnable) {
    node->SetActive(true);
    stats->vertices = true;
    PublishFixed();
    stats->RebuildText();
    EXPECT_EQ(stats->statsText.find("Vertices"), std::string::npos);
    EXPECT_FALSE(stats->verticesRecorder.Valid());
    // Going off and on again makes the component read its flags afresh, and this time it starts
    // the vertices recorder.
    stats->SetEnabled(false);
    stats->SetEnabled(true);
    // The values are published again because the new recorder did not exist at the first publish.
    PublishFixed();
    stats->RebuildText();
    EXPECT_NE(stats->statsText.find("Vertices: 12,345 K\n"), std::string::npos);
}

TEST_F(StatsCase, DisablingDisposesTheRecordersAndTheMainThreadKeepsFifteenSamples) {
    SetAll();
    node->SetActive(true);
    // Twenty values in room for fifteen push out 1 to 5, so the oldest one kept, sample 0, is 6
    // and the newest is 20.
    for (int i = 1; i <= 20; ++i) StatsRecorder::Publish(StatCounter::MainThreadFrameTime, i);
    EXPECT_EQ(stats->mainThreadTimeRecorder.Count(), 15);
    EXPECT_EQ(stats->mainThreadTimeRecorder.GetSample(0), 6);
    EXPECT_EQ(stats->mainThreadTimeRecorder.LastValue(), 20);
    stats->RebuildText();
    // Seven lines: the two frame lines and five statistics; the frame times are never shown.
    EXPECT_EQ(std::count(stats->statsText.begin(), stats->statsText.end(), '\n'), 7) << stats->statsText;
    // LiveCount is asked of the recorder class, not of this component, so zero for a counter shows
    // that its recorder is gone for everyone.
    stats->SetEnabled(false);
    for (StatCounter c :
         {StatCounter::SetPassCalls, StatCounter::DrawCalls, StatCounter::Vertices, StatCounter::Triangles,
          StatCounter::SystemUsedMemory, StatCounter::MainThreadFrameTime})
        EXPECT_EQ(StatsRecorder::LiveCount(c), 0);
    EXPECT_FALSE(stats->drawCallsRecorder.Valid());
}

TEST_F(StatsCase, TheLabelIsRedInTheTopLeftAndOnlyWhileEnabled) {
    // The font size follows the viewport height: 1080 / 60 is the 18 expected below.
    Input::SetViewport(Viewport::Fit(1920, 1080));
    SetAll();
    node->SetActive(true);
    scene.Frame(1 / 60.0f);
    ASSERT_EQ(DebugLabel::Queued().size(), 1u);  // no render system: the queue stays for a look
    // This refers into the queue, so the checks on it come before ClearQueue.
    const DebugLabel& l = DebugLabel::Queued()[0];
    EXPECT_EQ(l.text, stats->statsText);
    EXPECT_EQ(l.text.rfind("Frame Time: ", 0), 0u);
    EXPECT_FLOAT_EQ(l.rect.x, 10);
    EXPECT_FLOAT_EQ(l.rect.h, 360);
    EXPECT_FLOAT_EQ(l.fontSize, 18);
    EXPECT_FLOAT_EQ(l.color.r, 1);
    EXPECT_FLOAT_EQ(l.color.g, 0);
    EXPECT_EQ(l.align, TextAlign::Left);
    EXPECT_EQ(l.valign, TextVAlign::Top);
    // Emptied by hand, so that a label found after the next frame could only be a new one.
    DebugLabel::ClearQueue();
    stats->SetEnabled(false);
    scene.Frame(1 / 60.0f);
    EXPECT_TRUE(DebugLabel::Queued().empty());
}

// The renderer's counters reach the recorders when its frame ends.
TEST(DebugRenderStats, StateChangesDrawCallsAndVerticesOfAFrame) {
    // The software renderer draws into a surface in memory, so the test needs no window.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        Renderer r(sdl);
        // The recorders are started before the frame, so that they are live when EndFrame hands
        // over its counts.
        StatsRecorder setPass = StatsRecorder::StartNew(StatCounter::SetPassCalls);
        StatsRecorder draws = StatsRecorder::StartNew(StatCounter::DrawCalls);
        StatsRecorder verts = StatsRecorder::StartNew(StatCounter::Vertices);
        StatsRecorder tris = StatsRecorder::StartNew(StatCounter::Triangles);
        StatsRecorder mem = StatsRecorder::StartNew(StatCounter::SystemUsedMemory);
        r.BeginFrame(Color::Black());
        r.FillRect({0, 0, 10, 10}, Color::White());
        r.FillRect({10, 0, 10, 10}, Color::White());  // same state: one batch
        r.SetBlendMode(BlendMode::Add);
        r.FillRect({20, 0, 10, 10}, Color::White());
        r.SetBlendMode(BlendMode::Blend);
        r.FillRect({30, 0, 10, 10}, Color::White());  // clear of the added one: joins the first batch
        r.SetClip({0, 0, 32, 32});                    // a new clip is a new state even with the same blend
        r.FillRect({0, 20, 10, 10}, Color::White());
        r.EndFrame();
        // Five rectangles make three batches: the first, second and fourth together, the added
        // one, and the clipped one. At four vertices and two triangles a rectangle, that is 20 and
        // 10 below.
        EXPECT_EQ(r.lastFrameStats().drawCalls, 3);
        EXPECT_EQ(r.lastFrameStats().stateChanges, 3);
        EXPECT_EQ(setPass.LastValue(), 3);
        EXPECT_EQ(draws.LastValue(), 3);
        EXPECT_EQ(verts.LastValue(), 20);
        EXPECT_EQ(tris.LastValue(), 10);
        EXPECT_GT(mem.LastValue(), 1048576);
        // A flush with nothing new in between changes no state.
        r.BeginFrame(Color::Black());
        r.FillRect({0, 0, 10, 10}, Color::White());
        // Sends the first rectangle out early, so the second cannot join its batch although the
        // state is the same: two draw calls, one state change.
        r.Flush();
        r.FillRect({0, 0, 10, 10}, Color::White());
        r.EndFrame();
        EXPECT_EQ(draws.LastValue(), 2);
        EXPECT_EQ(setPass.LastValue(), 1);
        for (StatsRecorder* s : {&setPass, &draws, &verts, &tris, &mem}) s->Dispose();
    }
    // Teardown goes from the inside out: the Renderer ended with its block, then goes the SDL
    // renderer it was built on, then the surface that one draws into.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// The list is filled by hand, so the toggle runs without a game scene. isShow starts true, in step
// with nodes that start active, and each press flips it and gives the whole list the new state.
TEST(DebugCheatUi, FirstPressHidesTheControlsAndTheSecondShowsThem) {
    Scene scene;
    auto* cheat = scene.CreateNode("Cheat")->AddComponent<CheatUi>();
    Node* a = scene.CreateNode("A");
    Node* b = scene.CreateNode("B");
    cheat->uiList = {a, b};
    EXPECT_TRUE(cheat->isShow);
    cheat->OnBtnCheatClick();
    EXPECT_FALSE(cheat->isShow);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    cheat->OnBtnCheatClick();
    EXPECT_TRUE(cheat->isShow);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
}

}  // namespace ll::test
