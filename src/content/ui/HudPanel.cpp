// The battle HUD's layout: castle hit points, wave progress, battle coins and gems, pause, the weapon
// switch, the power-up buttons, the pause screen and the tutorial hints.
#include "content/ui/GamePanels.h"
#include "content/ui/UiKit.h"

#include "content/Layers.h"
#include "content/tutorial/TutorialTemplates.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"
#include "game/tutorial/HandTutorial.h"
#include "game/tutorial/TutorialTarget.h"
#include "game/ui/PanelInGame.h"

#include <cmath>

using namespace engine;

namespace content::ui {

namespace {
// Builds the battle HUD as a tree of UI objects and stores the parts that change in PanelInGame.
// The small look components read state that others set, such as an animator's parameter or a bar's
// fill, and turn it into scale and colour in LateUpdate, so the game logic needs no drawing code.
// BuildInGamePanel depends on its order: the panel component comes first, the slots are made
// before the look that uses their rings, and the power-up buttons and hints before the hands that
// point at them. The bar's width is shared by the bar, its track and the pointer's curve.
constexpr float kWaveBarWidth = 620.0f;

// Bigger and brighter slot for the weapon in hand, from the switch's "Primary" parameter.
class WeaponSwitchLook : public Component {
  public:
    Ref<Animator> animator;
    Ref<GameObject> primarySlot, secondarySlot;
    Ref<Image> primaryRing, secondaryRing;
    void LateUpdate() override {
        if (!animator) return;
        // The switch's animator is the only source for which weapon is in hand; this class keeps
        // nothing but the blend.
        const bool primary = animator->GetBool("Primary");
        // Moves a share of the remaining way each frame, towards 1 for the primary weapon and 0
        // for the secondary. At 60 frames a second the share is about 0.23, so a change from 1
        // goes to 0.77, then 0.59. The clamp makes a frame longer than 1/14 second land on the
        // goal instead of overshooting it. Unscaled time keeps it independent of the game's time
        // scale.
        _blend += (primary ? 1.0f - _blend : -_blend) * math::Clamp01(Time::unscaledDeltaTime() * 14.0f);
        Apply(primarySlot, primaryRing, _blend);
        // The second slot gets the rest of the same blend, so one grows exactly as the other
        // shrinks.
        Apply(secondarySlot, secondaryRing, 1.0f - _blend);
    }

  private:
    // active runs from 0 to 1: the resting slot has scale 0.78 and a faint white ring, the chosen
    // one scale 1 and the primary colour, and halfway the scale is 0.89.
    static void Apply(Ref<GameObject>& slot, Ref<Image>& ring, float active) {
        if (slot) {
            const float s = 0.78f + 0.22f * active;
            slot->transform()->SetLocalScale(Vector3(s, s, 1.0f));
        }
        // The ring is the slot's reload bar. Only its colour is set here; the fill is left to the
        // weapon switch, so the two do not overwrite each other.
        if (ring) ring->color = Color::Lerp(Color(1, 1, 1, 0.25f), palette::Primary, active);
    }
    // Starts at 1, with the primary weapon in hand, so the HUD does not open with a change.
    float _blend = 1.0f;
};

// A quick white flash over a slot when its bow shoots.
class ShotFlashLook : public Component {
  public:
    Ref<Animator> animator;
    Ref<Image> flash;
    void LateUpdate() override {
        if (!animator || !flash) return;
        const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        // Alpha falls from 0.6 to 0 as the state runs, for example 0.3 at half its length. Any
        // other state gives 0, so the flash cannot stay on after the animator has moved on.
        const float a = info.IsName("OnShoot") ? (1.0f - info.phase) * 0.6f : 0.0f;
        flash->color = Color(1, 1, 1, a);
    }
};

// Blinks the castle bar red for a moment when it drops.
class HpFlashLook : public Component {
  public:
    Ref<Image> bar;
    Ref<Image> flash;
    void LateUpdate() override {
        if (!bar || !flash) return;
        // Only a fall counts, and it must exceed a small margin so that rounding does not set it
        // off. Another fall during a flash starts the time again at 0.35 seconds.
        if (bar->fillAmount < _last - 1e-4f) _timer = 0.35f;
        // Stored every frame, also when the bar rises, so that after healing the next loss is
        // measured from the new level.
        _last = bar->fillAmount;
        _timer = std::max(0.0f, _timer - Time::unscaledDeltaTime());
        // White over the bar, starting near half alpha and fading evenly to nothing; with 0.175
        // seconds left it is 0.25.
        flash->color = Color(1, 1, 1, _timer / 0.35f * 0.5f);
    }

