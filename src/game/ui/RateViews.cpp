#include "game/ui/Views.h"

namespace ll {

void BuildRateViews(Scene& scene, Node* canvas, UIManager* ui) {
    AddView<RateUs>(scene, canvas, "RateUs", ui);
}

}  // namespace ll
