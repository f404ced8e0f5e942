/*
 * Emits, moves, ages and draws particles held in one packed list. Update feeds the frame time to
 * Simulate, which emits first (the steady rate, then bursts) and then steps the list, so a new
 * particle already moves in the frame of its birth. Draw only reads the particles and turns each
 * visible one into a sprite, a square or a disc. Positions and velocities are in world units or in
 * the node's own, as simulationSpace says, so switching it while particles live would give their
 * numbers another meaning.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Sprite.h"

namespace ll {

namespace {
constexpr float GRAVITY = 9.81f;
constexpr int CIRCLE_SEGMENTS = 10;

template <typename T>
T Evaluate(const std::vector<std::pair<float, T>>& keys, float t, T fallback) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            float span = keys[i].first - keys[i - 1].first;
            float f = span > 1e-6f ? (t - keys[i - 1].first) / span : 1.0f;
            if constexpr (std::is_same_v<T, Color>)
                return Color::Lerp(keys[i - 1].second, keys[i].second, f);
            else
                return Lerp(keys[i - 1].second, keys[i].second, f);
        }
    }
    return keys.back().second;
}
}  // namespace

// A constant range draws no random number, so turning it into a real range shifts the numbers that
// later picks get in a seeded run.
float RangeF::Pick() const {
    return min == max ? min : Random::Range(min, max);
}

void ParticleSystem::OnRendererEnable() {
    if (playOnEnable) Play();
}

// A call while playing does nothing, so a restart needs Stop first. Particles still alive are
// kept.
void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    time_ = 0;
    emitCarry_ = 0;
    ReserveForSettings();
    burstCycles_.assign(bursts.size(), 0);
}

// With 10 per second and 1 second of life this asks for 10 + 2 = 12 places, plus count times
// cycles for each burst. It only reserves memory; EmitOne enforces maxParticles.
void ParticleSystem::ReserveForSettings() {
    // The steady rate's worth plus every burst, so emitting does not regrow the list.
    float most = std::ceil(rateOverTime * startLifetime.max) + 2;
    for (const Burst& b : bursts)
        most += static_cast<float>(b.count) * static_cast<float>(std::max(b.cycles, 1));
    particles_.reserve(
        static_cast<size_t>(std::clamp(most, 0.0f, static_cast<float>(std::max(maxParticles, 0)))));
    burstCycles_.reserve(bursts.size());
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

// Works while stopped too. Particles beyond maxParticles are dropped, not postponed.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    Vec2 offset{};
    float angle = shapeRotation;
    switch (shape) {
        case EmitShape::Point:
            break;
        case EmitShape::Cone: {
            angle += Random::Range(-0.5f * shapeAngle, 0.5f * shapeAngle);
            // The cone's base is a segment across the emission direction.
            offset = Vec2::Up().Rotated(shapeRotation) * Random::Range(-shapeRadius, shapeRadius);
            break;
        }
        case EmitShape::Circle: {
            angle = Random::Range(0.0f, 360.0f);
            // The square root spreads the points evenly over the disc: half of them land beyond
            // 0.707 of the radius, where half of the area lies. The same angle sets the velocity,
            // so particles fly outwards and shapeRotation has no effect here.
            offset = Vec2::Right().Rotated(angle) * (shapeRadius * std::sqrt(Random::Value()));
            break;
        }
    }
    Vec2 vel = Vec2::Right().Rotated(angle) * startSpeed.Pick();
    // World particles take the node's transform only at birth and stay behind when it moves; local
    // ones go through it at each draw and follow.
    if (simulationSpace == Space::World) {
        p.pos = node().TransformPoint(offset);
        vel = node().TransformDirection(vel);
    } else {
        p.pos = offset;
    }
    p.vel = vel;
    // The floor keeps age / lifetime in Draw from dividing by zero.
    p.lifetime = std::max(startLifetime.Pick(), 1e-3f);
    p.size = startSize.Pick();
    p.rotation = startRotation.Pick();
    p.angularVelocity = angularVelocity.Pick();
    p.color = randomStartColor ? Color::Lerp(startColor, startColorMax, Random::Value()) : startColor;
    particles_.push_back(p);
}

void ParticleSystem::Update() {
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (playing_) {
        time_ += dt;
        // The fraction is carried over, so low rates still emit. At 10 per second and steps of
        // 0.016 s, each step adds 0.16; the seventh reaches 1.12, emits one particle and keeps
        // 0.12.
        emitCarry_ += rateOverTime * dt;
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
        // Bursts may be set after Play (a system plays as soon as it is enabled).
        burstCycles_.resize(bursts.size(), 0);
        for (size_t i = 0; i < bursts.size(); ++i) {
            const Burst& b = bursts[i];
            // A long step catches up on all cycles that came due. Time 0.2, interval 0.1 and three
            // cycles fire at 0.2, 0.3 and 0.4.
            while (burstCycles_[i] < b.cycles &&
                   time_ >= b.time + static_cast<double>(burstCycles_[i]) * b.interval) {
                Emit(b.count);
                ++burstCycles_[i];
            }
        }
        if (time_ >= duration) {
            if (looping) {
                // The overshoot counts towards the next loop: with duration 1, time 1.03 becomes
                // 0.03. Loops skipped whole by a very long step emit no bursts of their own.
                time_ = std::fmod(time_, static_cast<double>(std::max(duration, 1e-3f)));
                burstCycles_.assign(bursts.size(), 0);
            } else {
                playing_ = false;
            }
        }
    }
    Vec2 gravity{0, -GRAVITY * gravityModifier};
    // Converted to the node's units, so that particles still fall down the world when the node is
    // turned or scaled.
    if (simulationSpace == Space::Local) gravity = node().localToWorld().Inverse().ApplyDir(gravity);
    // Drag 2 over a 0.1 s step keeps 0.8 of the speed; the floor stops a long step from reversing
    // the motion.
    float keep = std::max(0.0f, 1.0f - drag * dt);
    const bool triggers = onTrigger && !triggerColliders.empty();
    bool hitAny = false;
    int inside = 0, outside = 0, enter = 0, exit = 0;
    // Survivors are copied down over the dead ones, which keeps their order and needs no second
    // list; w never passes i.
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            if (triggers && p.inside) ++exit;
            continue;
        }
        p.vel = (p.vel + gravity * dt) * keep;
        if (collision && MoveColliding(p, dt))
            hitAny = true;
        else
            p.pos += p.vel * dt;
        p.rotation += p.angularVelocity * dt;
        if (triggers) {
            bool now = InsideTrigger(p);
            if (now) {
                ++inside;
                if (!p.inside) ++enter;
            } else {
                ++outside;
                if (p.inside) ++exit;
            }
            p.inside = now;
        }
        particles_[w++] = p;
    }
    particles_.resize(w);
    // The callbacks wait until the list is compact, so one that calls Emit or Clear does not upset
    // the loop.
    if (hitAny && onCollision) onCollision();
    if (triggers && (inside > 0 || enter > 0 || exit > 0)) onTrigger(inside, outside, enter, exit);
}

bool ParticleSystem::MoveColliding(Particle& p, float dt) {
    auto* world = GetNode() ? scene().GetSystem<PhysicsWorld>() : nullptr;
    // Returning false makes Simulate apply the plain move, so local-space particles pass through
    // everything.
    if (!world || simulationSpace != Space::World) return false;
    Vec2 step = p.vel * dt;
    float len = step.Length();
    if (len <= 1e-6f) return false;
    RaycastHit2D hit = Physics2D::Raycast(p.pos, step / len, len, collisionMask, false);
    if (!hit.collider) return false;
    lastCollisionPoint = hit.point;
    Vec2 n = hit.normal;
    // The rest of the step is dropped. The small gap puts the start of the next cast clear of the
    // surface just hit.
    p.pos = hit.point + n * 0.01f;
    // Velocity (3, -4) on a floor with normal (0, 1) reflects to (3, 4), and bounce 0.5 leaves
    // (1.5, 2).
    p.vel = (p.vel - n * (2 * Vec2::Dot(p.vel, n))) * bounce;
    // The loss is a share of the life that is left: age 0.2 of 1 with a loss of 0.5 becomes 0.6.
    // With a loss of 1 the particle stays until the age test of the next step.
    p.age += (p.lifetime - p.age) * Clamp01(lifetimeLoss);
    return true;
}

bool ParticleSystem::InsideTrigger(const Particle& p) const {
    Vec2 at = simulationSpace == Space::World ? p.pos : node().TransformPoint(p.pos);
    // The radius comes from the size at birth; sizeOverLifetime affects drawing only. The list
    // holds plain pointers, so a collider must be taken out of it before it is destroyed.
    for (const Collider2D* c : triggerColliders)
        if (c && c->IsActiveAndEnabled() && c->OverlapCircle(at, p.size * triggerRadiusScale)) return true;
    return false;
}

void ParticleSystem::Draw(DrawContext& ctx) {
    Renderer& r = ctx.renderer;
    if (additive) r.SetBlendMode(BlendMode::Add);
    Affine2 toScreen = ctx.worldToScreen;
    if (simulationSpace == Space::Local) toScreen = toScreen * node().localToWorld();
    // One sample at the node lights the whole system, however far its particles have spread.
    Color light = unlit ? Color::White() : ctx.LightAt(node().position());
    // The lookup runs only when the name changes. While sprite_ is null the particles are drawn as
    // discs.
    if (look == Look::Sprite && spriteLoaded_ != spriteName) {
        spriteLoaded_ = spriteName;
        sprite_ = SpriteLibrary::Default().Get(spriteName);
    }
    static const std::array<Vec2, CIRCLE_SEGMENTS> UNIT_CIRCLE = [] {
        std::array<Vec2, CIRCLE_SEGMENTS> a{};
        for (int i = 0; i < CIRCLE_SEGMENTS; ++i)
            a[i] = {std::cos(2 * PI * i / CIRCLE_SEGMENTS), std::sin(2 * PI * i / CIRCLE_SEGMENTS)};
        return a;
    }();
    for (const Particle& p : particles_) {
        float t = p.age / p.lifetime;
        float size = p.size * Evaluate(sizeOverLifetime, t, 1.0f);
        Color c = p.color * Evaluate(colorOverLifetime, t, Color::White()) * light;
        if (size <= 0 || c.a <= 0) continue;
        if (look == Look::Sprite && sprite_) {
            r.DrawSprite(*sprite_, toScreen * Affine2::TRS(p.pos, p.rotation, {size, size}), c);
            continue;
        }
        Color8 col = ToColor8(c);
        Vec2 center = toScreen.Apply(p.pos);
        // Radius in pixels along each screen axis (a local-space system may be scaled).
        Vec2 ax = toScreen.ApplyDir(Vec2{0.5f * size, 0}.Rotated(p.rotation));
        Vec2 ay = toScreen.ApplyDir(Vec2{0, 0.5f * size}.Rotated(p.rotation));
        if (look == Look::Square) {
            Renderer::GeometrySpan s = r.Allocate(4, 6, nullptr);
            Vec2 q[4] = {center - ax - ay, center + ax - ay, center + ax + ay, center - ax + ay};
            for (int i = 0; i < 4; ++i) s.vertices[i] = {{q[i].x, q[i].y}, col, {0, 0}};
            const int idx[6] = {0, 1, 2, 0, 2, 3};
            for (int i = 0; i < 6; ++i) s.indices[i] = idx[i] + s.baseVertex;
            continue;
        }
        if (r.rasterCacheEnabled()) {
            // A round particle is the cached disc: one quad instead of a fan.
            r.DrawSprite(UnitDiscSprite(), toScreen * Affine2::TRS(p.pos, p.rotation, {size, size}), c);
            continue;
        }
        // The fan has the centre plus 10 rim points, so 11 vertices and 30 indices. The modulo
        // closes it: the last triangle joins rim point 9 to rim point 0.
        Renderer::GeometrySpan s = r.Allocate(CIRCLE_SEGMENTS + 1, CIRCLE_SEGMENTS * 3, nullptr);
        s.vertices[0] = {{center.x, center.y}, col, {0, 0}};
        for (int i = 0; i < CIRCLE_SEGMENTS; ++i) {
            Vec2 q = center + ax * UNIT_CIRCLE[i].x + ay * UNIT_CIRCLE[i].y;
            s.vertices[i + 1] = {{q.x, q.y}, col, {0, 0}};
            s.indices[i * 3] = s.baseVertex;
            s.indices[i * 3 + 1] = s.baseVertex + 1 + i;
            s.indices[i * 3 + 2] = s.baseVertex + 1 + (i + 1) % CIRCLE_SEGMENTS;
        }
    }
}

}  // namespace ll
