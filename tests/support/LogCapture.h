#pragma once
// The log kept for the test to read and kept off the console, for tests whose
// refusals and warnings are the expected outcome.
#include "engine/core/Log.h"

namespace ll::test {

class MutedLog {
  public:
    MutedLog() {
        Log::SetEnabled(false);
        Log::StartCapture();
    }
    ~MutedLog() {
        Log::StopCapture();
        Log::SetEnabled(true);
    }
    MutedLog(const MutedLog&) = delete;
    MutedLog& operator=(const MutedLog&) = delete;
};

}  // namespace ll::test
