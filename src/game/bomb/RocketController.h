#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenSystem.h"

namespace ll {

class Bomb;
class Node;

// Rains one bomb on each target point, `rate` seconds apart: each spawns
// `height` above its point and falls onto it (within `range`) in `dropTime`.
// Several salvos may run at once; each adds to `bombList`.
class BombDropper : public Component {
  public:
    float rate = 0.3f;
    float range = 0.5f;
    float height = 8;
    float dropTime = 2;
    std::vector<Node*> posList;  // target points; at least one
    std::string pf;              // projectile template (carries Bomb)
    std::vector<Bomb*> bombList;
    TweenHandle tween;  // the pending emptying of bombList
    // Made once, from `rate` as it is when the component wakes.
    WaitForSeconds delay{0.3f};

    static constexpr size_t SALVOS_IN_FLIGHT = 3;

    void Awake() override;
    // Starts a salvo.
    void Drop();
    // Aborts: pending clean-up killed, salvos stopped, live projectiles stopped
    // and despawned, the list emptied.
    void Clear();

  protected:
    // Runs at the start of each salvo, before the first spawn.
    virtual void OnSalvoStart() {}

  private:
    Routine Salvo();
};

// The rocket ability's salvo: each time it swaps one target point of the first
// half with one of the second half, so the pattern drifts from salvo to salvo.
class RocketController : public BombDropper {
  public:
    void RandomPos();

  protected:
    void OnSalvoStart() override { RandomPos(); }
};

// The same dropper walking its points in their authored order.
class DropBomb : public BombDropper {};

}  // namespace ll
