/*
 * Dresses the loose hand in the torn forearm's sprites; CopyRender skips a pair with a null in it.
 */
#include "game/enemy/body/FakeHand.h"

namespace ll {

void FakeHand::SetRender(const SpriteRenderer* body, const SpriteRenderer* blood, const SpriteRenderer* weaf,
                         const SpriteRenderer* hand) {
    CopyRender(body, bodyRender);
    CopyRender(blood, bloodRender);
    CopyRender(weaf, weafRender);
    CopyRender(hand, handRender);
}

}  // namespace ll
