#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"
#include "engine/render/StatsRecorder.h"

namespace ll {

// Frame-time smoothing shared by the debug read-outs: a tenth of the way to
// the new frame's delta each frame, so the figures stay legible.
inline float SmoothDeltaTime(float smoothed, float frameDelta) {
    return smoothed + (frameDelta - smoothed) * 0.1f;
}
// Whole number with thousands separators ("12,345").
std::string FormatThousands(int64_t value);
// "{0:0.0} ms" and "{0:0.}" of a smoothed frame time; 0 fps before any frame.
std::string FrameMs(float deltaTime);
std::string FramesPerSecond(float deltaTime);

// Render and memory statistics in the top-left corner, in red. Each flag
// takes a recorder when the component is enabled, so a flag set while it is
// enabled shows only after the next enable.
class RenderStatsScript : public Component {
  public:
    bool setPassCall = false;
    bool drawCall = false;
    bool vertices = false;
    bool triangles = false;
    bool memory = false;
    bool GC = false;
    bool mainThread = false;  // recorded, never shown
    float deltaTime = 0;
    std::string statsText;

    StatsRecorder setPassCallsRecorder;
    StatsRecorder drawCallsRecorder;
    StatsRecorder verticesRecorder;
    StatsRecorder trianglesRecorder;
    StatsRecorder systemMemoryRecorder;
    StatsRecorder gcMemoryRecorder;
    StatsRecorder mainThreadTimeRecorder;

    static constexpr int MAIN_THREAD_SAMPLES = 15;
    static constexpr RectF RECT{10, 10, 300, 360};
    static int FontSize(int screenHeight) { return 2 * screenHeight / 120; }

    ~RenderStatsScript() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;  // queues the label for this frame's drawing
    // statsText from deltaTime and the recorders' last values.
    void RebuildText();

  private:
    void DisposeAll();
};

}  // namespace ll
