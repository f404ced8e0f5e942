#include "game/ui/Views.h"

namespace ll {

void BuildHomeViews(Scene& scene, Node* canvas, UIManager* ui) {
    AddView<ScreenHome>(scene, canvas, "ScreenHome", ui);
    AddView<ScreenLevel>(scene, canvas, "ScreenLevel", ui);
}

}  // namespace ll
