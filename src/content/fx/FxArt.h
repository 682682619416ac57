// Shared building blocks of the effect templates: palette, renderers and particle presets.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShapeRenderer.h"

namespace content::fx_art {

namespace palette {
inline const engine::Color Flash = engine::Color::RGB8(255, 250, 228);
inline const engine::Color Fire = engine::Color::RGB8(255, 138, 31); // #FF8A1F
inline const engine::Color FireHot = engine::Color::RGB8(255, 226, 122);
inline const engine::Color FireDeep = engine::Color::RGB8(201, 52, 24);
inline const engine::Color Smoke = engine::Color::RGB8(58, 56, 64);
inline const engine::Color SmokeLight = engine::Color::RGB8(104, 98, 108);
inline const engine::Color Frost = engine::Color::RGB8(159, 227, 255); // #9FE3FF
inline const engine::Color Ice = engine::Color::RGB8(214, 246, 255);
inline const engine::Color IceDeep = engine::Color::RGB8(94, 186, 235);
inline const engine::Color Dust = engine::Color::RGB8(185, 165, 138);
inline const engine::Color DustDark = engine::Color::RGB8(124, 106, 86);
inline const engine::Color Dirt = engine::Color::RGB8(139, 90, 43); // #8B5A2B
inline const engine::Color Stone = engine::Color::RGB8(140, 143, 150);
inline const engine::Color Coin = engine::Color::RGB8(242, 194, 48); // #F2C230
inline const engine::Color CoinDark = engine::Color::RGB8(176, 124, 18);
inline const engine::Color Star = engine::Color::RGB8(255, 226, 122); // #FFE27A
inline const engine::Color Outline = engine::Color(0.04f, 0.05f, 0.09f, 0.9f);
} // namespace palette

engine::GameObject* Child(const char* name, engine::Transform* parent,
                          engine::Vector2 at = engine::Vector2(0.0f));
engine::ShapeRenderer* Shape(engine::GameObject* go, int order);

struct ParticleLook {
    engine::Color a = engine::Color::White();
    engine::Color b = engine::Color::White();
    engine::Vector2 life{0.3f, 0.6f};
    engine::Vector2 speed{2.0f, 4.0f};
    engine::Vector2 size{0.1f, 0.2f};
    int burst = 12;
    float burstAt = 0.0f;
    engine::ParticleShape shape = engine::ParticleShape::Circle;
    int order = 0;
};
// A one-burst world-space particle system that plays when the effect is created.
engine::ParticleSystem* Burst(engine::GameObject* go, const ParticleLook& look);

// A five-pointed star around the origin.
void AddStar(engine::ShapeMesh& mesh, float radius, engine::Color color, float inner = 0.45f);
// A jagged burst outline (impact star) with `points` spikes.
void AddImpactStar(engine::ShapeMesh& mesh, float radius, float inner, int points, engine::Color color);

} // namespace content::fx_art
