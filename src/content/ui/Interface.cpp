// The interface: the panel canvas with its switcher, the start-up panel, the screen fade and the
// waiting screen.
#include "content/Content.h"
#include "content/ui/GamePanels.h"
#include "content/ui/MenuShopPanels.h"
#include "content/ui/UiKit.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/backend/GameData.h"
#include "game/ui/BasicPanels.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/UIController.h"
#include "game/ui/WaitingScreen.h"

#include <cmath>

using namespace engine;

namespace content {

namespace ui {
const Color kPanel = Color::Hex("#1B2238", 0.92f);
const Color kCoins = Color::Hex("#F2C230");
} // namespace ui

namespace {
RectTransform* Full(const char* name, Transform* parent) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->Stretch();
    return rt;
}

Label* AddLabel(Transform* parent, const char* name, const std::string& text, Vector2 anchor, Vector2 pos,
                Vector2 size, float fontSize, Color color) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->Place(anchor, pos, size);
    auto* label = rt->gameObject()->AddComponent<Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    return label;
}

// A three-quarter ring with a bright head, for spinners.
void AddRing(GameObject* go, Color color) {
    auto* ring = go->AddComponent<Image>();
    ring->shape = ImageShape::Mesh;
    ring->raycastTarget = false;
    ring->mesh.AddArc(Vector2(0.5f), 0.4f, 0.12f, 0.0f, 270.0f, color.WithAlpha(0.85f), 40);
    // The head sits on the ring itself: its y of 0.9 is the centre, 0.5, plus the arc's radius,
    // 0.4. Change one and the other has to follow.
    ring->mesh.AddCircle(Vector2(0.5f, 0.9f), 0.08f, color, 16);
}

// A ring that turns while its object is shown.
class Spinner : public Component {
  public:
    // The angle is worked out from the clock instead of being added up frame by frame, so a
    // spinner that was hidden needs no reset. Unscaled time keeps it turning while the game is
    // paused.
    void Update() override { transform()->SetLocalRotation(math::RotationZ(-Time::unscaledTime() * 240.0f)); }
};

// The start-up panel's "Loading" with dots that come and go.
class LoadingDots : public Component {
  public:
    void Update() override {
        if (auto* label = GetComponent<Label>()) {
            // The count steps every half second and wraps after two: at 1.3 s, 2.6 is cut to 2 and
            // gives two dots; at 2.0 s, 4 % 4 gives none.
            const int dots = static_cast<int>(Time::unscaledTime() * 2.0f) % 4;
            label->text = "LOADING" + std::string(static_cast<std::size_t>(dots), '.');
        }
    }
};

// Under the spinner: what keeps the game from starting, in words, while it keeps trying.
class StartupProblemLabel : public Component {
  public:
    void Update() override {
        // The text is fetched again on every update, so a problem that changes or goes away shows
        // up without anyone notifying the label.
        if (auto* label = GetComponent<Label>()) label->text = BackendCore::GameData::StartupProblem();
    }
};

// Shows the fade: the cover's alpha follows the fade's progress and it catches touches while up.
class ScreenFadeLook : public Component {
  public:
    Ref<Image> cover;
    Ref<CanvasGroup> group;
    // ScreenFade holds the progress and this only copies it to the group, so an alpha written to
    // the group elsewhere lasts no longer than the next LateUpdate.
    void LateUpdate() override {
        auto* fade = GetComponent<ScreenFade>();
        if (!fade || !group) return;
        const float a = fade->Coverage();
        group->alpha = a;
        // The small threshold keeps a cover that is practically invisible from swallowing touches:
        // a coverage of 0.005 lets them through, 0.02 does not.
        group->blocksRaycasts = a > 0.01f;
    }
};

