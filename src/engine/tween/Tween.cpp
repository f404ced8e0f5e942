#include "engine/tween/Tween.h"

#include "engine/core/Log.h"

namespace ll {

namespace {
TweenSystem* NodeSystem(Node* node) {
    return node ? TweenSystem::Of(node->scene()) : nullptr;
}
}  // namespace

TweenSystem* Tween::System(Scene* scene) {
    if (!scene) scene = Scene::Current();
    if (!scene) {
        Log::Error("Tween: no scene to run in");
        return nullptr;
    }
    return TweenSystem::Of(scene);
}

TweenHandle Tween::Move(Node* node, Vec2 to, float duration) {
    auto* s = NodeSystem(node);
    return s ? s->Move(node, to, duration, false) : TweenHandle{};
}
TweenHandle Tween::MoveX(Node* node, float to, float duration) {
    auto* s = NodeSystem(node);
    return s ? s->Move(node, {to, 0}, duration, false, 1) : TweenHandle{};
}
TweenHandle Tween::MoveY(Node* node, float to, float duration) {
    auto* s = NodeSystem(node);
    return s ? s->Move(node, {0, to}, duration, false, 2) : TweenHandle{};
}
TweenHandle Tween::LocalMove(Node* node, Vec2 to, float duration) {
    auto* s = NodeSystem(node);
    return s ? s->Move(node, to, duration, true) : TweenHandle{};
}
TweenHandle Tween::LocalMoveX(Node* node, float to, float duration) {
    auto* s = NodeSystem(node);
    return s ? s->Move(node, {to, 0}, duration, true, 1) : TweenHandle{};
}
TweenHandle Tween::LocalMoveY(Node* node, float to, float duration) {
    auto* s = NodeSystem(node);
    return s ? s->Move(node, {0, to}, duration, true, 2) : TweenHandle{};
}
TweenHandle Tween::Rotate(Node* node, float degrees, float duration) {
    auto* s = NodeSystem(node);
    return s ? s->Rotate(node, degrees, duration, false) : TweenHandle{};
}
TweenHandle Tween::LocalRotate(Node* node, float degrees, float duration) {
    auto* s = NodeSystem(node);
    return s ? s->Rotate(node, degrees, duration, true) : TweenHandle{};
}
TweenHandle Tween::Scale(Node* node, Vec2 to, float duration) {
    auto* s = NodeSystem(node);
    return s ? s->Scale(node, to, duration) : TweenHandle{};
}
TweenHandle Tween::Scale(Node* node, float to, float duration) {
    return Scale(node, Vec2{to, to}, duration);
}
TweenHandle Tween::Jump(Node* node, Vec2 to, float power, int jumps, float duration) {
    auto* s = NodeSystem(node);
    return s ? s->Jump(node, to, power, jumps, duration, false) : TweenHandle{};
}
TweenHandle Tween::LocalJump(Node* node, Vec2 to, float power, int jumps, float duration) {
    auto* s = NodeSystem(node);
    return s ? s->Jump(node, to, power, jumps, duration, true) : TweenHandle{};
}
TweenHandle Tween::Path(Node* node, std::span<const Vec2> waypoints, float duration, PathType type) {
    auto* s = NodeSystem(node);
    return s ? s->Path(node, waypoints, duration, type, false) : TweenHandle{};
}
TweenHandle Tween::LocalPath(Node* node, std::span<const Vec2> waypoints, float duration, PathType type) {
    auto* s = NodeSystem(node);
    return s ? s->Path(node, waypoints, duration, type, true) : TweenHandle{};
}
TweenHandle Tween::PunchScale(Node* node, Vec2 punch, float duration, int vibrato, float elasticity) {
    auto* s = NodeSystem(node);
    return s ? s->Punch(node, PunchProperty::Scale, punch, duration, vibrato, elasticity) : TweenHandle{};
}
TweenHandle Tween::PunchPosition(Node* node, Vec2 punch, float duration, int vibrato, float elasticity) {
    auto* s = NodeSystem(node);
    return s ? s->Punch(node, PunchProperty::LocalPosition, punch, duration, vibrato, elasticity)
             : TweenHandle{};
}
TweenHandle Tween::PunchRotation(Node* node, float punch, float duration, int vibrato, float elasticity) {
    auto* s = NodeSystem(node);
    return s ? s->Punch(node, PunchProperty::LocalRotation, {punch, 0}, duration, vibrato, elasticity)
             : TweenHandle{};
}

TweenHandle Tween::DelayedCall(float delay, TweenCallback fn, Scene* scene) {
    auto* s = System(scene);
    return s ? s->DelayedCall(delay, std::move(fn)) : TweenHandle{};
}
TweenHandle Tween::Sequence(Scene* scene) {
    auto* s = System(scene);
    return s ? s->Sequence() : TweenHandle{};
}

int Tween::Kill(const void* target, bool complete, Scene* scene) {
    auto* s = System(scene);
    return s ? s->Kill(target, complete) : 0;
}
int Tween::Kill(Node* node, bool complete) {
    auto* s = NodeSystem(node);
    return s ? s->Kill(node, complete) : 0;
}
void Tween::KillAll(bool complete, Scene* scene) {
    if (auto* s = System(scene)) s->KillAll(complete);
}
bool Tween::IsTweening(const void* target, Scene* scene) {
    auto* s = System(scene);
    return s && s->IsTweening(target);
}

}  // namespace ll