  private:
    float _last = 1.0f;
    float _timer = 0.0f;
};

// Builds one round weapon slot and returns its transform. The parts the weapon switch works with
// go into data, and ring receives the reload bar, so the caller has both only after this call.
Transform* Slot(Transform* parent, const char* name, Vector2 pos, const char* icon,
                UiWeaponSwitchBtnData& data, Ref<Image>& ring) {
    RectTransform* slot = Node(name, parent, Vector2(0.5f), pos, Vector2(118.0f));
    data.content = slot->gameObject();
    Image* back = AddImage(slot->transform(), "Back", Vector2(0.5f), Vector2(0.0f), Vector2(118.0f),
                           palette::Track, ImageShape::Circle);
    (void)back;
    Image* track = AddImage(slot->transform(), "Track", Vector2(0.5f), Vector2(0.0f), Vector2(118.0f),
                            Color(1, 1, 1, 0.12f), ImageShape::Mesh);
    // Track and reload bar get the same ring, drawn in a frame from 0 to 1 over the image. The
    // faint full ring stays visible where the bar above it is not filled.
    track->mesh.AddRing(Vector2(0.5f), 0.46f, 0.08f, Color::White(), 48);
    Image* bar = AddImage(slot->transform(), "ReloadBar", Vector2(0.5f), Vector2(0.0f), Vector2(118.0f),
                          palette::Primary, ImageShape::Mesh);
    bar->mesh.AddRing(Vector2(0.5f), 0.46f, 0.08f, Color::White(), 48);
    // Makes the fill run round the ring, so a partly loaded weapon shows as an arc.
    bar->fillMethod = FillMethod::Radial360;
    data.reloadBar = bar;
    // The same image as data.reloadBar, handed out a second time so that WeaponSwitchLook can tint
    // it.
    ring = bar;
    data.weaponIcon = AddIcon(slot->transform(), "Icon", icon, Vector2(0.5f), Vector2(0.0f), 84.0f);
    Image* flash = AddImage(slot->transform(), "Flash", Vector2(0.5f), Vector2(0.0f), Vector2(100.0f),
                            Color(1, 1, 1, 0), ImageShape::Circle);
    // Each slot has its own animator for shots, apart from the one on the switch that tells which
    // weapon is in hand. OnShoot lasts 0.25 seconds and does not loop; ShotFlashLook looks for it
    // by that name.
    auto* highlight = slot->gameObject()->AddComponent<Animator>();
    highlight->AddState("Idle", 1.0f, true);
    highlight->AddState("OnShoot", 0.25f, false);
    highlight->Play("Idle");
    data.highlightAnimator = highlight;
    auto* look = slot->gameObject()->AddComponent<ShotFlashLook>();
    look->animator = highlight;
    look->flash = flash;
    return slot->transform();
}

// The hint hand: bobs while it rests, sits still under a moving pointer, and presses in with a ripple
// while the pointer is held (the animator's "click").
class HandLook : public Component {
  public:
    Ref<HandTutorial> hand;
    Ref<Animator> animator;
    Ref<Bob> bob;
    Ref<Image> ripple;
    void LateUpdate() override {
        // Aiming at a dummy happens only until the hand follows the pointer; after that this class
        // leaves the hand's position alone.
        if (hand && !hand->following()) RestOnNearestDummy();
        // Runs once, when following begins. Stopping the bob is not enough, because the icon would
        // stay wherever the swing left it; resetting it to zero puts the fingertip back on the
        // pointer.
        if (bob && hand && hand->following() && bob->enabled()) {
            bob->SetEnabled(false);
            bob->transform()->SetLocalPosition(Vector3(0.0f));
        }
        const bool click = animator && animator->GetBool("click");
        // Eases towards 1 while "click" is set and back to 0 after it, so a short tap still shows
        // as a soft press. The clamp prevents overshoot on a long frame.
        _press += ((click ? 1.0f : 0.0f) - _press) * math::Clamp01(Time::unscaledDeltaTime() * 18.0f);
        if (bob) {
            // Shrinks the hand to 0.82 when fully pressed. The scale goes on the icon and not on
            // the holder, so the ripple beside it keeps its own size.
            const float s = 1.0f - 0.18f * _press;
            bob->transform()->SetLocalScale(Vector3(s, s, 1.0f));
        }
        if (ripple) {
            // The ripple grows from 0.6 to 1.2 as the press deepens and is invisible at rest,
            // because its alpha follows the press too.
            const float s = 0.6f + 0.6f * _press;
            ripple->transform()->SetLocalScale(Vector3(s, s, 1.0f));
            ripple->color = Color(1.0f, 1.0f, 1.0f, 0.55f * _press);
        }
    }