void BuildPanels(Transform* canvas, Veltrano::BaseUiController* controller) {
    RectTransform* container = Full("Panels", canvas);
    // The controller gets the container before anything is put in it. The panels made here and
    // those from BuildGamePanels all hang under this one object.
    controller->panelContainer = container->gameObject();

    Full("PanelEmpty", container->transform())->gameObject()->AddComponent<PanelEmpty>();

    RectTransform* init = Full("PanelInitializing", container->transform());
    init->gameObject()->AddComponent<PanelInitializing>();
    auto* shade = init->gameObject()->AddComponent<Image>();
    shade->color = Color::Hex("#0B1020", 0.55f);
    AddLabel(init->transform(), "Logo", "BOWKEEP", Vector2(0.5f, 0.62f), Vector2(0.0f), Vector2(1200, 220),
             170.0f, ui::kCoins)
        ->outlineWidth = 8.0f;
    AddLabel(init->transform(), "Tagline", "HOLD THE WALL", Vector2(0.5f, 0.475f), Vector2(0.0f),
             Vector2(900, 80), 48.0f, Color::White());
    RectTransform* spin = RectTransform::Create("Spinner", init->transform());
    spin->Place(Vector2(0.5f, 0.3f), Vector2(0.0f), Vector2(90, 90));
    AddRing(spin->gameObject(), ui::kCoins);
    spin->gameObject()->AddComponent<Spinner>();
    AddLabel(init->transform(), "Loading", "LOADING", Vector2(0.5f, 0.2f), Vector2(0.0f), Vector2(600, 70),
             40.0f, Color::White())
        ->gameObject()
        ->AddComponent<LoadingDots>();
    // Anchored to the bottom edge: a box 170 high centred 95 up reaches from 10 to 180 above it.
    Label* problem = AddLabel(init->transform(), "Problem", "", Vector2(0.5f, 0.0f), Vector2(0.0f, 95.0f),
                              Vector2(1300, 170), 36.0f, Color::Hex("#FFD27A"));
    problem->wordWrap = true;
    problem->gameObject()->AddComponent<StartupProblemLabel>();
    ui::BuildGamePanels(container->transform());
}

void BuildScreenFade() {
    GameObject* go = GameObject::Create("ScreenFade");
    DontDestroyOnLoad(go);
    // The number passed here is 0 for the interface, 80 for the tooltip, 90 for the waiting screen
    // and 100 for the fade, which has to cover the others.
    ui::AddScreenCanvas(go, 100);
    auto* group = go->AddComponent<CanvasGroup>();
    // Start clear and open to touches, so nothing is covered or blocked before ScreenFadeLook
    // first runs.
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    // The cover's own colour is opaque. The group on the parent fades it together with the
    // caption.
    RectTransform* cover = Full("Cover", go->transform());
    auto* image = cover->gameObject()->AddComponent<Image>();
    image->color = Color::Hex("#0B1020");
    auto* caption = AddLabel(go->transform(), "Caption", "", Vector2(0.5f, 0.5f), Vector2(0.0f),
                             Vector2(1400, 200), 110.0f, Color::White());
    caption->outlineWidth = 6.0f;

    auto* anim = go->AddComponent<Animator>();
    anim->AddState("FadeIn", 0.45f, false);
    anim->AddState("FadeOut", 0.45f, false);
    // The fade runs on real time: it also covers scene changes made while the game is paused.
    anim->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    auto* fade = go->AddComponent<ScreenFade>();
    fade->animator = anim;
    fade->label = caption;
    // The callback holds a Ref and tests it, so an event that arrives after the ScreenFade is gone
    // does nothing.
    Ref<ScreenFade> ref = fade;
    // The event time is a fraction of the state, so 1.0 means the end of the 0.45 s fade-in.
    // OnFade therefore runs when that state has played through.
    anim->AddEvent("FadeIn", 1.0f, [ref] {
        if (ref) ref->OnFade();
    });
    auto* look = go->AddComponent<ScreenFadeLook>();
    look->cover = image;
    look->group = group;
}

void BuildWaitingScreen() {
    GameObject* go = GameObject::Create("WaitingScreen");
    DontDestroyOnLoad(go);
    ui::AddScreenCanvas(go, 90);
    auto* waiting = go->AddComponent<WaitingScreen>();
    RectTransform* content = Full("Content", go->transform());
    auto* dim = content->gameObject()->AddComponent<Image>();
    dim->color = Color::Hex("#05070D", 0.6f); // catches every touch while a request is out
    RectTransform* spin = RectTransform::Create("Spinner", content->transform());
    spin->Place(Vector2(0.5f, 0.5f), Vector2(0.0f), Vector2(120, 120));
    AddRing(spin->gameObject(), Color::White());
    spin->gameObject()->AddComponent<Spinner>();
    AddLabel(content->transform(), "Text", "PLEASE WAIT", Vector2(0.5f, 0.38f), Vector2(0.0f),
             Vector2(800, 80), 44.0f, Color::White());
    // The component sits on the root and only this child is switched off, so WaitingScreen itself
    // stays active while the screen is hidden.
    waiting->content = content->gameObject();
    content->gameObject()->SetActive(false);
}
} // namespace

// The controller must exist before BuildPanels, which writes to it. The fade and the waiting
// screen are root objects of their own, each kept across scene loads. A second call would add
// another full set that also stays.
void BuildInterface() {
    GameObject* go = GameObject::Create("Interface");
    DontDestroyOnLoad(go);
    ui::AddScreenCanvas(go, 0);
    auto* controller = go->AddComponent<UIController>();
    BuildPanels(go->transform(), controller);
    BuildScreenFade();
    BuildWaitingScreen();
    ui::BuildPopups();
}

} // namespace content
