#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace ll {

// Short on-screen messages: one line at a time, shown for a few seconds of
// real time (they run while the game is paused); a newer one replaces the
// older at once. A ToastView on a canvas draws the current one.
class Toast {
  public:
    static constexpr float DEFAULT_SECONDS = 2.5f;
    // Fade-in at the start and fade-out at the end, within the shown time.
    static constexpr float FADE_IN = 0.15f;
    static constexpr float FADE_OUT = 0.5f;

    static void Show(std::string text, float seconds = DEFAULT_SECONDS);
    static void Clear();
    // Whether a line is up now (Time::unscaledTime), its text and its opacity
    // (0 when none is up).
    static bool IsShowing();
    static const std::string& Text();
    static float Opacity();
};

// Draws the current toast as a dark rounded pill with white text, centred on
// its rectangle, sized to the text and fading with it. Takes no touches.
class ToastView : public Graphic {
  public:
    ToastView() { raycastTarget = false; }
    float fontSize = 38;   // canvas units
    Vec2 padding{44, 22};  // canvas units around the text
    // A dark grey with a light rim, so the pill also reads over a dimmed screen.
    Color pillColor{0.15f, 0.15f, 0.17f, 0.94f};
    Color rimColor{1, 1, 1, 0.3f};
    float rimWidth = 3;  // canvas units
    Color textColor = Color::White();

    void Draw(const UIDrawContext& ctx) override;

  private:
    std::vector<Vec2> outline_;
};

}  // namespace ll
