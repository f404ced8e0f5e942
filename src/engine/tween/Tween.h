#pragma once
#include <initializer_list>
#include <span>

#include "engine/tween/TweenSystem.h"

namespace ll {

// The door game code uses. Node tweens run in their node's scene; the others in
// Scene::Current() unless a scene is given. The node (or the target passed to
// the generic forms) is what Kill(target) matches.
struct Tween {
    // World position.
    static TweenHandle Move(Node* node, Vec2 to, float duration);
    static TweenHandle MoveX(Node* node, float to, float duration);
    static TweenHandle MoveY(Node* node, float to, float duration);
    static TweenHandle LocalMove(Node* node, Vec2 to, float duration);
    static TweenHandle LocalMoveX(Node* node, float to, float duration);
    static TweenHandle LocalMoveY(Node* node, float to, float duration);
    // Degrees, the shortest way round (SetRelative turns by the amount instead).
    static TweenHandle Rotate(Node* node, float degrees, float duration);
    static TweenHandle LocalRotate(Node* node, float degrees, float duration);
    // Local scale.
    static TweenHandle Scale(Node* node, Vec2 to, float duration);
    static TweenHandle Scale(Node* node, float to, float duration);
    // Hops to the world position `to`, rising `power` above the straight line
    // `jumps` times.
    static TweenHandle Jump(Node* node, Vec2 to, float power, int jumps, float duration);
    static TweenHandle LocalJump(Node* node, Vec2 to, float power, int jumps, float duration);
    // From the node's position through the waypoints (world), at even speed.
    static TweenHandle Path(Node* node, std::span<const Vec2> waypoints, float duration,
                            PathType type = PathType::Linear);
    static TweenHandle Path(Node* node, std::initializer_list<Vec2> waypoints, float duration,
                            PathType type = PathType::Linear) {
        return Path(node, std::span<const Vec2>(waypoints.begin(), waypoints.size()), duration, type);
    }
    static TweenHandle LocalPath(Node* node, std::span<const Vec2> waypoints, float duration,
                                 PathType type = PathType::Linear);
    // Shakes out from the current value by `punch` and back, `vibrato` swings a
    // second; elasticity 0 only goes out, 1 swings as far the other way.
    static TweenHandle PunchScale(Node* node, Vec2 punch, float duration, int vibrato = 10,
                                  float elasticity = 1);
    static TweenHandle PunchPosition(Node* node, Vec2 punch, float duration, int vibrato = 10,
                                     float elasticity = 1);
    static TweenHandle PunchRotation(Node* node, float punch, float duration, int vibrato = 10,
                                     float elasticity = 1);

    // Any float, Vec2 or Color reached through a getter and a setter.
    template <typename G, typename S>
    static TweenHandle To(G getter, S setter, float to, float duration, const void* target = nullptr,
                          Scene* scene = nullptr) {
        TweenSystem* s = System(scene);
        if (!s) return {};
        return s->Value(
            1, [getter](float* out) { out[0] = static_cast<float>(getter()); },
            [setter](const float* in) { setter(in[0]); }, &to, duration, target);
    }
    template <typename G, typename S>
    static TweenHandle To(G getter, S setter, Vec2 to, float duration, const void* target = nullptr,
                          Scene* scene = nullptr) {
        TweenSystem* s = System(scene);
        if (!s) return {};
        const float v[2] = {to.x, to.y};
        return s->Value(
            2,
            [getter](float* out) {
                Vec2 p = getter();
                out[0] = p.x;
                out[1] = p.y;
            },
            [setter](const float* in) {
                setter(Vec2{in[0], in[1]});
            },
            v, duration, target);
    }
    template <typename G, typename S>
    static TweenHandle To(G getter, S setter, Color to, float duration, const void* target = nullptr,
                          Scene* scene = nullptr) {
        TweenSystem* s = System(scene);
        if (!s) return {};
        const float v[4] = {to.r, to.g, to.b, to.a};
        return s->Value(
            4,
            [getter](float* out) {
                Color c = getter();
                out[0] = c.r;
                out[1] = c.g;
                out[2] = c.b;
                out[3] = c.a;
            },
            [setter](const float* in) {
                setter(Color{in[0], in[1], in[2], in[3]});
            },
            v, duration, target);
    }
    // Alpha of an image, canvas group or sprite: Fade(img, [img] { return img->alpha(); },
    // [img](float a) { img->SetAlpha(a); }, 0, 0.3f).
    template <typename G, typename S>
    static TweenHandle Fade(const void* target, G getter, S setter, float to, float duration,
                            Scene* scene = nullptr) {
        return To(getter, setter, to, duration, target, scene);
    }
    // Fill amount of an image.
    template <typename G, typename S>
    static TweenHandle Fill(const void* target, G getter, S setter, float to, float duration,
                            Scene* scene = nullptr) {
        return To(getter, setter, to, duration, target, scene);
    }
    template <typename G, typename S>
    static TweenHandle Colour(const void* target, G getter, S setter, Color to, float duration,
                              Scene* scene = nullptr) {
        return To(getter, setter, to, duration, target, scene);
    }

    // Runs fn after `delay` seconds (game time unless SetUpdate says otherwise).
    static TweenHandle DelayedCall(float delay, TweenCallback fn, Scene* scene = nullptr);
    static TweenHandle Sequence(Scene* scene = nullptr);

    static int Kill(const void* target, bool complete = false, Scene* scene = nullptr);
    static int Kill(Node* node, bool complete = false);
    static void KillAll(bool complete = false, Scene* scene = nullptr);
    static bool IsTweening(const void* target, Scene* scene = nullptr);

    // The system of scene, or of Scene::Current() (nullptr when there is none).
    static TweenSystem* System(Scene* scene = nullptr);
};

}  // namespace ll
