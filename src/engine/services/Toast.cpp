#include "engine/services/Toast.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace ll {
namespace {

struct ToastLine {
    std::string text;
    double shownAt = 0;  // real time, a clock reading
    float seconds = 0;
};

ToastLine& Current() {
    static ToastLine line;
    return line;
}

}  // namespace

void Toast::Show(std::string text, float seconds) {
    ToastLine& line = Current();
    line.text = std::move(text);
    line.shownAt = Time::unscaledTime;
    line.seconds = std::max(0.0f, seconds);
}

void Toast::Clear() {
    Current().text.clear();
    Current().seconds = 0;
}

bool Toast::IsShowing() {
    const ToastLine& line = Current();
    if (line.text.empty()) return false;
    float age = static_cast<float>(Time::unscaledTime - line.shownAt);
    return age >= 0 && age < line.seconds;
}

const std::string& Toast::Text() {
    return Current().text;
}

float Toast::Opacity() {
    if (!IsShowing()) return 0;
    const ToastLine& line = Current();
    float age = static_cast<float>(Time::unscaledTime - line.shownAt);
    float in = FADE_IN > 0 ? age / FADE_IN : 1;
    float out = FADE_OUT > 0 ? (line.seconds - age) / FADE_OUT : 1;
    return Clamp01(std::min(in, out));
}

void ToastView::Draw(const UIDrawContext& ctx) {
    float opacity = Toast::Opacity() * ctx.alpha * color.a;
    if (opacity <= 0.001f) return;
    const std::string& text = Toast::Text();
    Affine2 m = ctx.LocalToWindow();
    float scale = std::sqrt(std::fabs(m.Det()));
    float pixelSize = fontSize * scale;
    if (pixelSize < 1 || scale <= 0) return;
    Renderer& renderer = ctx.renderer;
    Vec2 measured = renderer.MeasureText(text, pixelSize, false);
    Vec2 half{measured.x / scale * 0.5f + padding.x, measured.y / scale * 0.5f + padding.y};
    Vec2 center = (ctx.frame.min + ctx.frame.max()) * 0.5f;
    if (rimWidth > 0) {
        Vec2 rim = half + Vec2{rimWidth, rimWidth};
        RoundedRectOutline(center - rim, center + rim, rim.y, outline_);
        ctx.FillPolygon(outline_, rimColor.WithAlpha(rimColor.a * opacity));
    }
    RoundedRectOutline(center - half, center + half, half.y, outline_);
    ctx.FillPolygon(outline_, pillColor.WithAlpha(pillColor.a * opacity));
    Vec2 at = ctx.ToWindow(center);
    renderer.DrawText(text, pixelSize, false, textColor.WithAlpha(textColor.a * opacity),
                      {std::round(at.x - measured.x * 0.5f), std::round(at.y - measured.y * 0.5f)});
}

}  // namespace ll
