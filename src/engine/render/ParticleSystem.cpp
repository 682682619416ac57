// Particle simulation and drawing.
#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kGravity = -9.81f;
constexpr int kCircleSegments = 10;
} // namespace

// Multiplying by a large odd number spreads neighbouring instance ids over the 32-bit range, so
// systems made one after another get different sequences under the same global seed.
ParticleSystem::ParticleSystem()
    : _rngSeed(static_cast<std::uint32_t>(GetInstanceID() * 2654435761ull) ^ Random::Seed()) {}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // Only notes the wish to play; the next Simulate starts it. Enabling the system again asks
    // again.
    _autoPlayPending = playOnAwake;
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime()); }

void ParticleSystem::Play(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>())
            ps->Play(false);
        return;
    }
    _autoPlayPending = false;
    // A system that is still emitting is not restarted. One that has finished emitting but still
    // has particles in the air starts a new cycle, and those particles live on.
    if (_playing && _emitting) return;
    _playing = true;
    _emitting = true;
    // Arms the stop action for this run; Finish disarms it, so it happens once per run.
    _finishPending = true;
    _time = 0.0f;
    _emitDebt = 0.0f;
    _burstFired.assign(bursts.size(), false);
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    if (withChildren) {
        for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
            ps->Stop(false, clear);
        return;
    }
    // Also cancels a start still waiting from OnEnable. _finishPending is left alone, so Simulate
    // still ages the remaining particles and then runs the stop action.
    _autoPlayPending = false;
    _emitting = false;
    _playing = false;
    if (clear) _particles.clear();
}

void ParticleSystem::Clear(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
            ps->Clear(false);
        return;
    }
    _particles.clear();
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    if (const Engine* e = Engine::TryCurrent(); e && !e->presentationShown()) {
        // Moves the end of the unseen effect to the longest possible lifetime from now: at _age 3
        // with lifetimes 0.5 to 1 it becomes 4. The 0.01 floor matches the one in EmitOne.
        _unseenUntil = std::max(_unseenUntil, _age + std::max({0.01f, startLifetime.x, startLifetime.y}));
        return;
    }
    // Particles beyond maxParticles are dropped, not held back for later.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    Random& rng = Rng();
    Transform* t = transform();
    // In world space the emitter's position, roll and scale are built into the particle at birth,
    // so it does not follow the emitter afterwards. In local space they are left out, because Draw
    // applies the whole matrix and they would count twice.
    const bool world = simulationSpace == SimulationSpace::World;
    const float roll = world ? math::AngleZ(t->rotation()) : 0.0f;
    const float scale = world ? std::fabs(t->lossyScale().x) : 1.0f;
    // spread is the full cone, half to each side: direction 90 with spread 40 gives angles from 70
    // to 110 degrees.
    const float angle = (direction + roll + rng.NextRange(-0.5f, 0.5f) * spread) * math::Deg2Rad;
    const Vector2 dir(engine::fmath::Cos(angle), engine::fmath::Sin(angle));
    Vector2 offset(0.0f);
    if (emitRadius > 0.0f) {
        const float a = rng.NextRange(0.0f, 2.0f * math::Pi);
        // The square root spreads starting points evenly over the disc. A draw of 0.25 gives half
        // the radius, and that inner disc holds a quarter of the area; without the root they would
        // crowd the centre.
        offset = Vector2(engine::fmath::Cos(a), engine::fmath::Sin(a)) *
                 (emitRadius * std::sqrt(rng.NextRange(0.0f, 1.0f)) * scale);
    }
    Particle p;
    p.position = (world ? Vector2(t->position()) : Vector2(0.0f)) + offset;
    p.velocity = dir * (rng.NextRange(startSpeed.x, startSpeed.y) * scale);
    p.age = 0.0f;
    // The floor keeps the lifetime above zero, since Draw divides by it.
    p.lifetime = std::max(0.01f, rng.NextRange(startLifetime.x, startLifetime.y));
    p.size = rng.NextRange(startSize.x, startSize.y) * scale;
    p.rotation = rng.NextRange(startRotation.x, startRotation.y);
    p.spin = rng.NextRange(angularVelocity.x, angularVelocity.y);
    // One draw mixes all channels together, so the colour lies on the line between the two start
    // colours.
    p.color = Color::Lerp(startColor, startColor2, rng.NextRange(0.0f, 1.0f));
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    // Handled before the dt test, so a system enabled while time stands still starts anyway.
    // playOnAwake is read again because it may have been turned off since.
    if (_autoPlayPending) {
        _autoPlayPending = false;
        if (playOnAwake) Play(false);
    }
    if (!(dt > 0.0f)) return;
    // This clock also runs while the system is idle; _unseenUntil is measured against it.
    _age += dt;
    // Idle (stopped or never played, nothing in the air, nothing left to finish): nothing to move.
    if (!_playing && _particles.empty() && !_finishPending) return;
    // The burst list may be edited while playing; added entries count as not yet fired.
    if (_burstFired.size() != bursts.size()) _burstFired.resize(bursts.size(), false);
    // With nothing in the air (always so where nothing is drawn) the scale's walk up the parents is
    // spared.
    if (!_particles.empty()) {
        const float scale =
            simulationSpace == SimulationSpace::World ? std::fabs(transform()->lossyScale().x) : 1.0f;
        // Gravity grows with the emitter's scale, as the start speed and size do, so a scaled
        // effect keeps its shape.
        const float g = kGravity * gravityModifier * scale;
        // Share of the velocity kept this step: drag 2 over 0.1 s keeps 0.8. The clamp stops
        // strong drag or a long step from reversing the motion.
        const float keep = std::max(0.0f, 1.0f - drag * dt);
        for (std::size_t i = 0; i < _particles.size();) {
            Particle& p = _particles[i];
            p.age += dt;
            if (p.age >= p.lifetime) {
                // The last particle fills the gap, which is cheap but does not keep the order. i
                // stays put so the moved particle is updated in this step too.
                p = _particles.back();
                _particles.pop_back();
                continue;
            }
            p.velocity.y += g * dt;
            p.velocity *= keep;
            p.position += p.velocity * dt;
            p.rotation += p.spin * dt;
            ++i;
        }
    }

    // Emission follows the movement, so new particles are first drawn at their starting point with
    // age 0.
    if (_playing && _emitting) {
        _time += dt;
        if (emissionEnabled) {
            for (std::size_t i = 0; i < bursts.size() && i < _burstFired.size(); ++i) {
                // Each burst fires once per cycle, on the first step that reaches its time. One
                // set later than duration does not fire.
                if (!_burstFired[i] && bursts[i].time <= _time && bursts[i].time <= duration) {
                    _burstFired[i] = true;
                    Emit(bursts[i].count);
                }
            }
            if (rateOverTime > 0.0f) {
                // Fractions of a particle carry over between steps: at 10 per second and 0.016 s
                // each step adds 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
                _emitDebt += rateOverTime * dt;
                const int n = static_cast<int>(_emitDebt);
                _emitDebt -= static_cast<float>(n);
                Emit(n);
            }
        }
        if (_time >= duration) {
            if (loop && duration > 0.0f) {
                // The overshoot goes into the next cycle: with duration 1, a time of 1.02 becomes
                // 0.02, and all bursts are armed again. A duration of zero does not loop, which
                // also keeps fmod from dividing by zero.
                _time = std::fmod(_time, duration);
                _burstFired.assign(bursts.size(), false);
            } else {
                _emitting = false;
            }
        }
    }
    // The run ends only when emission is over, the last particle is gone and the unseen ones would
    // have died too.
    if (!_emitting && _particles.empty() && _age >= _unseenUntil) {
        _playing = false;
        if (_finishPending) Finish();
    }
}

