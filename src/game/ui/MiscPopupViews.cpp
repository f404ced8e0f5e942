#include "game/ui/Views.h"

namespace ll {

void BuildMiscPopups(Scene& scene, Node* canvas, UIManager* ui) {
    AddView<PopupUnlockWp>(scene, canvas, "PopupUnlockWp", ui);
    AddView<RateUs>(scene, canvas, "RateUs", ui);
}

}  // namespace ll
