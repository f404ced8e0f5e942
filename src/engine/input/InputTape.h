#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ll {

// What a run needs besides its input to be played again exactly.
struct TapeHeader {
    std::string version;  // the program's version
    std::string content;  // ContentHash() of the content folder the run read
    uint64_t seed = 0;
    std::vector<std::string> args;  // the run's command line, without --record
    std::string now;                // the local clock at the start, "YYYY-MM-DD HH:MM"
    int width = 0, height = 0;      // the window or surface the run started with
    // The data folder's files at the start (name, text): the saves the run began from.
    std::vector<std::pair<std::string, std::string>> files;
};

// A recording of a run: every input event with the frame it reached the game in, every
// frame's delta time, and a header. Recording writes it as it goes (one JSON object a line,
// flushed often, so a crash keeps nearly all of it); replaying feeds the recorded events
// and deltas instead of the devices and the clock, and drops every live event (devices,
// bots), so the run repeats exactly.
class InputTape {
  public:
    enum class Mode { Off, Recording, Replaying };
    static Mode mode() { return mode_; }
    static bool recording() { return mode_ == Mode::Recording; }
    static bool replaying() { return mode_ == Mode::Replaying; }

    // Starts writing `path`; false with `error` (naming the file) when it cannot be created.
    static bool StartRecording(const std::string& path, const TapeHeader& header, std::string& error);
    // Reads a recording; false with `error` naming the file and what is wrong.
    static bool LoadReplay(const std::string& path, TapeHeader& header, std::string& error);
    // The number of frames the recorded run had, or -1 when it ended without saying (a crash).
    static int recordedFrames() { return recordedFrames_; }
    // Ends recording (writing the frame count) or replaying.
    static void Stop();

    // The loop: the frame about to run, and its delta. Recording keeps `live`; replaying
    // returns the recorded delta (the last one past the end of the recording).
    static void BeginFrame(int frame);
    static float Delta(float live);

    // Input calls this when it applies its queues (see Input::BeginFrame).
    static int frame() { return frame_; }

  private:
    static inline Mode mode_ = Mode::Off;
    static inline int frame_ = 0;
    static inline int recordedFrames_ = -1;
};

// A digest of every file under `dir` (names and bytes, in name order): two runs read the
// same content when their digests match.
std::string ContentHash(const std::string& dir);

}  // namespace ll
