// One offscreen software frame at 1920x1080 with 500 shapes and 50 world text labels.
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/util/Random.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace engine;

namespace {
// Builds a repeatable scene of shapes and labels on an offscreen render system and times DrawNow
// on it. The constructor does all the setup and runs one engine tick, so the timed loops contain
// no scene building. One benchmark redraws unchanged labels; the other rewrites them through the
// kept pointers before each draw.
struct Scene {
    Engine engine;
    RenderSystem* render = nullptr;
    std::vector<TextRenderer*> labels;

    Scene() {
        Input::SetScreenSize({1920, 1080});
        render = &engine.AddSystem<RenderSystem>(RenderSystem::Backend::Offscreen);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({15, 8, -10});
        cam->AddComponent<Camera>()->orthographicSize = 9.0f;
        // The fixed seed gives each new Scene the same random sequence, so repetitions draw
        // comparable content.
        Random rng(7);
        // Character-sized parts spread over the battle view: bodies, heads, limbs, shields.
        for (int i = 0; i < 500; ++i) {
            GameObject* go = GameObject::Create("Part");
            // The ranges match the camera's view: y is 8 plus or minus 9, and x is 15 plus or
            // minus 9 * 1920 / 1080 = 16.
            go->transform()->SetPosition({rng.NextRange(-1.0f, 31.0f), rng.NextRange(-1.0f, 17.0f), 0});
            go->transform()->SetRotation(math::RotationZ(rng.NextRange(0.0f, 360.0f)));
            auto* r = go->AddComponent<ShapeRenderer>();
            const Color c(rng.NextRange(0.2f, 1.0f), rng.NextRange(0.2f, 1.0f), rng.NextRange(0.2f, 1.0f),
                          1.0f);
            // 500 parts over four cases make 125 of each shape.
            switch (i % 4) {
            case 0:
                r->mesh().AddRoundedRect({0, 0}, {0.8f, 1.1f}, 0.2f, c);
                break;
            case 1:
                r->mesh().AddCircle({0, 0}, 0.35f, c);
                break;
            case 2:
                r->mesh().AddLine({0, 0}, {0.9f, 0.2f}, 0.15f, c, true);
                break;
            default: {
                const Vector2 pts[] = {
                    {-0.4f, -0.5f}, {0.4f, -0.5f}, {0.5f, 0.2f}, {0.0f, 0.6f}, {-0.5f, 0.2f}};
                r->mesh().AddPolygon(pts, c);
            }
            }
            // Orders 0 to 6 cycle independently of the four shapes, so each order holds a mix of
            // them. The labels' 20 lies above this range.
            r->sortingOrder = i % 7;
        }
        for (int i = 0; i < 50; ++i) {
            GameObject* go = GameObject::Create("Label");
            go->transform()->SetPosition({rng.NextRange(0.0f, 30.0f), rng.NextRange(0.0f, 16.0f), 0});
            auto* t = go->AddComponent<TextRenderer>();
            // Gives "+10" to "+59", so no two labels share a text.
            t->text = Log::Format("+{0}", 10 + i);
            t->fontSize = 0.6f;
            t->sortingOrder = 20;
            labels.push_back(t);
        }
        engine.Tick(1.0f / 60.0f);
    }
};
} // namespace

static void BM_OffscreenFrame500Shapes50Labels(benchmark::State& state) {
    Scene scene;
    scene.render->DrawNow(); // warm the text cache, as a running game has it
    for (auto _ : state)
        scene.render->DrawNow();
    // Read after the loop, so it describes the last frame drawn, not a sum.
    state.counters["drawCalls"] = scene.render->lastDrawCalls();
}
BENCHMARK(BM_OffscreenFrame500Shapes50Labels)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same with every label changing its text each frame (counting damage numbers): no cache hits.
static void BM_OffscreenFrameChangingLabels(benchmark::State& state) {
    Scene scene;
    // Counts on across frames: the first writes 1 to 50, the second 51 to 100, so no number comes
    // back. Formatting the texts is part of the measured time.
    int n = 0;
    for (auto _ : state) {
        for (TextRenderer* t : scene.labels)
            t->text = Log::Format("{0}", ++n);
        scene.render->DrawNow();
    }
}
BENCHMARK(BM_OffscreenFrameChangingLabels)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
