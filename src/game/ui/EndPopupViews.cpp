#include "game/ui/Views.h"

namespace ll {

void BuildEndPopups(Scene& scene, Node* canvas, UIManager* ui) {
    AddView<PopupWin>(scene, canvas, "PopupWin", ui);
    AddView<PopupLose>(scene, canvas, "PopupLose", ui);
}

}  // namespace ll
