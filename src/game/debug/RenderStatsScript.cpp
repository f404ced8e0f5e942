#include "game/debug/RenderStatsScript.h"

#include <cstdlib>

#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/DebugLabel.h"

namespace ll {

std::string FormatThousands(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string FrameMs(float deltaTime) {
    return Format("{:.1f}", deltaTime * 1000.0f);
}

std::string FramesPerSecond(float deltaTime) {
    return Format("{:.0f}", deltaTime > 0 ? 1.0f / deltaTime : 0.0f);
}

RenderStatsScript::~RenderStatsScript() {
    DisposeAll();
}

void RenderStatsScript::OnEnable() {
    if (setPassCall) setPassCallsRecorder = StatsRecorder::StartNew(StatCounter::SetPassCalls);
    if (drawCall) drawCallsRecorder = StatsRecorder::StartNew(StatCounter::DrawCalls);
    if (vertices) verticesRecorder = StatsRecorder::StartNew(StatCounter::Vertices);
    if (triangles) trianglesRecorder = StatsRecorder::StartNew(StatCounter::Triangles);
    if (memory) systemMemoryRecorder = StatsRecorder::StartNew(StatCounter::SystemUsedMemory);
    if (GC) gcMemoryRecorder = StatsRecorder::StartNew(StatCounter::GcReservedMemory);
    if (mainThread)
        mainThreadTimeRecorder =
            StatsRecorder::StartNew(StatCounter::MainThreadFrameTime, MAIN_THREAD_SAMPLES);
}

void RenderStatsScript::OnDisable() {
    // Every handle goes, also of a flag cleared while enabled: none outlives its use.
    DisposeAll();
}

void RenderStatsScript::DisposeAll() {
    for (StatsRecorder* r : {&setPassCallsRecorder, &drawCallsRecorder, &verticesRecorder, &trianglesRecorder,
                             &systemMemoryRecorder, &gcMemoryRecorder, &mainThreadTimeRecorder})
        r->Dispose();
}

void RenderStatsScript::Update() {
    deltaTime = SmoothDeltaTime(deltaTime, Time::unscaledDeltaTime);
    RebuildText();
}

void RenderStatsScript::RebuildText() {
    constexpr int64_t MB = 1048576;
    std::string& s = statsText;
    s.clear();
    s += "Frame Time: " + FrameMs(deltaTime) + " ms\n";
    s += "FPS: " + FramesPerSecond(deltaTime) + "\n";
    if (setPassCall && setPassCallsRecorder.Valid())
        s += Format("SetPass Calls: {}\n", setPassCallsRecorder.LastValue());
    if (drawCall && drawCallsRecorder.Valid()) s += Format("Draw Calls: {}\n", drawCallsRecorder.LastValue());
    if (vertices && verticesRecorder.Valid())
        s += "Vertices: " + FormatThousands(verticesRecorder.LastValue()) + " K\n";
    if (triangles && trianglesRecorder.Valid())
        s += "Triangles: " + FormatThousands(trianglesRecorder.LastValue()) + " K\n";
    if (memory && systemMemoryRecorder.Valid())
        s += Format("System Memory: {} MB\n", systemMemoryRecorder.LastValue() / MB);
    if (GC && gcMemoryRecorder.Valid()) s += Format("GC Memory: {} MB\n", gcMemoryRecorder.LastValue() / MB);
}

void RenderStatsScript::LateUpdate() {
    DebugLabel l;
    l.rect = RECT;
    l.text = statsText;
    l.align = TextAlign::Left;
    l.valign = TextVAlign::Top;
    l.fontSize = static_cast<float>(FontSize(Input::viewport().windowH));
    l.color = Color(1, 0, 0, 1);
    l.shadow = Color(0, 0, 0, 0.85f);
    DebugLabel::Show(std::move(l));
}

}  // namespace ll
