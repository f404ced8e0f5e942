/*
 * Installs callbacks on the particle system that store the latest trigger counts and pass each
 * report on to the handlers that are set.
 */
#include "game/helper/ParticleTrigger.h"

#include "engine/core/Node.h"
#include "engine/render/ParticleSystem.h"

namespace ll {

void ParticleTrigger::Awake() {
    if (!ps) ps = node().GetComponent<ParticleSystem>();
    Hook();
}

void ParticleTrigger::Hook() {
    if (!ps) return;
    ps->onCollision = [this] {
        if (collisionEvent) collisionEvent();
    };
    ps->onTrigger = [this](int in, int out, int en, int ex) {
        inside = in;
        outside = out;
        enter = en;
        exit = ex;
        if (triggerEvent) triggerEvent(in, out, en, ex);
    };
}

void ParticleTrigger::SetTrigger(Collider2D* collider) {
    if (!ps) ps = node().GetComponent<ParticleSystem>();
    if (!ps) return;
    // SetTrigger may run before Awake, so the callbacks go in here too; hooking again just
    // replaces them.
    Hook();
    // A null collider leaves the list empty, and GetTrigger then returns null.
    ps->triggerColliders.clear();
    if (collider) ps->triggerColliders.push_back(collider);
}

Collider2D* ParticleTrigger::GetTrigger() const {
    return ps && !ps->triggerColliders.empty() ? ps->triggerColliders.front() : nullptr;
}

}  // namespace ll
