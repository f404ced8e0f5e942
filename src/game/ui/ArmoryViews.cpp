#include "game/ui/Views.h"

namespace ll {

void BuildArmoryViews(Scene& /*scene*/, Node* /*canvas*/, UIManager* /*ui*/) {}

}  // namespace ll
