#pragma once
#include <cmath>
#include <string>

#include "engine/core/Node.h"

namespace ll {

// Small lookups shared by the body and skin code, which find their parts by name.
inline bool NameHas(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

// An authored number that is not finite counts as nothing.
inline float FiniteOrZero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// Depth first below `n`, `n` itself excluded.
template <typename F>
void WalkBelow(Node& n, F&& f) {
    for (size_t i = 0; i < n.childCount(); ++i) {
        Node* c = n.child(i);
        f(*c);
        WalkBelow(*c, f);
    }
}

}  // namespace ll
