#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace ll {

// A yellow line across the top of the screen: smoothed frame time and rate.
class FPSDisplay : public Component {
  public:
    float deltaTime = 0;

    // In window pixels for a screen of this size.
    static RectF Rect(int screenWidth, int screenHeight) {
        return {0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight / 50)};
    }
    static int FontSize(int screenHeight) { return screenHeight / 25; }
    std::string Text() const;

    void Update() override;
    void LateUpdate() override;  // queues the label for this frame's drawing
};

}  // namespace ll
