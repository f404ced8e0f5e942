#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ll {

// A 2D scene light. The global light's colour multiplies every lit renderer
// (the maps tint it towards a boss colour); point lights add their colour
// within a radius, fading to its edge (explosion flashes).
class Light2D : public Component {
  public:
    enum class Type { Global, Point };
    Type type = Type::Global;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float radius = 3;  // point lights

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ll
