#include "game/debug/FPSDisplay.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/DebugLabel.h"
#include "game/debug/RenderStatsScript.h"

namespace ll {

std::string FPSDisplay::Text() const {
    return FrameMs(deltaTime) + " ms (" + FramesPerSecond(deltaTime) + " fps)";
}

void FPSDisplay::Update() {
    deltaTime = SmoothDeltaTime(deltaTime, Time::unscaledDeltaTime);
}

void FPSDisplay::LateUpdate() {
    const Viewport& vp = Input::viewport();
    DebugLabel l;
    l.rect = Rect(vp.windowW, vp.windowH);
    l.text = Text();
    l.align = TextAlign::Left;
    l.valign = TextVAlign::Top;
    l.fontSize = static_cast<float>(FontSize(vp.windowH));
    l.color = Color(1, 1, 0, 1);
    l.shadow = Color(0, 0, 0, 0.85f);
    DebugLabel::Show(std::move(l));
}

}  // namespace ll
