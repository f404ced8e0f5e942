/*
 * Notes when the mouse last moved or play was off, and shows or hides the SDL cursor from that.
 */
#include "engine/ui/CursorAutoHide.h"

#include <SDL.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace ll {

void CursorAutoHide::Tick(bool playing) {
    const Vec2 at = Input::mousePosition();
    const double now = Time::unscaledTime;
    // Time outside play restarts the wait, so the cursor stays for HIDE_AFTER once play resumes.
    if ((at - last_).SqrLength() > 0 || !playing) {
        last_ = at;
        movedAt_ = now;
    }
    Apply(playing && now - movedAt_ >= HIDE_AFTER);
}

void CursorAutoHide::Apply(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // Headless there is no cursor to hide.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace ll
