/*
 * Scales the counter's node in and out, with isShow dropping repeated calls, and pops the number's
 * own node on each kill.
 */
#include "game/helper/ComboUi.h"

#include <string>

#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace ll {

void ComboUi::Show() {
    if (isShow) return;
    isShow = true;
    Tween::Kill(GetNode());
    Tween::Scale(GetNode(), 1.0f, SHOW_TIME);
}

void ComboUi::Hide() {
    if (!isShow) return;
    isShow = false;
    Tween::Kill(GetNode());
    Tween::Scale(GetNode(), 0.0f, SHOW_TIME);
}

void ComboUi::SetKill(int kill) {
    if (!text) return;
    Node* n = text->GetNode();
    // Ends the earlier pop first, or two tweens would drive the same scale.
    Tween::Kill(n);
    n->SetLocalScale({KILL_POP_SCALE, KILL_POP_SCALE});
    Tween::Scale(n, 1.0f, KILL_POP_TIME);
    text->SetText(std::to_string(kill));
}

}  // namespace ll