  private:
    // Before the first touch the hand points at the dummy to shoot first.
    void RestOnNearestDummy() {
        // hand is used without a check, so the caller has to test it first, as LateUpdate does.
        // Without a camera, a rect or an unbroken dummy the hand stays where it was.
        Camera* camera = Camera::main();
        auto* rt = hand->GetComponent<RectTransform>();
        if (!camera || !rt) return;
        const TutorialTarget* nearest = nullptr;
        FindObjectsOfType(_targets);
        // Picks the unbroken target with the smallest x, the one closest to the castle. In the bow
        // lesson that is the dummy at 9, then 13, then 17 if the hand is still resting.
        for (const TutorialTarget* t : _targets)
            if (!t->broken() &&
                (!nearest || t->transform()->position().x < nearest->transform()->position().x))
                nearest = t;
        if (!nearest) return;
        // A straw dummy's bullseye is at about 1.49 after scaling, so 1.5 above its foot points at
        // the middle of it.
        const Vector3 chest = nearest->transform()->position() + Vector3(0.0f, 1.5f, 0.0f);
        rt->SetCanvasPosition(
            UI::ScreenToCanvasPoint(hand->parentCanvas.get(), Vector2(camera->WorldToScreenPoint(chest))));
    }

    float _press = 0.0f;
    std::vector<TutorialTarget*> _targets; // asked every frame until the first touch
};

// The dynamite lesson's hand: presses on the dynamite button, drags to the marked spot on the field and
// lets go there, over and over, until the player does it.
class DragHandLook : public Component {
  public:
    // Start of the drag, on the canvas. While it is empty the hand is not moved.
    Ref<RectTransform> from;
    // End of the drag, in world space, since the mark lies on the field and not on the canvas.
    Vector3 worldTo{0.0f};
    Ref<Canvas> canvas;
    Ref<Image> hand;
    void LateUpdate() override {
        Camera* camera = Camera::main();
        auto* rt = GetComponent<RectTransform>();
        if (!camera || !rt || !from) return;
        // Both ends are worked out anew each frame, so the path stays right when the camera or the
        // layout changes. The world point goes through screen space to reach the canvas.
        const Vector2 a = from->canvasRect().center();
        const Vector2 b = UI::ScreenToCanvasPoint(canvas.get(), Vector2(camera->WorldToScreenPoint(worldTo)));
        const float cycle = std::fmod(Time::unscaledTime(), 2.2f);
        // Press (0.3 s), slide (1.1 s), rest on the mark (0.4 s), fade (0.4 s).
        const float slide = math::Clamp01((cycle - 0.3f) / 1.1f);
        // Smoothstep: slow at both ends, fastest in the middle. A quarter of the time covers about
        // 0.16 of the way, half the time exactly half.
        const float eased = slide * slide * (3.0f - 2.0f * slide);
        rt->SetCanvasPosition(a + (b - a) * eased);
        // Held until 1.8 seconds, which includes the rest on the mark. The hand then returns to
        // full size, which reads as letting go, while it fades.
        const float pressed = cycle < 1.8f ? 1.0f : 0.0f;
        const float s = 1.0f - 0.15f * pressed;
        rt->transform()->SetLocalScale(Vector3(s, s, 1.0f));
        // Half visible at 2.0 seconds and gone at 2.2. The jump back to the button therefore
        // happens unseen, and the next round starts at full alpha.
        if (hand) hand->color = Color(1.0f, 1.0f, 1.0f, cycle < 1.8f ? 1.0f : 1.0f - (cycle - 1.8f) / 0.4f);
    }
};

// Makes one hint: a full-size root with a text plate at the anchor and, if pointerIcon is not
// null, a bobbing icon. Returns the root, so the text and any pointer added to it later are
// switched together.
GameObject* Hint(Transform* parent, const std::string& name, const std::string& text, Vector2 anchor,
                 Vector2 pos, const char* pointerIcon, Vector2 pointerPos, Vector2 bobDirection) {
    RectTransform* root = Fill(name, parent);
    Image* back = AddPanel(root->transform(), "Back", anchor, pos, Vector2(1100.0f, 96.0f), palette::Panel,
                           48.0f, false);
    AddText(back->transform(), "Text", text, Vector2(0.5f), Vector2(0.0f), Vector2(1080.0f, 90.0f), 40.0f);
    if (pointerIcon) {
        RectTransform* holder = Node("Pointer", root->transform(), anchor, pointerPos, Vector2(120.0f));
        Image* hand = AddIcon(holder->transform(), "Hand", pointerIcon, Vector2(0.5f), Vector2(0.0f), 120.0f);
        auto* bob = hand->gameObject()->AddComponent<Bob>();
        bob->direction = bobDirection;
    }
    // Hints start hidden. Children can still be added to them while they are inactive, as
    // BuildInGamePanel does for the hands.
    root->gameObject()->SetActive(false);
    return root->gameObject();
}
} // namespace

// The container must already hang under a canvas, because the drag and hand code below looks one
// up through the parents.
void BuildInGamePanel(Transform* panels) {
    RectTransform* root = Fill("PanelInGame", panels);
    // The root fills the screen, while its children keep clear of notches and rounded corners.
    root->safeAreaForChildren = true;
    auto* panel = root->gameObject()->AddComponent<PanelInGame>();
    Transform* t = root->transform();

    // Castle hit points, top left.
    RectTransform* hpGroup =
        Node("CastleHp", t, Vector2(0.0f, 1.0f), Vector2(270.0f, -62.0f), Vector2(500.0f, 96.0f));
    AddPanel(hpGroup->transform(), "Back", Vector2(0.5f), Vector2(0.0f), Vector2(500.0f, 96.0f),
             palette::Panel, 24.0f, false);
    AddIcon(hpGroup->transform(), "Icon", "icon_castle", Vector2(0.0f, 0.5f), Vector2(52.0f, 0.0f), 72.0f);
    Image* hpTrack = AddImage(hpGroup->transform(), "Track", Vector2(0.0f, 0.5f), Vector2(290.0f, 0.0f),
                              Vector2(380.0f, 50.0f), palette::Track, ImageShape::RoundedRect);
    hpTrack->cornerRadius = 16.0f;
    // Bar 372 by 42 in a track of 380 by 50, so 4 of the track show all round.
    Image* hpBar = AddImage(hpTrack->transform(), "Bar", Vector2(0.5f), Vector2(0.0f), Vector2(372.0f, 42.0f),
                            palette::CastleHp, ImageShape::RoundedRect);
    hpBar->cornerRadius = 13.0f;
    // A separate image of the same size over the bar. The flash can then fade on its own without
    // touching the bar's colour.
    Image* hpFlash = AddImage(hpTrack->transform(), "Flash", Vector2(0.5f), Vector2(0.0f),
                              Vector2(372.0f, 42.0f), Color(1, 1, 1, 0), ImageShape::RoundedRect);
    hpFlash->cornerRadius = 13.0f;
    // Watches the fill of the same image that the panel gets as hpBar, so nobody has to report a
    // hit to it.
    auto* hpLook = hpGroup->gameObject()->AddComponent<HpFlashLook>();
    hpLook->bar = hpBar;
    hpLook->flash = hpFlash;
    panel->hpBar = hpBar;
    panel->hpLabel = AddText(hpTrack->transform(), "Label", "500/500", Vector2(0.5f), Vector2(0.0f),
                             Vector2(370.0f, 50.0f), 34.0f);

    // Level and wave progress, top centre.
    RectTransform* waveGroup =
        Node("WaveProgress", t, Vector2(0.5f, 1.0f), Vector2(0.0f, -70.0f), Vector2(760.0f, 120.0f));
    AddPanel(waveGroup->transform(), "Back", Vector2(0.5f), Vector2(0.0f), Vector2(760.0f, 116.0f),
             palette::Panel, 24.0f, false);
    panel->levelLabel = AddText(waveGroup->transform(), "Level", "LEVEL 1", Vector2(0.5f, 1.0f),
                                Vector2(0.0f, -28.0f), Vector2(600.0f, 50.0f), 38.0f, palette::Coins);
    // 8 wider and 8 higher than the bar, for a rim of 4.
    Image* waveTrack =
        AddImage(waveGroup->transform(), "Track", Vector2(0.5f, 0.0f), Vector2(0.0f, 36.0f),
                 Vector2(kWaveBarWidth + 8.0f, 32.0f), palette::Track, ImageShape::RoundedRect);
    waveTrack->cornerRadius = 12.0f;
    Image* waveBar = AddImage(waveTrack->transform(), "Bar", Vector2(0.5f), Vector2(0.0f),
                              Vector2(kWaveBarWidth, 24.0f), palette::Wave, ImageShape::RoundedRect);
    waveBar->cornerRadius = 10.0f;
    waveBar->fillOrigin = 1; // what is left of the battle, ahead of the pointer
    panel->waveBar = waveBar;
    AddIcon(waveTrack->transform(), "Castle", "icon_castle", Vector2(0.0f, 0.5f), Vector2(-30.0f, 0.0f),
            52.0f);
    AddIcon(waveTrack->transform(), "Enemies", "skull", Vector2(1.0f, 0.5f), Vector2(30.0f, 0.0f), 52.0f);
    // Starts at the left end of the bar, at the value the curve gives for 0, so it is in place
    // before the first progress update.
    Image* pointer =
        AddImage(waveTrack->transform(), "Pointer", Vector2(0.5f), Vector2(-kWaveBarWidth * 0.5f, 0.0f),
                 Vector2(46.0f, 56.0f), Color::White(), ImageShape::Mesh);
    {
        const std::array<Vector2, 3> tip{Vector2(0.2f, 0.9f), Vector2(0.8f, 0.9f), Vector2(0.5f, 0.55f)};
        // The mesh is drawn in a frame from 0 to 1. The dark shape comes first and is larger, so
        // it remains as an outline round the white one.
        pointer->mesh.AddRoundedRect(Vector2(0.5f, 0.5f), Vector2(0.28f, 1.0f), 0.1f,
                                     Color::RGB8(0x0C, 0x10, 0x1E));
        pointer->mesh.AddRoundedRect(Vector2(0.5f, 0.5f), Vector2(0.16f, 0.9f), 0.06f, Color::White());
        pointer->mesh.AddPolygon(tip, Color::White());
    }
    panel->wavePointer = pointer;
    // Turns progress into the pointer's x on the bar: 0 gives -310, 0.5 gives 0 and 1 gives 310.
    // The ends use the bar's width, so a new width moves bar and pointer together.
    panel->wavePointerCurve = AnimationCurve::Linear(0.0f, -kWaveBarWidth * 0.5f, 1.0f, kWaveBarWidth * 0.5f);

    // Battle coins and gems, top right, with the pause button beside them.
    RectTransform* purse =
        Node("Purse", t, Vector2(1.0f, 1.0f), Vector2(-366.0f, -62.0f), Vector2(420.0f, 96.0f));
    AddPanel(purse->transform(), "Back", Vector2(0.5f), Vector2(0.0f), Vector2(420.0f, 96.0f), palette::Panel,
             24.0f, false);
    AddIcon(purse->transform(), "CoinIcon", "coin", Vector2(0.0f, 0.5f), Vector2(50.0f, 0.0f), 60.0f);
    Label* coins = AddText(purse->transform(), "Coins", "0", Vector2(0.0f, 0.5f), Vector2(160.0f, 0.0f),
                           Vector2(130.0f, 70.0f), 44.0f, palette::Coins, TextAlignment::MiddleLeft);
    auto* coinCount = coins->gameObject()->AddComponent<UiNumericText>();
    coinCount->haptic = false; // coins drop all battle long: no buzz for every one
    panel->coinLabel = coinCount;
    AddIcon(purse->transform(), "GemIcon", "gem", Vector2(0.0f, 0.5f), Vector2(270.0f, 0.0f), 60.0f);
    panel->gemLabel = AddText(purse->transform(), "Gems", "0", Vector2(0.0f, 0.5f), Vector2(360.0f, 0.0f),
                              Vector2(100.0f, 70.0f), 44.0f, palette::Gems, TextAlignment::MiddleLeft);
    // The callbacks of this panel share this checked reference and do nothing once the panel is
    // gone.
    Ref<PanelInGame> ref = panel;
    Button* pause = AddButton(t, "PauseButton", "", Vector2(1.0f, 1.0f), Vector2(-76.0f, -70.0f),
                              Vector2(kMinTouchTarget), palette::PanelLight, 30.0f, [ref] {
                                  if (ref) ref->OnBtnPause();
                              });
    AddIcon(pause->transform(), "Icon", "pause", Vector2(0.5f), Vector2(0.0f), 84.0f);

    // The left thumb's row, under the castle's bar and over the sky: the weapon switch, then the
    // power-ups. Below it the tower with its banner, the hero, the wall and the gate stay in sight at
    // every shape of screen (a wider one only moves the castle further from the edge).
    constexpr float kRowY = 870.0f;
    RectTransform* switchRoot =
        Node("WeaponSwitch", t, Vector2(0.0f), Vector2(155.0f, kRowY), Vector2(280.0f, 150.0f));
    // One group over the whole switch, given to the panel so that the tutorial can handle it as a
    // single thing.
    auto* switchGroup = switchRoot->gameObject()->AddComponent<CanvasGroup>();
    panel->tutorialSwapWeaponBtn = switchGroup;
    Image* switchBack = AddPanel(switchRoot->transform(), "WeaponSwitchButton", Vector2(0.5f), Vector2(0.0f),
                                 Vector2(280.0f, 150.0f), palette::Panel, 75.0f, true);
    auto* switchButton = switchBack->gameObject()->AddComponent<Button>();
    switchButton->pressedScale = 0.94f;
    // Button, weapon switch, animator and look all sit on this one object. The slots are its
    // children, so a tap anywhere on the plate changes weapon.
    auto* weaponSwitch = switchBack->gameObject()->AddComponent<UiGameWeaponSwitch>();
    Ref<UiGameWeaponSwitch> switchRef = weaponSwitch;
    switchButton->AddOnClick([switchRef] {
        if (switchRef) switchRef->OnButtonSwitch();
    });
    auto* switchAnimator = switchBack->gameObject()->AddComponent<Animator>();
    switchAnimator->AddState("Idle", 1.0f, true);
    switchAnimator->Play("Idle");
    weaponSwitch->animator = switchAnimator;
    // Filled by the two Slot calls through their last parameter, so the look below may only copy
    // them afterwards.
    Ref<Image> primaryRing, secondaryRing;
    // The slots are 118 wide and 66 to each side of the centre, which leaves 14 between them at
    // full size.
    Transform* s0 = Slot(switchBack->transform(), "Primary", Vector2(-66.0f, 0.0f), "icon_bow",
                         weaponSwitch->weaponPrimary, primaryRing);
    Transform* s1 = Slot(switchBack->transform(), "Secondary", Vector2(66.0f, 0.0f), "icon_firebow",
                         weaponSwitch->weaponSecondary, secondaryRing);
    Image* arrows =
        AddIcon(switchBack->transform(), "SwitchArrows", "swap", Vector2(0.5f), Vector2(0.0f, 58.0f), 46.0f);
    weaponSwitch->switchArrows.emplace_back(arrows->gameObject());
    auto* switchLook = switchBack->gameObject()->AddComponent<WeaponSwitchLook>();
    switchLook->animator = switchAnimator;
    switchLook->primarySlot = s0->gameObject();
    switchLook->secondarySlot = s1->gameObject();
    switchLook->primaryRing = primaryRing;
    switchLook->secondaryRing = secondaryRing;
    panel->weaponSwitch = weaponSwitch;

    // The group starts at x 305, 10 past the switch's right edge at 295. Inside it the two
    // buttons, 140 wide at -75 and 75, also have 10 between them.
    RectTransform* powerUps =
        Node("PowerUps", t, Vector2(0.0f), Vector2(455.0f, kRowY), Vector2(300.0f, 150.0f));
    // One row of the table below. The type decides which power-up the button spends; name, icon
    // and place are only for show and lookup.
    struct Kind {
        const char* name;
        const char* icon;
        BackendCore::InventoryItemType type;
        float x; // along the row
    };
    for (const Kind& kind : {Kind{"PowerUpButton_PowerUpDynamite", "icon_dynamite",
                                  BackendCore::InventoryItemType::PowerUpDynamite, -75.0f},
                             Kind{"PowerUpButton_PowerUpFreeze", "icon_freeze",
                                  BackendCore::InventoryItemType::PowerUpFreeze, 75.0f}}) {
        // The button object holds its shadow too, so an unowned power-up hides whole.
        RectTransform* holder =
            Node(kind.name, powerUps->transform(), Vector2(0.5f), Vector2(kind.x, 0.0f), Vector2(140.0f));
        Image* face = AddPanel(holder->transform(), "Face", Vector2(0.5f), Vector2(0.0f), Vector2(140.0f),
                               palette::Panel, 70.0f, true);
        auto* button = holder->gameObject()->AddComponent<Button>();
        button->transition = ButtonTransition::Tint; // the dragged icon lives inside: no scaling
        auto* powerUp = holder->gameObject()->AddComponent<PowerUpBtn>();
        powerUp->type = kind.type;
        // A mask with a single bit, so the power-up's touch test sees only colliders on the Touch
        // layer.
        powerUp->touchLayer = LayerMask(1 << layer::Touch);
        powerUp->parentCanvas = root->gameObject()->GetComponentInParent<Canvas>();
        powerUp->cEnabled = Color::White();
        powerUp->cDisabled = Color(0.35f, 0.37f, 0.45f, 0.7f);
        // An empty node around the picture. The power-up gets the node as its icon and the picture
        // as its avatar, so moving the one and tinting the other stay separate.
        RectTransform* icon = Node("Icon", face->transform(), Vector2(0.5f), Vector2(0.0f), Vector2(104.0f));
        Image* avatar = AddIcon(icon->transform(), "Avatar", kind.icon, Vector2(0.5f), Vector2(0.0f), 104.0f);
        powerUp->icon = icon->gameObject();
        powerUp->avatar = avatar;
        Image* badge = AddImage(face->transform(), "AmountBadge", Vector2(1.0f, 0.0f), Vector2(-16.0f, 18.0f),
                                Vector2(58.0f), palette::CastleHp, ImageShape::Circle);
        powerUp->amountLabel =
            AddText(badge->transform(), "Amount", "0", Vector2(0.5f), Vector2(0.0f), Vector2(58.0f), 32.0f);
        Ref<PowerUpBtn> pref = powerUp;
        // Reacts to the press and not to a full click, because a drag has to begin while the
        // finger is still down.
        button->AddOnPointerDown([pref] {
            if (pref) pref->OnPointerDown();
        });
        panel->powerUpButtons.emplace_back(powerUp);
    }
    // The power-ups stay: the dynamite lesson is dragged from its button.
    panel->tutorialShootingObjects = {hpGroup->gameObject(), waveGroup->gameObject(), purse->gameObject()};

    // Tutorial hints: one per stage.
    const Vector2 top(0.5f, 0.72f);
    // The screen's bottom left corner, the same anchor the weapon switch uses, so their positions
    // can be compared directly.
    const Vector2 toSwitch(0.0f, 0.0f);
    // Each stage is paired with its hint. No call asks Hint for a pointer; the hands are added
    // below, as they need parts of their own.
    panel->uiTutorial = {
        {TutorialStage::LearningBow, Hint(t, "HintLearningBow", "TAP A TARGET TO SHOOT IT", top,
                                          Vector2(0.0f), nullptr, Vector2(0.0f), Vector2(0.0f))},
        {TutorialStage::ChangeWeapon, Hint(t, "HintChangeWeapon", "TAP HERE TO TAKE THE FIRE BOW", top,
                                           Vector2(0.0f), nullptr, Vector2(0.0f), Vector2(0.0f))},
        {TutorialStage::UseFire, Hint(t, "HintUseFire", "BURN THE WOODEN DUMMY WITH FIRE", top, Vector2(0.0f),
                                      nullptr, Vector2(0.0f), Vector2(0.0f))},
        {TutorialStage::ChangeWeaponBack, Hint(t, "HintChangeWeaponBack", "SWITCH BACK TO YOUR BOW", top,
                                               Vector2(0.0f), nullptr, Vector2(0.0f), Vector2(0.0f))},
        {TutorialStage::ReadyToBattle, Hint(t, "HintReadyToBattle", "TAP ANYWHERE TO START THE BATTLE", top,
                                            Vector2(0.0f), nullptr, Vector2(0.0f), Vector2(0.0f))},
        {TutorialStage::DynamiteDrop, Hint(t, "HintDynamiteDrop", "DRAG THE DYNAMITE ONTO THE MARK", top,
                                           Vector2(0.0f), nullptr, Vector2(0.0f), Vector2(0.0f))},
        {TutorialStage::DynamiteDone, Hint(t, "HintDynamiteDone", "BOOM! TAP TO START THE BATTLE", top,
                                           Vector2(0.0f), nullptr, Vector2(0.0f), Vector2(0.0f))},
    };
    // The first lesson's hand follows the player's pointer and shows each tap.
    for (const auto& entry : panel->uiTutorial)
        if (entry.stage == TutorialStage::LearningBow && entry.tutorial) {
            RectTransform* holder = Node("HandTutorial", entry.tutorial->transform(), top,
                                         Vector2(240.0f, -200.0f), Vector2(120.0f));
            holder->pivot = Vector2(0.42f, 0.92f); // the fingertip sits on the pointer
            // Anchored at the same point as the holder's pivot, so it spreads from the fingertip.
            // It is added before the hand and so lies behind it.
            Image* ripple = AddImage(holder->transform(), "Ripple", Vector2(0.42f, 0.92f), Vector2(0.0f),
                                     Vector2(90.0f), Color(1, 1, 1, 0), ImageShape::Circle);
            // Ripple and hand sit right under the player's finger, so they must not take touches,
            // or they would swallow the taps meant for the field.
            ripple->raycastTarget = false;
            Image* icon = AddIcon(holder->transform(), "Hand", "hand", Vector2(0.5f), Vector2(0.0f), 120.0f);
            icon->raycastTarget = false;
            // The bob goes on the icon because the holder is placed from outside, by the pointer
            // or the nearest dummy. On one object the two movements would fight.
            auto* bob = icon->gameObject()->AddComponent<Bob>();
            bob->direction = Vector2(0.0f, 1.0f);
            // Has just a resting state; what HandLook reads from it is the "click" parameter.
            auto* animator = holder->gameObject()->AddComponent<Animator>();
            animator->AddState("Idle", 1.0f, true);
            animator->Play("Idle");
            auto* hand = holder->gameObject()->AddComponent<HandTutorial>();
            hand->parentCanvas = root->gameObject()->GetComponentInParent<Canvas>();
            hand->animator = animator;
            auto* look = holder->gameObject()->AddComponent<HandLook>();
            look->hand = hand;
            look->animator = animator;
            look->bob = bob;
            look->ripple = ripple;
        }
    // The dynamite lesson's hand shows the drag from the button to the mark.
    for (const auto& entry : panel->uiTutorial)
        if (entry.stage == TutorialStage::DynamiteDrop && entry.tutorial) {
            RectTransform* holder =
                Node("DragHand", entry.tutorial->transform(), Vector2(0.5f), Vector2(0.0f), Vector2(120.0f));
            holder->pivot = Vector2(0.42f, 0.92f);
            Image* icon = AddIcon(holder->transform(), "Hand", "hand", Vector2(0.5f), Vector2(0.0f), 120.0f);
            icon->raycastTarget = false;
            // Sits on the holder, which it moves and scales as a whole, and fades the icon through
            // hand.
            auto* drag = holder->gameObject()->AddComponent<DragHandLook>();
            // Needs the power-up buttons made above. The search goes by type, so the order of the
            // row can change without breaking the drag.
            for (const auto& b : panel->powerUpButtons)
                if (b && b->type == BackendCore::InventoryItemType::PowerUpDynamite)
                    drag->from = b->GetComponent<RectTransform>();
            // The middle of the mark, half a unit above the ground, so the hand ends on the sacks
            // and not at their feet.
            drag->worldTo = Vector3(kDynamiteSpotX, 0.5f, 0.0f);
            drag->canvas = root->gameObject()->GetComponentInParent<Canvas>();
            drag->hand = icon;
        }
    // The weapon lessons point up at the switch from under it.
    for (const char* name : {"HintChangeWeapon", "HintChangeWeaponBack"})
        for (const auto& entry : panel->uiTutorial)
            if (entry.tutorial && entry.tutorial->name() == name) {
                // Same x as the switch. The switch ends at 795 and the hand, centred at 730 and
                // 110 high, at 785, which leaves 10 between them.
                RectTransform* holder = Node("Pointer", entry.tutorial->transform(), toSwitch,
                                             Vector2(155.0f, kRowY - 140.0f), Vector2(110.0f));
                Image* hand =
                    AddIcon(holder->transform(), "Hand", "hand", Vector2(0.5f), Vector2(0.0f), 110.0f);
                hand->gameObject()->AddComponent<Bob>()->direction = Vector2(0.0f, 1.0f);
            }

    // The pause screen: over everything, catching every touch.
    RectTransform* pauseRoot = Fill("PauseScreen", t);
    auto* dim = pauseRoot->gameObject()->AddComponent<Image>();
    dim->color = palette::Dim;
    Image* card =
        AddPanel(pauseRoot->transform(), "Card", Vector2(0.5f), Vector2(0.0f), Vector2(700.0f, 660.0f));
    AddText(card->transform(), "Title", "PAUSED", Vector2(0.5f, 1.0f), Vector2(0.0f, -80.0f),
            Vector2(600.0f, 110.0f), 86.0f, palette::Coins)
        ->outlineWidth = 6.0f;
    AddButton(card->transform(), "ResumeButton", "RESUME", Vector2(0.5f, 1.0f), Vector2(0.0f, -220.0f),
              Vector2(460.0f, kMinTouchTarget), palette::Primary, 52.0f, [ref] {
                  if (ref) ref->OnBtnResume();
              });
    // The button's own text stays empty. Its words change with the setting, so a separate label is
    // added and stored in the panel, which can then rewrite it. The vibration button beside it
    // works the same way.
    Button* audio =
        AddButton(card->transform(), "AudioButton", "", Vector2(0.5f, 1.0f), Vector2(-170.0f, -370.0f),
                  Vector2(330.0f, kMinTouchTarget), palette::PanelLight, kBodyText, [ref] {
                      if (ref) ref->OnBtnChangeAudio();
                  });
    panel->labelAudio = AddText(audio->transform(), "Label", "AUDIO OFF", Vector2(0.5f), Vector2(0.0f),
                                Vector2(320.0f, 90.0f), kBodyText);
    Button* vibration =
        AddButton(card->transform(), "VibrationButton", "", Vector2(0.5f, 1.0f), Vector2(170.0f, -370.0f),
                  Vector2(330.0f, kMinTouchTarget), palette::PanelLight, kBodyText, [ref] {
                      if (ref) ref->OnBtnChangeVibration();
                  });
    panel->labelVibration = AddText(vibration->transform(), "Label", "VIBRATION OFF", Vector2(0.5f),
                                    Vector2(0.0f), Vector2(320.0f, 90.0f), kBodyText);
    AddButton(card->transform(), "CancelButton", "QUIT BATTLE", Vector2(0.5f, 1.0f), Vector2(0.0f, -525.0f),
              Vector2(460.0f, kMinTouchTarget), palette::Danger, 42.0f, [ref] {
                  if (ref) ref->OnBtnCancel();
              });
    // Switched off only after its children exist; the panel keeps the object to show it when the
    // battle is paused.
    pauseRoot->gameObject()->SetActive(false);
    panel->pauseScreen = pauseRoot->gameObject();
}

} // namespace content::ui
