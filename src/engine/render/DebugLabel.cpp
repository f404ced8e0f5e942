/*
 * Collects text labels in one process-wide list and draws them in the order they were queued, so
 * later labels cover earlier ones. Drawing leaves the list as it is: the same labels come back on
 * the next draw until ClearQueue runs.
 */
#include "engine/render/DebugLabel.h"

#include <algorithm>
#include <cmath>

namespace ll {
namespace {
std::vector<DebugLabel>& Queue() {
    static std::vector<DebugLabel> q;
    return q;
}
}  // namespace

void DebugLabel::Show(DebugLabel label) {
    Queue().push_back(std::move(label));
}

void DebugLabel::Show(const RectF& rect, std::string text, Color color, float fontSize, TextAlign align,
                      TextVAlign valign) {
    DebugLabel l;
    l.rect = rect;
    l.text = std::move(text);
    l.color = color;
    l.fontSize = fontSize;
    l.align = align;
    l.valign = valign;
    Show(std::move(l));
}

const std::vector<DebugLabel>& DebugLabel::Queued() {
    return Queue();
}

void DebugLabel::DrawQueued(Renderer& r) {
    for (const DebugLabel& l : Queue()) {
        if (l.background.a > 0) r.FillRect(l.rect, l.background);
        // The shadow is drawn first so that the text covers it. Font size 42 moves it by 3 pixels,
        // and sizes under 21 by 1.
        if (l.shadow.a > 0) {
            // Keeps thin text legible over a busy picture.
            const float off = std::max(1.0f, std::round(l.fontSize / 14));
            const RectF at{l.rect.x + off, l.rect.y + off, l.rect.w, l.rect.h};
            r.DrawTextInRect(l.text, at, l.align, l.valign, l.fontSize, l.bold, l.shadow);
        }
        r.DrawTextInRect(l.text, l.rect, l.align, l.valign, l.fontSize, l.bold, l.color);
    }
}

void DebugLabel::ClearQueue() {
    Queue().clear();
}

}  // namespace ll
