#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Renderable.h"

namespace ll {

struct Sprite;
class Collider2D;

// A value picked uniformly between min and max for each particle.
struct RangeF {
    float min = 0, max = 0;
    RangeF() = default;
    RangeF(float v) : min(v), max(v) {}  // NOLINT: a constant reads naturally
    RangeF(float lo, float hi) : min(lo), max(hi) {}
    float Pick() const;
};

// Particles for blood, sparks, smoke, fire, vomit and heal icons. Simulated in
// Update with the frame's game time (or real time), drawn as one renderer.
// Random values come from ll::Random, so a seeded run repeats.
class ParticleSystem : public Renderable {
  public:
    enum class Space { Local, World };
    enum class EmitShape { Point, Cone, Circle };
    enum class Look { Circle, Square, Sprite };
    struct Burst {
        float time = 0;
        int count = 10;
        int cycles = 1;
        float interval = 0.1f;
    };

    // Main.
    float duration = 1;
    bool looping = true;
    bool playOnEnable = true;
    bool useUnscaledTime = false;
    int maxParticles = 1000;
    Space simulationSpace = Space::World;
    RangeF startLifetime{1};
    RangeF startSpeed{2};
    RangeF startSize{0.1f};
    RangeF startRotation{0};    // degrees
    RangeF angularVelocity{0};  // degrees per second
    Color startColor{1, 1, 1, 1};
    Color startColorMax{1, 1, 1, 1};  // colours are picked between the two
    bool randomStartColor = false;
    float gravityModifier = 0;  // times 9.81 units/s^2 downwards
    float drag = 0;             // share of speed lost per second

    // Emission.
    float rateOverTime = 10;
    std::vector<Burst> bursts;

    // Shape: the emitter points along its node's +x turned by `shapeRotation`.
    EmitShape shape = EmitShape::Cone;
    float shapeAngle = 25;  // cone: full spread in degrees
    float shapeRadius = 0.1f;
    float shapeRotation = 90;  // degrees; 90 emits upwards

    // Over lifetime: keys (t in 0..1, value); empty means constant.
    std::vector<std::pair<float, Color>> colorOverLifetime;
    std::vector<std::pair<float, float>> sizeOverLifetime;

    // Collision with the world: each particle's move is cast against the
    // solid colliders of these layers. A hit puts it on the surface, keeps
    // `bounce` of its speed (reflected) and costs it `lifetimeLoss` of its
    // life; onCollision runs once in a frame in which any particle hit.
    bool collision = false;
    uint32_t collisionMask = 0xFFFFFFFFu;
    float bounce = 0;
    float lifetimeLoss = 0;
    std::function<void()> onCollision;
    Vec2 lastCollisionPoint{};  // where the latest hit was, in world units

    // Trigger contacts: particles (each a circle of its size times
    // `triggerRadiusScale`; 0.5 for round looks, less for a sprite drawn
    // smaller than its size) against these colliders. onTrigger gets the counts (inside, outside, enter,
    // exit) in every frame in which a particle is inside, entered or left; a particle that dies inside counts
    // as leaving.
    std::vector<Collider2D*> triggerColliders;
    float triggerRadiusScale = 0.5f;
    std::function<void(int, int, int, int)> onTrigger;

    // Look.
    Look look = Look::Circle;
    std::string spriteName;
    bool additive = false;

    void Play();
    // Stops emitting; with clear the live particles go too.
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    // Emitting or still showing particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Advances by dt seconds (Update does this each frame).
    void Simulate(float dt);

    struct Particle {
        Vec2 pos, vel;
        float age = 0, lifetime = 1;
        float size = 0.1f, rotation = 0, angularVelocity = 0;
        Color color;
        bool inside = false;  // inside a trigger collider at the last test
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void Update() override;
    void OnPooled() override { ReserveForSettings(); }
    bool HasContent() const override { return !particles_.empty(); }
    void Draw(DrawContext& ctx) override;

  protected:
    void OnRendererEnable() override;

  private:
    // Room for as many particles as the settings keep alive at once.
    void ReserveForSettings();
    void EmitOne();
    // Moves p by its velocity, stopping it at the first solid in the way.
    bool MoveColliding(Particle& p, float dt);
    bool InsideTrigger(const Particle& p) const;
    std::vector<Particle> particles_;
    bool playing_ = false;
    double time_ = 0;  // a non-looping system may play for hours
    float emitCarry_ = 0;
    std::vector<int> burstCycles_;
    const Sprite* sprite_ = nullptr;
    std::string spriteLoaded_;
};

}  // namespace ll
