// The effects as drawn: every template on a small night field, written as PNG frames under the
// temp folder ("bowkeep-fx") for a person to look at; the frames must show the effects' colours.
#include "FxFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShapeRenderer.h"

#include <filesystem>

namespace fx_test {

class FxLookTest : public FxTest {
  protected:
    // The base constructor has already built the engine, so the render system can be added in the
    // initialiser list and kept as a reference.
    FxLookTest() : render(engine.AddSystem<RenderSystem>(RenderSystem::Backend::Offscreen)) {
        GameObject* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(Vector3(7.6f, 3.2f, -10.0f));
        camera = cam->AddComponent<Camera>();
        // Half the view height: with the camera at y = 3.2 the frame covers y from -0.6 to 7.0,
        // and at 1920 by 1080 x from about 0.8 to 14.4. The effects below are placed inside that
        // area.
        camera->orthographicSize = 3.8f;
        camera->backgroundColor = Color::Hex("#2B3A6B");
        auto* ground = GameObject::Create("Ground")->AddComponent<ShapeRenderer>();
        ground->mesh().AddGradientRect({8.0f, -1.0f}, {30.0f, 2.0f}, Color::Hex("#172219"),
                                       Color::Hex("#22332A"));
        folder = std::filesystem::temp_directory_path() / "bowkeep-fx";
        std::filesystem::create_directories(folder);
    }
    // Draws first, so the saved picture shows the state after the last step and ReadPixel calls
    // that follow read the same frame.
    void Shot(const std::string& name) {
        render.DrawNow();
        EXPECT_TRUE(render.SaveScreenshot((folder / (name + ".png")).string()));
    }
    // Pixels of the frame that are not the sky or the ground.
    int Lit(Vector2 from, Vector2 to) const {
        // Samples one pixel in 8 each way, so a whole 1920 by 1080 frame gives 240 * 135 = 32400
        // samples, and the result counts samples rather than pixels.
        int lit = 0;
        for (float x = from.x; x < to.x; x += 8.0f)
            for (float y = from.y; y < to.y; y += 8.0f) {
                const Color32 p = render.ReadPixel(Vector2(x, y));
                // Blue is left out of the test. The sky (43, 58, 107) and both ground colours stay
                // well below 150 in red and green, so neither counts as lit.
                if (p.r > 150 || p.g > 150) ++lit;
            }
        return lit;
    }

    RenderSystem& render;
    Camera* camera = nullptr;
    std::filesystem::path folder;
};

TEST_F(FxLookTest, EveryEffectShowsOnTheField) {
    fx->CreateTextFx("24", Vector3(2.0f, 4.4f, 0), FxLabelColorType::White, false, 5);
    fx->CreateCriticalLabel(Vector3(2.4f, 5.6f, 0), FxLabelColorType::Blue, true, 7);
    fx->CreateCoinFx("12", Vector3(4.0f, 4.6f, 0), 7);
    fx->CreateTextFx("-8", Vector3(4.0f, 2.6f, 0), FxLabelColorType::Red, false, 6);
    fx->CreateAttackSlashFx(Vector3(2.0f, 1.5f, 0));
    fx->CreateAttackSparksFx(Vector3(4.0f, 1.2f, 0));
    fx->CreateHitGroundFx(Vector3(6.5f, 0.0f, 0));
    fx->PlayDynamiteFx(Vector3(9.5f, 0.0f, 0), 1.0f);
    fx->PlayFreeze(Vector3(13.5f, 0.0f, 0), 1.0f);
    GameObject* head = GameObject::Create("Head");
    head->transform()->SetPosition(Vector3(6.5f, 5.2f, 0));
    head->AddComponent<ShapeRenderer>()->mesh().AddCircle({0, 0}, 0.25f, Color::Hex("#E8E2CF"));
    // The head is kept to the end of the test, so its stars are still in the last picture.
    fx->CreatePlayerStunFx(head->transform());
    GameObject* notice = GameObject::Create("ReloadNotices");
    notice->transform()->SetPosition(Vector3(12.0f, 5.6f, 0));
    // The notice appears at its container, so the container is placed inside the view first.
    fx->reloadFxContainer = notice;
    fx->CreateReloadFx();

    // Four frames at 1/60 s make 0.07 s; the later steps of 0.2 and 0.35 s add up to the times in
    // the file names.
    engine.RunFrames(4);
    Shot("effects_0.07s");
    EXPECT_GT(Lit({0, 0}, {1920, 1080}), 150) << "flashes, sparks and labels light up the frame";
    engine.RunSeconds(0.2f);
    Shot("effects_0.27s");
    engine.RunSeconds(0.35f);
    Shot("effects_0.62s");
    const Color32 sky = render.ReadPixel(Vector2(1900, 1060));
    EXPECT_EQ(sky, Color32::From(Color::Hex("#2B3A6B"))) << "the corner stays sky";
    engine.RunSeconds(3.0f);
    Shot("effects_gone");
    // Rows count from the bottom, so this covers the lower part only. The stars at y = 5.2 land
    // near row (5.2 + 0.6) / 7.6 * 1080 = 824, above the 500 limit.
    EXPECT_LT(Lit({0, 0}, {1920, 500}), 8) << "smoke, debris and labels are gone; the stars stay up there";
}

} // namespace fx_test
