// The win and fail panels' layouts: a title that lands, stars that pop in, counted rows, the loot-box
// progress and the continue button.
#include "content/ui/GamePanels.h"
#include "content/ui/UiKit.h"

#include "engine/time/Time.h"
#include "game/ui/PanelLevelFail.h"
#include "game/ui/PanelLevelWin.h"

#include <cmath>

using namespace engine;

namespace content::ui {

namespace {
// Builds the win and fail screens as object trees and hands the game's panel scripts the pieces
// they show, fill and count. Enabling a card starts its title animation, and the event at that
// animation's end calls the script's OnTitleAnimationDone. Pieces that carry a PopIn start from
// zero scale whenever they are enabled, so showing one is enough to animate it. Both panels share
// the same helpers; the stars and the loot-box progress belong to the win panel.
constexpr float kTitleSeconds = 0.7f;
// Where in its animation the falling title first reaches its size: the stamp is heard there.
constexpr float kTitleLands = 0.26f;

// The title drops in big and settles; the animation's end starts the panel's reveal.
AnimatorLook::Look TitleLook(std::string_view state, float phase) {
    AnimatorLook::Look look;
    // Any state but Title returns the default Look, so the fall affects nothing once the animator
    // is in Idle.
    if (state != "Title") return look;
    const float t = math::Clamp01(phase / 0.7f);
    const float u = t - 1.0f;
    // The bracket is a back-out curve from 0 to 1. Scale starts at 2.2, first crosses 1 near phase
    // 0.26, dips to about 0.88 near phase 0.41 and is back at 1 from phase 0.7 on. Changing these
    // numbers moves the landing, so kTitleLands has to follow.
    look.scale = 2.2f - 1.2f * (1.0f + 2.7f * u * u * u + 1.7f * u * u);
    // Full opacity comes at phase 0.25, just before the landing, so the stamp never meets a
    // half-faded title.
    look.alpha = math::Clamp01(phase * 4.0f);
    return look;
}

// The animator and its starter sit on the card while the look sits on the holder, so the fall
// scales the title alone and the card stays still. The animator is returned so the caller can hang
// sound and haptic cues on the same timeline.
Animator* Title(Transform* card, const std::string& text, Color color, std::function<void()> onDone) {
    RectTransform* holder =
        Node("Title", card, Vector2(0.5f, 1.0f), Vector2(0.0f, 0.0f), Vector2(760.0f, 150.0f));
    auto* group = holder->gameObject()->AddComponent<CanvasGroup>();
    Image* ribbon = AddImage(holder->transform(), "Ribbon", Vector2(0.5f), Vector2(0.0f),
                             Vector2(760.0f, 130.0f), color, ImageShape::Polygon);
    // The points at x 0.07 and 0.93 pull the middle of both ends inward, which gives the ribbon
    // its notched tails.
    ribbon->polygon = {Vector2(0.0f, 0.15f), Vector2(0.07f, 0.5f), Vector2(0.0f, 0.85f),
                       Vector2(1.0f, 0.85f), Vector2(0.93f, 0.5f), Vector2(1.0f, 0.15f)};
    AddImage(ribbon->transform(), "Shade", Vector2(0.5f, 0.0f), Vector2(0.0f, 28.0f), Vector2(650.0f, 10.0f),
             Color(0, 0, 0, 0.18f));
    Label* label = AddText(holder->transform(), "Text", text, Vector2(0.5f), Vector2(0.0f, 4.0f),
                           Vector2(740.0f, 120.0f), 84.0f);
    label->outlineWidth = 7.0f;
    auto* anim = card->gameObject()->AddComponent<Animator>();
    anim->AddState("Title", kTitleSeconds, false);
    anim->AddState("Idle", 1.0f, true);
    // Phase 1.0 of a 0.7-second state: onDone comes about 0.21 seconds after the title has settled
    // at phase 0.7, a short rest before the reveal.
    anim->AddEvent("Title", 1.0f, std::move(onDone));
    auto* look = holder->gameObject()->AddComponent<AnimatorLook>();
    look->animator = anim;
    look->group = group;
    look->look = TitleLook;
    auto* play = card->gameObject()->AddComponent<PlayOnEnable>();
    play->animator = anim;
    play->state = "Title";
    return anim;
}

// What a panel script needs from a counted row: the container to show or hide, and the number to
// run up.
struct Row {
    GameObject* container;
    UiNumericText* number;
};

Row CountRow(Transform* parent, const std::string& name, const char* icon, const std::string& caption,
             float y, Color numberColor) {
    RectTransform* row = Node(name, parent, Vector2(0.5f, 1.0f), Vector2(0.0f, y), Vector2(640.0f, 88.0f));
    Image* back = AddImage(row->transform(), "Back", Vector2(0.5f), Vector2(0.0f), Vector2(640.0f, 84.0f),
                           palette::Track, ImageShape::RoundedRect);
    back->cornerRadius = 20.0f;
    AddIcon(row->transform(), "Icon", icon, Vector2(0.0f, 0.5f), Vector2(58.0f, 0.0f), 64.0f);
    AddText(row->transform(), "Caption", caption, Vector2(0.0f, 0.5f), Vector2(240.0f, 0.0f),
            Vector2(260.0f, 70.0f), 38.0f, palette::Muted, TextAlignment::MiddleLeft);
    Label* number = AddText(row->transform(), "Value", "0", Vector2(1.0f, 0.5f), Vector2(-130.0f, 0.0f),
                            Vector2(220.0f, 80.0f), 56.0f, numberColor, TextAlignment::MiddleRight);
    auto* count = number->gameObject()->AddComponent<UiNumericText>();
    // With 1.1 the row peaks at about 1.09 of its size before settling, softer than the stars'
    // pop.
    row->gameObject()->AddComponent<PopIn>()->overshoot = 1.1f;
    return {row->gameObject(), count};
}

// A dimmed screen with the card in the middle; the card is opaque, so the battle's units do not show
// through its text.
Image* Card(Transform* root, float height) {
    // The dim is an image on the root itself, so it lies behind the card and goes away with the
    // panel.
    auto* dim = root->gameObject()->AddComponent<Image>();
    dim->color = palette::Dim;
    return AddPanel(root, "Card", Vector2(0.5f), Vector2(0.0f, -20.0f), Vector2(780.0f, height),
                    palette::PanelSolid);
}

// The pop and the returned object are the holder, not the button, because AddButton makes the
// shadow a sibling of the face. Scaling or hiding the face alone would leave the shadow behind.
// The holder hangs from the card's bottom edge while the rows hang from the top, so a new card
// height shifts the button against them.
GameObject* ContinueButton(Transform* card, float y, std::function<void()> onClick) {
    RectTransform* holder =
        Node("Continue", card, Vector2(0.5f, 0.0f), Vector2(0.0f, y), Vector2(480.0f, 130.0f));
    AddButton(holder->transform(), "ContinueButton", "CONTINUE", Vector2(0.5f), Vector2(0.0f),
              Vector2(440.0f, 120.0f), palette::Primary, 54.0f, std::move(onClick));
    holder->gameObject()->AddComponent<PopIn>();
    return holder->gameObject();
}

Label* BonusLine(Transform* card, float y) {
    Label* bonus = AddText(card, "CoinBonus", "", Vector2(0.5f, 1.0f), Vector2(0.0f, y),
                           Vector2(640.0f, 60.0f), 40.0f, palette::Coins);
    bonus->gameObject()->AddComponent<PopIn>();
    return bonus;
}
} // namespace

void BuildResultPanels(Transform* panels) {
    // Win.
    {
        RectTransform* root = Fill("PanelLevelWin", panels);
        root->safeAreaForChildren = true;
        auto* panel = root->gameObject()->AddComponent<PanelLevelWin>();
        Image* card = Card(root->transform(), 860.0f);
        Transform* c = card->transform();
        // The title event and the button's click may outlive the panel, so they capture a Ref and
        // test it at each call rather than keep a raw pointer.
        Ref<PanelLevelWin> ref = panel;
        Animator* title = Title(c, "VICTORY!", palette::Primary, [ref] {
            if (ref) ref->OnTitleAnimationDone();
        });
        AddSoundCue(title, "Title", 0.0f, SfxType::GameWin);
        // Phase 0.26 of 0.7 seconds puts the stamp and its light pulse about 0.18 seconds after
        // the fanfare.
        AddSoundCue(title, "Title", kTitleLands, SfxType::UiSmash);
        AddHapticCue(title, "Title", kTitleLands, HapticCue::Light);

        RectTransform* starRow =
            Node("Stars", c, Vector2(0.5f, 1.0f), Vector2(0.0f, -175.0f), Vector2(600.0f, 190.0f));
        panel->starContainer = starRow->gameObject();
        const float xs[3] = {-190.0f, 0.0f, 190.0f};
        const float ys[3] = {-18.0f, 12.0f, -18.0f};
        const float sizes[3] = {150.0f, 184.0f, 150.0f};
        // The empty slot is made before its star so the star draws over it at the same place and
        // size. The slots stay visible for stars not earned. The order of panel->stars is left to
        // right, with the larger middle star at index 1.
        for (int i = 0; i < 3; ++i) {
            AddIcon(starRow->transform(), "Slot" + std::to_string(i), "star_empty", Vector2(0.5f),
                    Vector2(xs[i], ys[i]), sizes[i]);
            Image* star = AddIcon(starRow->transform(), "Star" + std::to_string(i), "icon_star",
                                  Vector2(0.5f), Vector2(xs[i], ys[i]), sizes[i]);
            auto* pop = star->gameObject()->AddComponent<PopIn>();
            // An overshoot of 1.6 peaks at about 1.14 of full size, roughly 0.21 seconds into the
            // 0.38.
            pop->overshoot = 1.6f;
            pop->duration = 0.38f;
            panel->stars.emplace_back(star->gameObject());
        }

        Row kills = CountRow(c, "Kills", "skull", "ENEMIES", -330.0f, Color::White());
        panel->killsContainer = kills.container;
        panel->killsLabel = kills.number;
        Row coins = CountRow(c, "Coins", "coin", "COINS", -428.0f, palette::Coins);
        panel->coinsContainer = coins.container;
        panel->coinsLabel = coins.number;
        Row gems = CountRow(c, "Gems", "gem", "GEMS", -526.0f, palette::Gems);
        panel->gemsContainer = gems.container;
        panel->gemsLabel = gems.number;
        panel->coinBonusText = BonusLine(c, -500.0f);

        RectTransform* loot =
            Node("LootBox", c, Vector2(0.5f, 1.0f), Vector2(0.0f, -600.0f), Vector2(640.0f, 96.0f));
        loot->gameObject()->AddComponent<PopIn>()->overshoot = 1.1f;
        AddIcon(loot->transform(), "Chest", "chest", Vector2(0.0f, 0.5f), Vector2(50.0f, 0.0f), 92.0f);
        Image* track = AddImage(loot->transform(), "Track", Vector2(0.0f, 0.5f), Vector2(370.0f, 0.0f),
                                Vector2(500.0f, 48.0f), palette::Track, ImageShape::RoundedRect);
        track->cornerRadius = 18.0f;
        Image* bar = AddImage(track->transform(), "Bar", Vector2(0.5f), Vector2(0.0f), Vector2(490.0f, 38.0f),
                              palette::Gems, ImageShape::RoundedRect);
        bar->cornerRadius = 14.0f;
        panel->lootBoxProgressBar = bar;
        panel->lootBoxProgressLabel = AddText(track->transform(), "Progress", "", Vector2(0.5f),
                                              Vector2(0.0f), Vector2(480.0f, 48.0f), 34.0f);
        // Lies exactly over the progress text, so the two are meant to be shown in turn; the panel
        // gets this one as an object to switch on and off.
        Label* claim = AddText(track->transform(), "Claim", "CHEST READY!", Vector2(0.5f), Vector2(0.0f),
                               Vector2(480.0f, 48.0f), 34.0f);
        panel->lootBoxClaimLabel = claim->gameObject();
        auto* barAnim = loot->gameObject()->AddComponent<Animator>();
        barAnim->AddState("Idle", 1.0f, true);
        barAnim->AddState("Ready", 0.8f, true);
        panel->lootBoxBarAnimator = barAnim;
        // The look sits on the track because the loot row already has a PopIn, and both write
        // local scale. On one object the look would overwrite the pop in every frame.
        auto* barLook = track->gameObject()->AddComponent<AnimatorLook>();
        barLook->animator = barAnim;
        barLook->look = [](std::string_view state, float phase) {
            AnimatorLook::Look look;
            // One full sine wave per loop: 1.04 at phase 0.25, 0.96 at 0.75, and 1 at both ends,
            // so the loop has no jump.
            if (state == "Ready") look.scale = 1.0f + 0.04f * engine::fmath::Sin(phase * 6.2831853f);
            return look;
        };
        panel->lootBoxContainer = loot->gameObject();

        panel->btnContinue = ContinueButton(c, 84.0f, [ref] {
            if (ref) ref->OnButtonMenu();
        });
    }

    // Fail.
    {
        RectTransform* root = Fill("PanelLevelFail", panels);
        root->safeAreaForChildren = true;
        auto* panel = root->gameObject()->AddComponent<PanelLevelFail>();
        // Only the rows the reveal shows get room: the bonus line sits just above the button.
        Image* card = Card(root->transform(), 580.0f);
        Transform* c = card->transform();
        Ref<PanelLevelFail> ref = panel;
        Animator* title = Title(c, "DEFEAT", palette::Danger, [ref] {
            if (ref) ref->OnTitleAnimationDone();
        });
        AddSoundCue(title, "Title", kTitleLands, SfxType::UiSmash);
        AddHapticCue(title, "Title", kTitleLands, HapticCue::Light);
        AddText(c, "Subtitle", "THE GATE HAS FALLEN", Vector2(0.5f, 1.0f), Vector2(0.0f, -135.0f),
                Vector2(640.0f, 60.0f), 36.0f, palette::Muted);
        Row kills = CountRow(c, "Kills", "skull", "ENEMIES", -225.0f, Color::White());
        panel->killsContainer = kills.container;
        panel->killsLabel = kills.number;
        Row coins = CountRow(c, "Coins", "coin", "COINS", -320.0f, palette::Coins);
        panel->coinsContainer = coins.container;
        panel->coinsLabel = coins.number;
        // Shares its height, -398, with the bonus line below; showing both at once would stack
        // them.
        Row gems = CountRow(c, "Gems", "gem", "GEMS", -398.0f, palette::Gems);
        panel->gemsContainer = gems.container;
        panel->gemsLabel = gems.number;
        panel->coinBonusText = BonusLine(c, -398.0f);
        panel->btnContinue = ContinueButton(c, 80.0f, [ref] {
            if (ref) ref->OnButtonMenu();
        });
    }
}

} // namespace content::ui
