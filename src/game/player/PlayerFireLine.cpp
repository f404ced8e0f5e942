#include "game/player/PlayerFireLine.h"

#include "engine/render/LineRenderer.h"

namespace ll {
namespace {

void Set(LineRenderer* line, Vec2 first, Vec2 second) {
    if (!line) return;
    line->SetPositionCount(2);
    line->SetPosition(0, first);
    line->SetPosition(1, second);
}

}  // namespace

void PlayerFireLine::ShowLine(Vec2 start, Vec2 end) {
    if (!lineRendererList.empty()) Set(lineRendererList[0], end, start);
}

void PlayerFireLine::HideLine() {
    HideLine(0);
}

void PlayerFireLine::ShowLine(int index, Vec2 start, Vec2 end) {
    if (index >= 0 && index < static_cast<int>(lineRendererList.size()))
        Set(lineRendererList[index], start, end);
}

void PlayerFireLine::HideLine(int index) {
    if (index >= 0 && index < static_cast<int>(lineRendererList.size()) && lineRendererList[index])
        lineRendererList[index]->SetPositionCount(0);
}

void PlayerFireLine::HideAll() {
    for (LineRenderer* line : lineRendererList)
        if (line) line->SetPositionCount(0);
}

}  // namespace ll
