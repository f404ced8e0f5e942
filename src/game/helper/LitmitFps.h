#pragma once
#include "engine/core/Application.h"
#include "engine/core/Component.h"

namespace ll {

// Caps the frame rate when it starts: phones and fast displays would
// otherwise run the loop flat out.
class LitmitFps : public Component {
  public:
    int targetFrameRate = 60;
    void Start() override { Application::targetFrameRate = targetFrameRate; }
};

}  // namespace ll
