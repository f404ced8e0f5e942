#pragma once
#include "engine/core/Component.h"

namespace ll {

// Lets pointers into a canvas nested under another one that draws by itself
// (overrideSorting). Root canvases are hit tested without one; a lifted
// subtree without it shows above the rest but takes no touch.
class GraphicRaycaster : public Component {};

}  // namespace ll
