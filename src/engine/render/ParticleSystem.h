// Particle effects (hit sparks, dust, explosions, confetti): emission by rate and bursts, lifetime,
// speed within a direction cone, gravity, colour and size over life, simulated on game time.
#pragma once

#include "engine/render/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeMesh.h"
#include "engine/util/Random.h"

#include <optional>
#include <span>
#include <vector>

namespace engine {

enum class ParticleShape { Circle, Square, Spark };
enum class SimulationSpace { Local, World };
enum class StopAction { None, Disable, Destroy };

struct ParticleBurst {
    float time = 0.0f; // seconds into each cycle
    int count = 10;
};

class ParticleSystem : public Renderer {
  public:
    ParticleSystem();

    // Ranges are (min, max), both ends possible.
    float duration = 1.0f;
    bool loop = false;
    // Plays when enabled (templates play on Instantiate); the first frame starts it, so fields set right
    // after AddComponent still count.
    bool playOnAwake = true;
    Vector2 startLifetime{0.5f, 1.0f};
    Vector2 startSpeed{2.0f, 4.0f};      // world units per second
    Vector2 startSize{0.15f, 0.25f};     // world units
    Vector2 startRotation{0.0f, 0.0f};   // degrees
    Vector2 angularVelocity{0.0f, 0.0f}; // degrees per second
    Color startColor = Color::White();
    Color startColor2 = Color::White(); // each particle picks between the two
    float gravityModifier = 0.0f;       // times -9.81 along y
    float drag = 0.0f;                  // fraction of velocity lost per second
    SimulationSpace simulationSpace = SimulationSpace::World;
    int maxParticles = 500;
    StopAction stopAction = StopAction::None;

    bool emissionEnabled = true; // rate and bursts
    float rateOverTime = 0.0f;   // particles per second
    std::vector<ParticleBurst> bursts;

    float direction = 90.0f; // degrees in the emitter's frame (90 = up)
    float spread = 360.0f;   // full cone angle around the direction
    float emitRadius = 0.0f; // particles start inside this disc

    Color colorOverLifeStart = Color::White();               // multiplies the start colour, from birth ...
    Color colorOverLifeEnd = Color::White().WithAlpha(0.0f); // ... to death
    Vector2 sizeOverLife{1.0f, 0.0f};                        // size multiplier at birth and at death
    ParticleShape shape = ParticleShape::Circle;
    float sparkStretch = 0.04f; // spark length = size + speed * stretch

    void Play(bool withChildren = true);
    // Stops emitting; live particles fade out unless cleared.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    void Emit(int count);

    bool isPlaying() const { return _playing || (_autoPlayPending && playOnAwake); }
    bool isEmitting() const { return _emitting; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    float time() const { return _time; }

    // Advances by dt seconds (the engine calls it every frame with the scaled frame time).
    void Simulate(float dt);

    void OnEnable() override;
    void LateUpdate() override;
    void Draw(Painter& painter, const Affine2D& worldToScreen) override;

    struct Particle {
        Vector2 position, velocity; // world or emitter-local, by simulationSpace
        float age, lifetime, size, rotation, spin;
        Color color;
    };
    const std::vector<Particle>& particles() const { return _particles; }

  private:
    void EmitOne();
    void Finish();

    std::vector<Particle> _particles;
    std::vector<bool> _burstFired;
    float _time = 0.0f;
    float _emitDebt = 0.0f;
    // When nothing is drawn no particle is made; the system still plays as long as the longest
    // of them would have lived, so it finishes no sooner than a drawn one.
    float _age = 0.0f;
    float _unseenUntil = 0.0f;
    bool _playing = false;
    bool _emitting = false;
    bool _finishPending = false;
    bool _autoPlayPending = false;
    // Its own sequence, seeded when made but set up at the first particle: a generator's state is
    // large and slow to fill, and most systems (all of them where nothing is drawn) never emit.
    Random& Rng() { return _rng ? *_rng : _rng.emplace(_rngSeed); }
    std::uint32_t _rngSeed;
    std::optional<Random> _rng;
    std::vector<MeshVertex> _verts;
    std::vector<std::uint32_t> _idx;
};

} // namespace engine
