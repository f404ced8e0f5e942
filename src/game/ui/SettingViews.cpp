#include "game/ui/Views.h"

namespace ll {

void BuildSettingViews(Scene&, Node*, UIManager*) {}

}  // namespace ll
