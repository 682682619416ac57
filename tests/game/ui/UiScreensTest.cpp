// The panels as drawn by the software renderer: the menu, the battle HUD, the pause screen and the
// result panels put their key colours where their buttons are. With BOWKEEP_UI_SHOTS set to a
// folder, each screen is also written there as a PNG to look at.
#include "UiScenarioFixture.h"

#include "engine/ui/Image.h"

#include <cstdlib>

using namespace ui_test;

namespace {
bool Near(Color32 pixel, Color colour, int tolerance = 40) {
    const Color32 c = Color32::From(colour);
    return std::abs(pixel.r - c.r) <= tolerance && std::abs(pixel.g - c.g) <= tolerance &&
           std::abs(pixel.b - c.b) <= tolerance;
}
} // namespace

class UiScreens : public UiScenario {
  protected:
    UiScreens() { render().SetBackend(RenderSystem::Backend::Offscreen); }
    RenderSystem& render() { return *engine.GetSystem<RenderSystem>(); }
    void Shot(const std::string& name) {
        render().DrawNow();
        if (const char* dir = std::getenv("BOWKEEP_UI_SHOTS")) {
            EXPECT_TRUE(render().SaveScreenshot(std::string(dir) + "/" + name + ".png"));
        }
    }
    // A point inside the button, clear of its caption.
    Color32 PixelOf(const std::string& button, Vector2 offset = Vector2(0.0f)) {
        Button* b = FindButton(button);
        if (!b) return {};
        const Rect r = b->GetComponent<RectTransform>()->screenRect();
        return render().ReadPixel(Vector2(r.min.x + 6.0f, r.center().y) + offset);
    }
};

TEST_F(UiScreens, MenuHudPauseAndWin) {
    StartAs(4, 4, 3); // past the dynamite lesson of level index 3, so the HUD shows whole
    Shot("menu");
    EXPECT_TRUE(Near(PixelOf("PlayButton", Vector2(4.0f, -30.0f)), Color::RGB8(0x43, 0xB6, 0x49)));

    EmptyWaves(6);
    PlayToBattle();
    LevelController* lc = Battle();
    lc->AddSessionCoins(48);
    lc->AddSessionGems(1);
    lc->PerformPlayerDamage(lc->BaseCastleHp * 0.3f);
    engine.RunSeconds(0.8f);
    Shot("hud");
    EXPECT_EQ(Current(), "InGame");

    ASSERT_TRUE(Tap("PauseButton"));
    Shot("pause");
    EXPECT_TRUE(Near(PixelOf("ResumeButton", Vector2(10.0f, -30.0f)), Color::RGB8(0x43, 0xB6, 0x49)));
    ASSERT_TRUE(Tap("ResumeButton"));

    ASSERT_TRUE(RunUntil([this] { return Current() == "LevelWin"; }, 12.0f));
    auto* win = Panel<PanelLevelWin>();
    engine.RunSeconds(1.1f);
    Shot("win_stars");
    ASSERT_TRUE(RunUntil([win] { return win->btnContinue->activeSelf(); }, 8.0f));
    engine.RunSeconds(0.6f);
    Shot("win");
    EXPECT_TRUE(Near(PixelOf("ContinueButton", Vector2(10.0f, -30.0f)), Color::RGB8(0x43, 0xB6, 0x49)));
}

TEST_F(UiScreens, Fail) {
    StartAs(1, 6);
    EmptyWaves(30);
    PlayToBattle();
    LevelController* lc = Battle();
    lc->AddSessionCoins(23);
    lc->PerformPlayerDamage(lc->BaseCastleHp + 1.0f);
    ASSERT_TRUE(RunUntil([this] { return Current() == "LevelFail"; }, 2.5f));
    auto* fail = Panel<PanelLevelFail>();
    ASSERT_TRUE(RunUntil([fail] { return fail->btnContinue->activeSelf(); }, 6.0f));
    engine.RunSeconds(0.6f);
    Shot("fail");
    EXPECT_TRUE(Near(PixelOf("ContinueButton", Vector2(10.0f, -30.0f)), Color::RGB8(0x43, 0xB6, 0x49)));
    // The card hides the battle: with white drawn behind the whole interface, its empty margin is still
    // the card's own colour.
    GameObject* white = GameObject::Create("WhiteBehind");
    white->AddComponent<Canvas>()->sortingOrder = -10;
    RectTransform* cover = RectTransform::Create("Cover", white->transform());
    cover->Stretch();
    cover->gameObject()->AddComponent<Image>()->color = Color::White();
    render().DrawNow();
    Transform* card = fail->transform()->Find("Card");
    ASSERT_NE(card, nullptr);
    const Rect r = card->gameObject()->GetComponent<RectTransform>()->screenRect();
    for (float y : {0.3f, 0.5f, 0.7f}) {
        const Color32 margin = render().ReadPixel(Vector2(r.min.x + 24.0f, math::Lerp(r.min.y, r.max.y, y)));
        EXPECT_TRUE(Near(margin, Color::RGB8(0x1B, 0x22, 0x38), 1))
            << int(margin.r) << "," << int(margin.g) << "," << int(margin.b);
    }
}
