// A small interface for the toolkit tests: a canvas, a panel and a button with a caption.
#pragma once

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

#include <gtest/gtest.h>

namespace uitest {

using namespace engine;

// Derive a test from this to get the scene rebuilt for every case, with the two counters starting
// at zero.
class UIScene : public ::testing::Test {
  protected:
    void SetUp() override {
        // Input state is static and outlives a test, so it is cleared here and again in TearDown;
        // otherwise a pointer left down could leak into the next test.
        Input::Reset();
        Input::SetScreenSize({1920, 1080});
        engine.AddSystem<InputSystem>(false);
        engine.AddSystem<UISystem>();
        canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        panel = RectTransform::Create("Panel", canvasObject->transform());
        panel->Place({0.5f, 0.5f}, {0, 0}, {800, 500});
        panelImage = panel->gameObject()->AddComponent<Image>();
        panelImage->shape = ImageShape::RoundedRect;
        panelImage->color = Color::Hex("#1B2238", 0.92f);
        group = panel->gameObject()->AddComponent<CanvasGroup>();
        // Centred in a centred panel, the button covers 810..1110 x 480..600 on this screen.
        button = MakeButton("Play", panel->transform(), {0, 0}, {300, 120});
    }
    void TearDown() override { Input::Reset(); }

    // Builds an image and a button on one object, with a stretched caption as its child. Every
    // button made here feeds the same clicks and downs, so a test with several buttons reads
    // totals.
    Button* MakeButton(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
        RectTransform* rt = RectTransform::Create(name, parent);
        rt->Place({0.5f, 0.5f}, pos, size);
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->color = Color::Hex("#43B649");
        auto* b = rt->gameObject()->AddComponent<Button>();
        RectTransform* caption = RectTransform::Create("Caption", rt->transform());
        caption->Stretch();
        caption->gameObject()->AddComponent<Label>()->text = name;
        b->AddOnClick([this] { ++clicks; });
        b->AddOnPointerDown([this] { ++downs; });
        return b;
    }
    void Tap(Vector2 p) {
        // The tap is only scripted here; the frames that follow let the systems act on it, so
        // counters can be read as soon as this returns.
        ScriptedPointer::Tap(p);
        engine.RunFrames(3);
    }

    Engine engine;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
    Image* panelImage = nullptr;
    CanvasGroup* group = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    int downs = 0;
};

} // namespace uitest
