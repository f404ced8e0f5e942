#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace ll {

// Immediate-mode text for debug overlays: queue a label during the frame; the
// render system draws the queue over everything and empties it.
struct DebugLabel {
    RectF rect{};  // window pixels
    std::string text;
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
    float fontSize = 18;
    Color color{1, 1, 1, 1};
    Color background{0, 0, 0, 0};  // drawn behind the text when not clear
    Color shadow{0, 0, 0, 0};      // a copy of the text just below and right, when not clear
    bool bold = false;

    static void Show(DebugLabel label);
    static void Show(const RectF& rect, std::string text, Color color = Color::White(), float fontSize = 18,
                     TextAlign align = TextAlign::Left, TextVAlign valign = TextVAlign::Top);
    static const std::vector<DebugLabel>& Queued();
    static void DrawQueued(Renderer& renderer);
    static void ClearQueue();
};

}  // namespace ll
