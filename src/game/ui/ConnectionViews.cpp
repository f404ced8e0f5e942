#include "game/ui/Views.h"

namespace ll {

void BuildConnectionPrompt(Scene&, Node*) {}

}  // namespace ll
