#include "engine/tween/Tween.h"

#include "engine/core/Log.h"

namespace ll {

namespace {
// Every door first finds the system it runs in; with none (a node outside a
// scene, no current scene) it does nothing and hands back the empty result.
template <typename F>
auto WithSystem(TweenSystem* s, F&& fn) {
    using R = decltype(fn(*s));
    return s ? fn(*s) : R{};
}

template <typename F>
auto OnNode(Node* node, F&& fn) {
    return WithSystem(node ? TweenSystem::Of(node->scene()) : nullptr, std::forward<F>(fn));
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
    return OnNode(node, [&](TweenSystem& s) { return s.Move(node, to, duration, false); });
}
TweenHandle Tween::MoveX(Node* node, float to, float duration) {
    return OnNode(node, [&](TweenSystem& s) { return s.Move(node, {to, 0}, duration, false, 1); });
}
TweenHandle Tween::MoveY(Node* node, float to, float duration) {
    return OnNode(node, [&](TweenSystem& s) { return s.Move(node, {0, to}, duration, false, 2); });
}
TweenHandle Tween::LocalMove(Node* node, Vec2 to, float duration) {
    return OnNode(node, [&](TweenSystem& s) { return s.Move(node, to, duration, true); });
}
TweenHandle Tween::LocalMoveX(Node* node, float to, float duration) {
    return OnNode(node, [&](TweenSystem& s) { return s.Move(node, {to, 0}, duration, true, 1); });
}
TweenHandle Tween::LocalMoveY(Node* node, float to, float duration) {
    return OnNode(node, [&](TweenSystem& s) { return s.Move(node, {0, to}, duration, true, 2); });
}
TweenHandle Tween::Rotate(Node* node, float degrees, float duration) {
    return OnNode(node, [&](TweenSystem& s) { return s.Rotate(node, degrees, duration, false); });
}
TweenHandle Tween::LocalRotate(Node* node, float degrees, float duration) {
    return OnNode(node, [&](TweenSystem& s) { return s.Rotate(node, degrees, duration, true); });
}
TweenHandle Tween::Scale(Node* node, Vec2 to, float duration) {
    return OnNode(node, [&](TweenSystem& s) { return s.Scale(node, to, duration); });
}
TweenHandle Tween::Scale(Node* node, float to, float duration) {
    return Scale(node, Vec2{to, to}, duration);
}
TweenHandle Tween::Jump(Node* node, Vec2 to, float power, int jumps, float duration) {
    return OnNode(node, [&](TweenSystem& s) { return s.Jump(node, to, power, jumps, duration, false); });
}
TweenHandle Tween::LocalJump(Node* node, Vec2 to, float power, int jumps, float duration) {
    return OnNode(node, [&](TweenSystem& s) { return s.Jump(node, to, power, jumps, duration, true); });
}
TweenHandle Tween::Path(Node* node, std::span<const Vec2> waypoints, float duration, PathType type) {
    return OnNode(node, [&](TweenSystem& s) { return s.Path(node, waypoints, duration, type, false); });
}
TweenHandle Tween::LocalPath(Node* node, std::span<const Vec2> waypoints, float duration, PathType type) {
    return OnNode(node, [&](TweenSystem& s) { return s.Path(node, waypoints, duration, type, true); });
}
TweenHandle Tween::PunchScale(Node* node, Vec2 punch, float duration, int vibrato, float elasticity) {
    return OnNode(node, [&](TweenSystem& s) {
        return s.Punch(node, PunchProperty::Scale, punch, duration, vibrato, elasticity);
    });
}
TweenHandle Tween::PunchPosition(Node* node, Vec2 punch, float duration, int vibrato, float elasticity) {
    return OnNode(node, [&](TweenSystem& s) {
        return s.Punch(node, PunchProperty::LocalPosition, punch, duration, vibrato, elasticity);
    });
}
TweenHandle Tween::PunchRotation(Node* node, float punch, float duration, int vibrato, float elasticity) {
    return OnNode(node, [&](TweenSystem& s) {
        return s.Punch(node, PunchProperty::LocalRotation, {punch, 0}, duration, vibrato, elasticity);
    });
}

TweenHandle Tween::DelayedCall(float delay, TweenCallback fn, Scene* scene) {
    return WithSystem(System(scene), [&](TweenSystem& s) { return s.DelayedCall(delay, std::move(fn)); });
}
TweenHandle Tween::Sequence(Scene* scene) {
    return WithSystem(System(scene), [](TweenSystem& s) { return s.Sequence(); });
}

int Tween::Kill(const void* target, bool complete, Scene* scene) {
    return WithSystem(System(scene), [&](TweenSystem& s) { return s.Kill(target, complete); });
}
int Tween::Kill(Node* node, bool complete) {
    return OnNode(node, [&](TweenSystem& s) { return s.Kill(node, complete); });
}
void Tween::KillAll(bool complete, Scene* scene) {
    if (auto* s = System(scene)) s->KillAll(complete);
}
bool Tween::IsTweening(const void* target, Scene* scene) {
    return WithSystem(System(scene), [&](TweenSystem& s) { return s.IsTweening(target); });
}

}  // namespace ll
