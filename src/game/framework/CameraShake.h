#pragma once
#include "engine/core/Scene.h"

namespace ll {

class CameraFollow;

// Shakes the camera vertically for a moment; every shake ends back on the
// height the camera had when it was created, so offsets never pile up.
class CameraShake : public Component {
  public:
    CameraFollow* cameraFollow = nullptr;
    float cachedPosY = 0;

    void Awake() override;
    void Shake(float duration, float magnitude);

  private:
    Routine ShakeRoutine(float duration, float magnitude);
    RoutineHandle routine_;
};

}  // namespace ll