void ParticleSystem::Finish() {
    _finishPending = false;
    switch (stopAction) {
    case StopAction::Destroy:
        Destroy(gameObject());
        break;
    case StopAction::Disable:
        gameObject()->SetActive(false);
        break;
    case StopAction::None:
        break;
    }
}

void ParticleSystem::Draw(Painter& painter, const Affine2D& worldToScreen) {
    if (_particles.empty()) return;
    // Local particles are stored relative to the emitter, so they pass through its current matrix
    // and move along with it.
    const Affine2D toScreen = simulationSpace == SimulationSpace::World
                                  ? worldToScreen
                                  : worldToScreen * Affine2D::FromMatrix(transform()->localToWorldMatrix());
    _verts.clear();
    _idx.clear();
    for (const Particle& p : _particles) {
        // Share of life used up, from 0 at birth; it stays below 1 because Simulate removes a
        // particle once its age reaches its lifetime.
        const float t = p.age / p.lifetime;
        const Color c = p.color * Color::Lerp(colorOverLifeStart, colorOverLifeEnd, t);
        if (c.a <= 0.0f) continue;
        const float size = p.size * math::LerpUnclamped(sizeOverLife.x, sizeOverLife.y, t);
        if (size <= 0.0f) continue;
        const auto base = static_cast<std::uint32_t>(_verts.size());
        const float h = size * 0.5f;
        if (shape == ParticleShape::Circle) {
            // A fan of one centre and ten rim vertices. The modulo closes it: the last triangle
            // joins rim vertex base + 10 to base + 1.
            _verts.push_back({p.position, c});
            for (int k = 0; k < kCircleSegments; ++k) {
                const float a = 2.0f * math::Pi * static_cast<float>(k) / kCircleSegments;
                _verts.push_back({p.position + Vector2(engine::fmath::Cos(a), engine::fmath::Sin(a)) * h, c});
            }
            for (std::uint32_t k = 0; k < kCircleSegments; ++k)
                _idx.insert(_idx.end(), {base, base + 1 + k, base + 1 + (k + 1) % kCircleSegments});
            continue;
        }
        Vector2 ax, ay;
        if (shape == ParticleShape::Spark) {
            const float speed = glm::length(p.velocity);
            // A particle at rest has no direction, so it points along x instead of dividing by
            // zero.
            const Vector2 d = speed > 1e-6f ? p.velocity / speed : Vector2(1.0f, 0.0f);
            // With size 0.2, speed 5 and stretch 0.04 the spark is 0.4 long, and 0.35 of its size,
            // 0.07, wide.
            const float len = size + speed * sparkStretch;
            ax = d * (len * 0.5f);
            ay = Vector2(-d.y, d.x) * (h * 0.35f);
        } else {
            const float r = p.rotation * math::Deg2Rad;
            // Half a side along the rotated x axis; ay is the same vector turned by 90 degrees,
            // which keeps the shape square.
            ax = Vector2(engine::fmath::Cos(r), engine::fmath::Sin(r)) * h;
            ay = Vector2(-ax.y, ax.x);
        }
        _verts.push_back({p.position - ax - ay, c});
        _verts.push_back({p.position + ax - ay, c});
        _verts.push_back({p.position + ax + ay, c});
        _verts.push_back({p.position - ax + ay, c});
        _idx.insert(_idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // The whole system goes out in one call, so a single vertex outside the painter's coordinate
    // limit drops all of it for this frame.
    painter.DrawTriangles(_verts, _idx, toScreen);
}

} // namespace engine
