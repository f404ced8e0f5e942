#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "game/player/PlayerComponent.h"

namespace ll {

class LineRenderer;

// The shots' tracer lines: line 0 the main one, 1.. the shotgun's extra pellets.
class PlayerFireLine : public PlayerComponent {
  public:
    std::vector<LineRenderer*> lineRendererList;

    // The main line is written end first.
    void ShowLine(Vec2 start, Vec2 end);
    void HideLine();
    void ShowLine(int index, Vec2 start, Vec2 end);
    void HideLine(int index);
    // Nothing left on screen during a pause or after a win.
    virtual void HideAll();
    void OnWin() override { HideAll(); }
};

}  // namespace ll
