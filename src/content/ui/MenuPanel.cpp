// The main menu's layout: level and stars, the lives bar, the wallet, the tab bar of the sub-panels
// with its badges, the room the sub-panels open in, and the play button; plus the tooltip and the
// swipe detector that live for the whole run.
#include "content/ui/GamePanels.h"
#include "content/ui/MenuShopPanels.h"
#include "content/ui/MenuSubPanels.h"
#include "content/ui/UiKit.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "game/backend/GameData.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/SwipeDetector.h"
#include "game/ui/TooltipController.h"
#include "game/ui/UiIcons.h"

using namespace engine;

namespace content::ui {

namespace {
// Shows the heart on the play button only when a battle costs a life.
class LifeCostLook : public Component {
  public:
    Ref<GameObject> cost;
    // A missing user or config counts as no cost, so the heart stays hidden until both are there.
    // With liveFreeLevels at 5, a lastUnlockedLevel of 4 hides it and 5 shows it.
    void LateUpdate() override {
        const BackendCore::User* user = BackendCore::GameData::User();
        const BackendCore::GameDataScriptable* config = BackendCore::GameData::Config();
        const bool costs = user && config && user->lastUnlockedLevel >= config->liveFreeLevels;
        // SetActive is called only when the state really changes, not on every frame.
        if (cost && cost->activeSelf() != costs) cost->SetActive(costs);
    }
};

// Makes the round "!" mark at the parent's top right corner and returns it switched off; whoever
// keeps the pointer turns it on. The mark is a child of the dot, so both show, hide and pulse
// together.
GameObject* Badge(Transform* parent) {
    Image* dot = AddImage(parent, "NewBadge", Vector2(1.0f), Vector2(-14.0f, -14.0f), Vector2(44.0f),
                          palette::CastleHp, ImageShape::Circle);
    AddText(dot->transform(), "Mark", "!", Vector2(0.5f), Vector2(0.0f), Vector2(44.0f), 32.0f);
    dot->gameObject()->AddComponent<Pulse>()->amount = 0.12f;
    dot->gameObject()->SetActive(false);
    return dot->gameObject();
}

// Returns only the value label, as that is the part that changes later; the "0" is just a starting
// text.
Label* Pill(Transform* parent, const std::string& name, const char* icon, Vector2 anchor, Vector2 pos,
            float width, Color color) {
    RectTransform* pill = Node(name, parent, anchor, pos, Vector2(width, 88.0f));
    AddPanel(pill->transform(), "Back", Vector2(0.5f), Vector2(0.0f), Vector2(width, 84.0f), palette::Panel,
             42.0f, false);
    AddIcon(pill->transform(), "Icon", icon, Vector2(0.0f, 0.5f), Vector2(44.0f, 0.0f), 70.0f);
    // The value's box runs from 95 to 15 short of the right end, whatever the width. For 300, the
    // centre is 90 + 100 = 190 and the box 190 wide, so 95 to 285; the icon ends at 79. A width of
    // 110 or less would leave no room for the value.
    return AddText(pill->transform(), "Value", "0", Vector2(0.0f, 0.5f),
                   Vector2(90.0f + (width - 100.0f) * 0.5f, 0.0f), Vector2(width - 110.0f, 70.0f), 40.0f,
                   color);
}

// Works out the toast's look from state and phase alone and keeps nothing between calls. Any state
// but "Show" is fully transparent. Over the 2.2 s of "Show", it fades in for 0.22 s and out for
// the last 0.33 s; phases 0.05 and 0.925 both give an alpha of one half.
AnimatorLook::Look TooltipLook(std::string_view state, float phase) {
    AnimatorLook::Look look;
    if (state != "Show") {
        look.alpha = 0.0f;
        return look;
    }
    // In quickly, hold, out.
    look.alpha = phase < 0.1f ? phase / 0.1f : phase > 0.85f ? (1.0f - phase) / 0.15f : 1.0f;
    // The toast rises into place from 30 below: at phase 0.05 it is still 15 low. The clamp holds
    // the offset at zero from phase 0.1 on, so it does not move again while fading out.
    look.offset = Vector2(0.0f, -30.0f * (1.0f - math::Clamp01(phase / 0.1f)));
    return look;
}

void BuildTooltip() {
    GameObject* go = GameObject::Create("Tooltip");
    DontDestroyOnLoad(go);
    AddScreenCanvas(go, 80);
    RectTransform* holder =
        Node("Toast", go->transform(), Vector2(0.5f, 0.0f), Vector2(0.0f, 240.0f), Vector2(960.0f, 130.0f));
    auto* group = holder->gameObject()->AddComponent<CanvasGroup>();
    // The toast lies over the bottom of the screen, so it must not take touches meant for the
    // buttons under it.
    group->blocksRaycasts = false;
    group->alpha = 0.0f;
    AddPanel(holder->transform(), "Back", Vector2(0.5f), Vector2(0.0f), Vector2(960.0f, 126.0f),
             palette::Panel, 48.0f, false);
    // Two lines, so the longer notices (a kept save, a failed store) stay whole.
    Label* label =
        AddText(holder->transform(), "Text", "", Vector2(0.5f), Vector2(0.0f), Vector2(920.0f, 116.0f), 40.0f);
    label->wordWrap = true;
    auto* anim = go->AddComponent<Animator>();
    anim->AddState("Show", 2.2f, false);
    anim->AddState("Hidden", 1.0f, true);
    // Leads a finished toast to "Hidden", the state in which TooltipLook returns zero alpha.
    anim->AddTransition({"Show", "Hidden", "", true, true, 0.0f});
    // Begin hidden, so no empty toast appears at start-up.
    anim->Play("Hidden");
    // The look sits on the toast beside the group it drives, while the animator is on the canvas
    // object above, so both are handed over explicitly.
    auto* look = holder->gameObject()->AddComponent<AnimatorLook>();
    look->animator = anim;
    look->group = group;
    look->look = TooltipLook;
    auto* tooltip = go->AddComponent<TooltipController>();
    tooltip->label = label;
    tooltip->animator = anim;
}
} // namespace

// Lays out the menu and hands PanelMenu the labels and objects it works with. Positions are
// offsets from the anchor to an element's centre: the level box at x 200, 340 wide, covers 30 to
// 370.
void BuildMenuPanel(Transform* panels) {
    RectTransform* root = Fill("PanelMenu", panels);
    root->safeAreaForChildren = true;
    auto* panel = root->gameObject()->AddComponent<PanelMenu>();
    Transform* t = root->transform();
    // The button callbacks below capture this Ref and test it, so a press after the panel is gone
    // does nothing.
    Ref<PanelMenu> ref = panel;

    // Level and stars, top left.
    RectTransform* level =
        Node("Level", t, Vector2(0.0f, 1.0f), Vector2(200.0f, -70.0f), Vector2(340.0f, 110.0f));
    AddPanel(level->transform(), "Back", Vector2(0.5f), Vector2(0.0f), Vector2(340.0f, 104.0f));
    panel->levelLabel = AddText(level->transform(), "Value", "LEVEL 1", Vector2(0.5f), Vector2(0.0f),
                                Vector2(320.0f, 90.0f), 54.0f, palette::Coins);
    // This pill covers 390 to 610, which leaves a gap of 20 after the level box.
    panel->starLabel =
        Pill(t, "Stars", "icon_star", Vector2(0.0f, 1.0f), Vector2(500.0f, -70.0f), 220.0f, palette::Coins);

    // Lives, top centre (only once battles cost a life).
    RectTransform* lives =
        Node("LivesBar", t, Vector2(0.5f, 1.0f), Vector2(0.0f, -70.0f), Vector2(400.0f, 104.0f));
    AddPanel(lives->transform(), "Back", Vector2(0.5f), Vector2(0.0f), Vector2(400.0f, 100.0f),
             palette::Panel, 50.0f, false);
    AddIcon(lives->transform(), "Heart", "heart", Vector2(0.0f, 0.5f), Vector2(56.0f, 0.0f), 88.0f);
    panel->livesLabel = AddText(lives->transform(), "Lives", "6/6", Vector2(0.0f, 0.5f),
                                Vector2(175.0f, 0.0f), Vector2(130.0f, 80.0f), 50.0f, Color::White());
    panel->livesTimer = AddText(lives->transform(), "Timer", "", Vector2(0.0f, 0.5f), Vector2(310.0f, 0.0f),
                                Vector2(160.0f, 70.0f), 34.0f, palette::Muted);
    // The panel gets the whole bar as well as its labels, so back, heart and texts can be shown or
    // hidden in one go.
    panel->livesBar = lives->gameObject();

    // Wallet, top right.
    panel->totalCoins =
        Pill(t, "Coins", "coin", Vector2(1.0f, 1.0f), Vector2(-470.0f, -70.0f), 300.0f, palette::Coins);
    // From the right edge, gems cover 20 to 300 and coins 320 to 620, so widening either pill
    // means moving the other.
    panel->totalGems =
        Pill(t, "Gems", "gem", Vector2(1.0f, 1.0f), Vector2(-160.0f, -70.0f), 280.0f, palette::Gems);

    // The carousel's title and the room its sub-panels open in.
    Label* title = AddText(t, "Title", "", Vector2(1.0f, 1.0f), Vector2(-420.0f, -176.0f),
                           Vector2(700.0f, 90.0f), 64.0f);
    auto* titleAnim = title->gameObject()->AddComponent<Animator>();
    titleAnim->AddState("Show", 0.3f, false);
    titleAnim->AddState("Change", 0.3f, false);
    auto* titleLabel = title->gameObject()->AddComponent<PanelTitleLabel>();
    titleLabel->label = title;
    titleLabel->animator = titleAnim;
    Ref<PanelTitleLabel> titleRef = titleLabel;
    // Fires halfway through "Change", 0.15 s into its 0.3 s, so OnChangeEvent runs in the middle
    // of the title's animation.
    titleAnim->AddEvent("Change", 0.5f, [titleRef] {
        if (titleRef) titleRef->OnChangeEvent();
    });
    panel->titleLabel = titleLabel;
    // The returned pointer is not kept, and the sub-panel builders called at the end are not
    // passed this node. Keep its name, and keep it ahead of those calls.
    Node("SubPanels", t, Vector2(1.0f, 0.5f), Vector2(-420.0f, 0.0f), Vector2(760.0f, 640.0f));

    // Tabs of the sub-panels with their badges, bottom left.
    // The tab bar stands clear of the bottom edge: the chest countdown hangs under its tab.
    RectTransform* tabs =
        Node("Tabs", t, Vector2(0.0f, 0.0f), Vector2(430.0f, 132.0f), Vector2(820.0f, 140.0f));
    // The id is what ActivateSubPanel receives and what picks the badge below; the caption is only
    // shown. They may differ, as with "SHOP" and "Goodies".
    struct Tab {
        const char* name;
        const char* caption;
        const char* icon;
        const char* id;
    };
    const Tab tabList[] = {{"TabHeroButton", "HERO", "icon_bow", "Hero"},
                           {"TabGoodiesButton", "SHOP", "icon_dynamite", "Goodies"},
                           {"TabLootBoxButton", "CHESTS", "chest", "LootBox"},
                           {"TabSettingsButton", "SETTINGS", "gear", "Settings"}};
    // Each step of 208 is a 194 wide button plus a gap of 14. The centres are 97, 305, 513 and
    // 721, so the last button ends at 818 of the bar's 820. Another tab needs a new loop bound and
    // a wider bar.
    for (int i = 0; i < 4; ++i) {
        const Tab& tab = tabList[i];
        // As a std::string, the id compares by its characters in the tests below, and the callback
        // takes its own copy, which outlives this loop.
        const std::string id = tab.id;
        Button* button = AddButton(tabs->transform(), tab.name, "", Vector2(0.0f, 0.5f),
                                   Vector2(97.0f + 208.0f * static_cast<float>(i), 0.0f),
                                   Vector2(194.0f, 136.0f), palette::Panel, kBodyText, [ref, id] {
                                       if (ref) ref->ActivateSubPanel(id);
                                   });
        AddIcon(button->transform(), "Icon", tab.icon, Vector2(0.5f, 1.0f), Vector2(0.0f, -52.0f), 78.0f);
        AddText(button->transform(), "Caption", tab.caption, Vector2(0.5f, 0.0f), Vector2(0.0f, 24.0f),
                Vector2(188.0f, 42.0f), kBodyText);
        GameObject* badge = Badge(button->transform());
        if (id == "Hero") panel->newHeroIcon = badge;
        if (id == "Goodies") panel->newGoodiesIcon = badge;
        if (id == "LootBox") {
            panel->newLootBoxIcon = badge;
            // The timer hangs below its button. The button's lower edge is 64 above the bottom
            // (132 - 68), so the timer covers 10 to 54; lowering the bar by more than 10 would
            // push it off the edge.
            panel->lootBoxTimer =
                AddText(button->transform(), "Timer", "", Vector2(0.5f, 0.0f), Vector2(0.0f, -32.0f),
                        Vector2(236.0f, 44.0f), kBodyText, palette::Coins);
        }
    }

    // Free gems for a video, beside the play button, clear of the sub-panels (only when a video is ready).
    RectTransform* rewardedRoot =
        Node("Rewarded", t, Vector2(1.0f, 0.0f), Vector2(-650.0f, 120.0f), Vector2(320.0f, 122.0f));
    Button* rewarded =
        AddButton(rewardedRoot->transform(), "RewardedButton", "", Vector2(0.5f), Vector2(0.0f),
                  Vector2(320.0f, 122.0f), palette::PanelLight, kBodyText, [ref] {
                      if (ref) ref->OnBtnWatchRewardedVdo();
                  });
    AddIcon(rewarded->transform(), "Gem", "gem", Vector2(0.0f, 0.5f), Vector2(50.0f, 0.0f), 60.0f);
    // The label starts clear of the gem.
    panel->rewardedLabel = AddText(rewarded->transform(), "Label", "FREE GEMS", Vector2(0.0f, 0.5f),
                                   Vector2(204.0f, 0.0f), Vector2(220.0f, 80.0f), kBodyText, palette::Gems);
    // The panel is given the surrounding node, not the button, and that node starts switched off,
    // so the offer stays out of sight until it is turned on.
    panel->rewardedBtn = rewardedRoot->gameObject();
    rewardedRoot->gameObject()->SetActive(false);

    // The play button, bottom right.
    RectTransform* play =
        Node("Play", t, Vector2(1.0f, 0.0f), Vector2(-250.0f, 130.0f), Vector2(400.0f, 170.0f));
    // The pulse is on the surrounding node, so the button, its caption and the heart move as one.
    play->gameObject()->AddComponent<Pulse>()->amount = 0.03f;
    Button* playButton = AddButton(play->transform(), "PlayButton", "PLAY", Vector2(0.5f), Vector2(0.0f),
                                   Vector2(380.0f, 150.0f), palette::Primary, 80.0f, [ref] {
                                       if (ref) ref->OnButtonPlay();
                                   });
    panel->btnPlay = playButton;
    Image* cost = AddImage(playButton->transform(), "LifeCost", Vector2(1.0f), Vector2(-10.0f, -10.0f),
                           Vector2(76.0f), Color::White(), ImageShape::Mesh);
    UiIcons::Apply(cost, "heart");
    AddText(cost->transform(), "Amount", "-1", Vector2(0.5f), Vector2(0.0f, 4.0f), Vector2(76.0f), kBodyText);
    // The component goes on the button, not on the heart: on the heart it would stop updating once
    // it had hidden it and could never show it again.
    playButton->gameObject()->AddComponent<LifeCostLook>()->cost = cost->gameObject();
    // The sub-panels come last, when the panel's title, badges and chest timer are already set.
    BuildHeroAndLootBoxSubPanels(panel, t);
    BuildShopAndSettingsSubPanels(panel);
}

// Icons are registered first because the panels ask for them by name while being built. The
// tooltip and the swipe detector take no parent: they are root objects that survive scene loads,
// so a second call would leave two of each.
void BuildGamePanels(Transform* panels) {
    RegisterIcons();
    BuildMenuPanel(panels);
    BuildInGamePanel(panels);
    BuildResultPanels(panels);
    BuildTooltip();
    GameObject* swipe = GameObject::Create("SwipeDetector");
    DontDestroyOnLoad(swipe);
    swipe->AddComponent<SwipeDetector>();
}

} // namespace content::ui
