#include "game/bomb/RocketController.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/bomb/Bomb.h"
#include "game/bomb/BombContext.h"

namespace ll {

void BombDropper::Awake() {
    delay = WaitForSeconds{rate};
    // A few salvos' worth in flight at once before the list grows.
    bombList.reserve(SALVOS_IN_FLIGHT * posList.size());
}

void BombDropper::Drop() {
    if (posList.empty()) return;
    StartRoutine(Salvo());
}

Routine BombDropper::Salvo() {
    OnSalvoStart();
    for (size_t k = 0; k < posList.size(); ++k) {
        Node* target = posList[k];
        if (!target) continue;
        Vec2 from = target->position() + Vec2{0, height};
        Node* shell = bomb::Spawn(pf, from, bomb::ProjectileContainer());
        if (Bomb* b = shell ? shell->GetComponent<Bomb>() : nullptr) {
            b->Drop(target, dropTime, range);
            bombList.push_back(b);
        } else if (shell) {
            bomb::Despawn(shell);
        }
        co_await delay;
    }
    tween.Kill();
    tween = Tween::DelayedCall(
                dropTime, [this] { bombList.clear(); }, &scene())
                .SetUpdate(UpdateType::Real)
                .SetLink(GetNode());
}

void BombDropper::Clear() {
    tween.Kill();
    StopAllRoutines();
    for (Bomb* b : bombList) {
        if (!b->GetNode()->activeInHierarchy()) continue;
        b->StopDrop();
        bomb::Despawn(b->GetNode());
    }
    bombList.clear();
}

void RocketController::RandomPos() {
    const int n = static_cast<int>(posList.size());
    if (n == 0) return;
    // One point of the first half trades places with one of the second half;
    // an odd list's middle point belongs to both.
    int i = Random::Range(0, (n + 1) / 2);
    int j = Random::Range((n - 1) / 2, n);
    std::swap(posList[i], posList[j]);
}

}  // namespace ll
