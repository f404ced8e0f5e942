#pragma once

namespace ll {

// Settings of the running program that scenes may change.
struct Application {
    // Frames a second the loop runs at most in a window (<= 0: as fast as the
    // display's vsync lets it). Headless runs keep their simulated clock.
    static inline int targetFrameRate = -1;
};

// Spaces frame starts at least 1/fps apart, whether or not the display's
// vsync already holds the loop back. Deadlines run on from the last one, so
// a slept frame that wakes late is caught up by the next; a frame that is
// late by more than a whole period starts a new schedule instead of
// rushing frames out.
class FramePacer {
  public:
    // Seconds to wait before starting the next frame, at `now` (seconds).
    double WaitBeforeNext(double now, int fps) {
        if (fps <= 0) {
            next_ = -1;
            return 0;
        }
        const double period = 1.0 / fps;
        if (next_ < 0 || now - next_ > period) next_ = now;
        const double wait = next_ > now ? next_ - now : 0;
        next_ += period;
        return wait;
    }

  private:
    double next_ = -1;
};

}  // namespace ll
