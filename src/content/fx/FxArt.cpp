// Building blocks of the effect templates.
#include "content/fx/FxArt.h"

#include "content/Sorting.h"

#include <cmath>
#include <vector>

using namespace engine;

namespace content::fx_art {

GameObject* Child(const char* name, Transform* parent, Vector2 at) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(Vector3(at, 0.0f));
    return go;
}

ShapeRenderer* Shape(GameObject* go, int order) {
    auto* r = go->AddComponent<ShapeRenderer>();
    r->sortingLayer = sorting::Effects;
    r->sortingOrder = order;
    return r;
}

// Copies the look into a new particle system that fires a single burst at burstAt.
ParticleSystem* Burst(GameObject* go, const ParticleLook& look) {
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->sortingLayer = sorting::Effects;
    ps->sortingOrder = look.order;
    ps->startColor = look.a;
    ps->startColor2 = look.b;
    ps->startLifetime = look.life;
    ps->startSpeed = look.speed;
    ps->startSize = look.size;
    ps->shape = look.shape;
    ps->bursts = {{look.burstAt, look.burst}};
    // Lasts just past the burst: a burst at 0 gives 0.05 s, one at 0.2 gives 0.25 s.
    ps->duration = look.burstAt + 0.05f;
    // The cap equals the burst size, so the whole burst fits.
    ps->maxParticles = look.burst;
    return ps;
}

namespace {
// Walks once round the circle from the top, alternating outer and inner radius. Five points give
// ten corners, 36 degrees apart, with the even ones as tips.
void AddSpikes(ShapeMesh& mesh, float outer, float inner, int points, Color color) {
    std::vector<Vector2> ring;
    for (int i = 0; i < points * 2; ++i) {
        const float a = math::Pi * 0.5f + math::Pi * static_cast<float>(i) / static_cast<float>(points);
        const float r = i % 2 == 0 ? outer : inner;
        ring.emplace_back(engine::fmath::Cos(a) * r, engine::fmath::Sin(a) * r);
    }
    mesh.AddPolygon(ring, color);
}
} // namespace

void AddStar(ShapeMesh& mesh, float radius, Color color, float inner) {
    // The outline is a larger star laid down before the coloured one. For radius 1 and inner 0.45
    // its radii are 1.25 and 0.5825, against 1 and 0.45.
    AddSpikes(mesh, radius * 1.25f, radius * 1.25f * inner + 0.02f, 5, palette::Outline);
    AddSpikes(mesh, radius, radius * inner, 5, color);
    mesh.AddCircle({-0.2f * radius, 0.2f * radius}, 0.16f * radius, Color::White().WithAlpha(0.8f));
}

// Here inner is a length, while AddStar takes it as a fraction of the radius.
void AddImpactStar(ShapeMesh& mesh, float radius, float inner, int points, Color color) {
    AddSpikes(mesh, radius, inner, points, color);
}

} // namespace content::fx_art
