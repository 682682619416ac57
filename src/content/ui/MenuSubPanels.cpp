// The menu's Hero sub-panel (hero row, preview, skills, buy button) and LootBox sub-panel (chest rows,
// empty view), with their list templates and the skill icon templates the gameplay config names.
#include "content/ui/MenuSubPanels.h"

#include "content/hero/HeroLooks.h"
#include "content/hero/HeroRig.h"
#include "content/ui/UiKit.h"

#include "engine/core/Prefab.h"
#include "engine/render/Geometry.h"
#include "game/backend/GameData.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/core/GameManager.h"
#include "game/ui/MenuSubPanel_Hero.h"
#include "game/ui/MenuSubPanel_LootBox.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/UiHeroListItem.h"
#include "game/ui/UiIcons.h"

#include <algorithm>

using namespace engine;

namespace content::ui {

namespace {
namespace art = content::hero_art;
// Side of a square skill tile. The template builds itself at this size and the Skills row places
// its items at the same size, so both read this constant. At a step of 156, three tiles span 452
// of the row's 460; a fourth would run past its edges.
constexpr float kSkillTile = 140.0f;

// Places the live children of the object in a row or column, in order (destroyed ones drop out).
class StackLayout : public Component {
  public:
    // Distance from one item's position to the next, not the gap between them: with these
    // defaults, items 110 wide at a step of 120 leave 10 between neighbours. A negative y stacks
    // downwards.
    Vector2 step{120.0f, 0.0f};
    Vector2 itemSize{110.0f, 120.0f};
    Vector2 anchor{0.0f, 0.5f};
    // Offset of the first item from the anchor; when `centred` is set it is the middle of the row
    // instead.
    Vector2 start{60.0f, 0.0f};
    bool centred = false; // the row is centred on the anchor instead of starting at `start`
    // Works the whole row out again on each call and keeps nothing between calls, so whoever adds,
    // hides or destroys a child need not tell the layout. The price is that an item's own position
    // and size are overwritten.
    void LateUpdate() override {
        int index = 0;
        Transform* t = transform();
        Vector2 from = start;
        if (centred) {
            int count = 0;
            // This pass must count by the same test the placing pass below uses; if the two
            // differ, the row sits off centre.
            for (int i = 0; i < t->childCount(); ++i)
                if (Transform* child = t->GetChild(i);
                    child && !child->gameObject()->IsDestroying() && child->gameObject()->activeSelf())
                    ++count;
            // Steps back half the row's length from its middle: with two items and a step of 100
            // the first lands at -50 and the second at +50. Counting at least one keeps an empty
            // row from shifting half a step the other way.
            from = start - step * (static_cast<float>(std::max(count, 1) - 1) * 0.5f);
        }
        for (int i = 0; i < t->childCount(); ++i) {
            Transform* child = t->GetChild(i);
            // A skipped child takes no slot, so the items after it close up at once, even while a
            // destroyed child is still listed under the parent.
            if (!child || child->gameObject()->IsDestroying() || !child->gameObject()->activeSelf()) continue;
            if (auto* rt = child->gameObject()->GetComponent<RectTransform>())
                rt->Place(anchor, from + step * static_cast<float>(index), itemSize);
            // Advances for a live child without a RectTransform too: it is not moved, but its slot
            // stays empty.
            ++index;
        }
    }
};

// The standing hero with the bow held out, fitted into the unit square.
void HeroFigure(ShapeMesh& out, const std::string& heroId, int weaponLevel) {
    using namespace hero_dims;
    // The parts below are drawn in hero units, feet near zero and hips at HipY; only the last step
    // turns the result into the unit square.
    const art::SkinLook look = art::LookFor(heroId);
    ShapeMesh figure;
    // Draws a part around its own origin in a fresh mesh, then moves it to its joint; the matrix
    // is a pure translation. The legs are written out by hand because Leg takes an extra flag and
    // does not fit this signature.
    auto part = [&figure](void (*draw)(ShapeMesh&, const art::SkinLook&), const art::SkinLook& s,
                          Vector2 at) {
        ShapeMesh m;
        draw(m, s);
        figure.Append(m, Affine2D{1, 0, 0, 1, at.x, at.y});
    };
    // The order of the appends is the layering: cape, one leg, torso, the other leg, head, arm and
    // bow, each over what came before. Moving a line changes what covers what.
    if (look.cape) part(art::Cape, look, Vector2(0.0f, HipY));
    {
        ShapeMesh leg;
        art::Leg(leg, look, false);
        figure.Append(leg, Affine2D{1, 0, 0, 1, -0.07f, HipY});
    }
    part(art::Torso, look, Vector2(0.0f, HipY));
    {
        ShapeMesh leg;
        art::Leg(leg, look, true);
        figure.Append(leg, Affine2D{1, 0, 0, 1, 0.07f, HipY});
    }
    part(art::Head, look, Vector2(0.02f, HipY + TorsoLength + 0.12f));
    // The arm and the bow both hang from this point, the bow one BowGrip further out, so moving
    // the shoulder keeps the bow in the hand.
    const Vector2 shoulder(0.02f, HipY + TorsoLength - 0.1f);
    part(art::ArmFront, look, shoulder);
    ShapeMesh bow;
    // Integer division gives a new bow look every five levels: 0 to 4 is look 0, 5 to 9 is 1, 10
    // to 14 is 2, and 15 and above stays at 3. The clamp also holds negative levels at 0.
    art::PrimaryBow(bow, std::clamp(weaponLevel / 5, 0, 3));
    figure.Append(bow, Affine2D{1, 0, 0, 1, shoulder.x + BowGrip, shoulder.y});
    const Rect b = figure.bounds();
    // The longer side becomes 0.92, which leaves a margin of 0.04 at both ends, and one scale for
    // both axes keeps the proportions. A figure 1 wide and 2 high gets scale 0.46 and ends up 0.46
    // by 0.92; the offset below moves its centre to (0.5, 0.5).
    const float scale = 0.92f / std::max(b.size().x, b.size().y);
    const Vector2 c = b.center();
    // The preview passes the same mesh for each hero chosen; without clearing, the new figure
    // would be added on top of the old one.
    out.Clear();
    out.Append(figure, Affine2D{scale, 0, 0, scale, 0.5f - c.x * scale, 0.5f - c.y * scale});
}

// Draws each hero's list icon from the hero's own head art, under the icon name the config gives.
// With no config yet it returns and registers nothing, so a later call can still do the work.
void RegisterHeroIcons() {
    const GamePlayConfigScriptable* gameplay = GameManager::GamePlayConfig();
    if (!gameplay) return;
    for (const HeroInGameData& hero : gameplay->heroInGameData) {
        // A name already registered is left alone. That makes repeated calls harmless, and when
        // two heroes share an icon name the first one's head is used.
        if (hero.icon.empty() || UiIcons::Has(hero.icon)) continue;
        // The drawing function outlives this loop, so it holds its own copy of the id instead of a
        // reference into the config.
        const std::string id = hero.heroId;
        UiIcons::Register(hero.icon, [id](ShapeMesh& m) {
            ShapeMesh head;
            art::Head(head, art::LookFor(id));
            const Rect b = head.bounds();
            // The same fit as in HeroFigure with a wider margin: the longer side becomes 0.86,
            // leaving 0.07 at both ends.
            const float scale = 0.86f / std::max(b.size().x, b.size().y);
            const Vector2 c = b.center();
            m.Append(head, Affine2D{scale, 0, 0, scale, 0.5f - c.x * scale, 0.5f - c.y * scale});
        });
    }
}

// A button inside its own holder, so hiding the holder hides the button's shadow too.
Button* HeldButton(Transform* parent, const std::string& name, const std::string& caption, Vector2 anchor,
                   Vector2 pos, Vector2 size, Color color, float fontSize, std::function<void()> onClick,
                   GameObject*& holder) {
    RectTransform* root = Node(name + "Holder", parent, anchor, pos, size);
    // The caller gets two handles: the holder, which is the object to show or hide, and the
    // returned button, to which captions and icons are added.
    holder = root->gameObject();
    return AddButton(root->transform(), name, caption, Vector2(0.5f), Vector2(0.0f), size, color, fontSize,
                     std::move(onClick));
}

// The gameplay configuration is loaded after the interface is built: its icons and templates are
// registered when the sub-panel first opens.
void RegisterHeroIcons();
void RegisterSkillIconTemplates();
class RegisterOnEnable : public Component {
  public:
    // Runs on each activation, not just the first. That is fine because both functions skip names
    // already registered, and a call made before the config is loaded does nothing and is made up
    // for at the next opening.
    void OnEnable() override {
        RegisterHeroIcons();
        RegisterSkillIconTemplates();
    }
};

// Registers one template per skill in the config, under the prefab name given there. The name is
// the only link between config and tile, so an entry without a name gets no template, and a name
// already known keeps the template it has.
void RegisterSkillIconTemplates() {
    const GamePlayConfigScriptable* gameplay = GameManager::GamePlayConfig();
    if (!gameplay) return;
    for (const UiHeroSkillIconData& data : gameplay->skillIcons) {
        if (data.prefab.empty() || Prefabs::Find(data.prefab)) continue;
        // Copied out so that the builder captures the value; `data` refers into the config and is
        // gone from scope when a tile is built.
        const BackendCore::HeroSkillType type = data.type;
        // A tile per skill: its icon and value; a tap opens the ability popup with the whole sentence.
        Prefabs::Register(
            {data.prefab, [type]() -> GameObject* {
                 // The root has no parent and sits at zero: whoever creates the tile attaches it,
                 // and a StackLayout above it then sets its place.
                 RectTransform* root =
                     Node("SkillIcon", nullptr, Vector2(0.5f), Vector2(0.0f), Vector2(kSkillTile));
                 auto* icon = root->gameObject()->AddComponent<UiHeroSkillIcon>();
                 icon->type = type;
                 // The click handler holds a Ref and tests it, so a tap that arrives after the
                 // component is gone does nothing.
                 Ref<UiHeroSkillIcon> ref = icon;
                 Button* button =
                     AddButton(root->transform(), "SkillIconButton", "", Vector2(0.5f), Vector2(0.0f),
                               Vector2(kSkillTile), palette::PanelLight, 20.0f, [ref] {
                                   if (ref) ref->OnClick();
                               });
                 AddIcon(button->transform(), "Icon", SkillIcon(type), Vector2(0.5f, 1.0f),
                         Vector2(0.0f, -44.0f), 72.0f);
                 icon->valueLabel =
                     AddText(button->transform(), "Value", "", Vector2(0.5f, 0.0f), Vector2(0.0f, 30.0f),
                             Vector2(kSkillTile - 12.0f, 48.0f), 38.0f, palette::Coins);
                 // The sentence is too long for a tile: it is read in the popup a tap
                 // opens, and kept here unshown for the toast when there is no popup.
                 icon->descriptionLabel = AddText(root->transform(), "Description", "", Vector2(0.5f),
                                                  Vector2(0.0f), Vector2(kSkillTile), 18.0f);
                 icon->descriptionLabel->gameObject()->SetActive(false);
                 return root->gameObject();
             }});
    }
}

// The lock badge of a hero for sale shows the currency it is sold for.
class HeroPriceLook : public Component {
  public:
    Ref<UiHeroListItem> item;
    Ref<Image> icon;
    void LateUpdate() override {
        // The icon is chosen again only when the item shows another hero. An item that has no id
        // yet matches the empty starting value and keeps the coin it was built with.
        if (!item || !icon || item->itemId == _shownFor) return;
        _shownFor = item->itemId;
        const BackendCore::GameDataScriptable* config = BackendCore::GameData::Config();
        const BackendCore::PurchasableHero* offer = nullptr;
        if (config)
            for (const BackendCore::PurchasableHero& h : config->purchasableHeroes)
                if (h.heroId == _shownFor) offer = &h;
        // Any gem price above zero wins, even if the hero has a coin price as well. A hero without
        // an offer, or a missing config, falls back to the coin.
        UiIcons::Apply(icon.get(), offer && offer->hardPrice > 0 ? "gem" : "coin");
    }

  private:
    std::string _shownFor;
};

// Builder behind the hero row's item prefab: each call makes a new tile and hands its parts to
// UiHeroListItem, with the texts still empty. The row's StackLayout later resizes the root to 110
// by 120; the highlight and the button are centred with sizes of their own, so they keep them.
GameObject* BuildHeroListItem() {
    RectTransform* root =
        Node("HeroListItem", nullptr, Vector2(0.5f), Vector2(0.0f), Vector2(110.0f, 124.0f));
    auto* item = root->gameObject()->AddComponent<UiHeroListItem>();
    Ref<UiHeroListItem> ref = item;
    // Added before the button so that it lies behind it. At 124 against the button's 120 it shows
    // as a rim 2 wide.
    Image* highlight = AddImage(root->transform(), "Highlight", Vector2(0.5f), Vector2(0.0f), Vector2(124.0f),
                                palette::Coins, ImageShape::RoundedRect);
    item->highlightedObject = highlight->gameObject();
    Button* button = AddButton(root->transform(), "HeroItemButton", "", Vector2(0.5f), Vector2(0.0f),
                               Vector2(120.0f), palette::PanelLight, 20.0f, [ref] {
                                   if (ref) ref->OnClick();
                               });
    Image* avatar = AddImage(button->transform(), "Avatar", Vector2(0.5f), Vector2(0.0f, 2.0f),
                             Vector2(100.0f), Color::White(), ImageShape::Mesh);
    item->avatarImage = avatar;
    // A name legible on a phone does not fit a thumb-sized tile: the row shows faces, and the chosen
    // hero's name stands large under it. The label keeps the name for whoever reads the item.
    item->displayNameLabel = AddText(button->transform(), "Name", "", Vector2(0.5f, 0.0f),
                                     Vector2(0.0f, 18.0f), Vector2(116.0f, 30.0f), kBodyText);
    item->displayNameLabel->gameObject()->SetActive(false);
    Image* lock = AddImage(button->transform(), "Lock", Vector2(1.0f), Vector2(-18.0f, -18.0f),
                           Vector2(34.0f), palette::Dim, ImageShape::Circle);
    // What the hero costs, coins or gems, not a "$" that reads as real money.
    Image* price = AddIcon(lock->transform(), "Price", "coin", Vector2(0.5f), Vector2(0.0f), 26.0f);
    auto* priceLook = root->gameObject()->AddComponent<HeroPriceLook>();
    priceLook->item = item;
    priceLook->icon = price;
    item->lockIcon = lock->gameObject();
    // "Selected" grows the entry a little; "Idle" is its rest size.
    Image* mark = AddImage(root->transform(), "InUse", Vector2(0.5f, 0.0f), Vector2(0.0f, 6.0f),
                           Vector2(60.0f, 10.0f), palette::Primary, ImageShape::RoundedRect);
    auto* anim = root->gameObject()->AddComponent<Animator>();
    anim->AddState("Idle", 1.0f, true);
    anim->AddState("Selected", 1.0f, true);
    anim->Play("Idle");
    // The in-use mark is shown by opacity, driven by the animator on the root: fully visible in
    // "Selected", invisible in any other state. Renaming that state means changing the comparison
    // below as well, or the mark stays hidden.
    auto* group = mark->gameObject()->AddComponent<CanvasGroup>();
    auto* look = mark->gameObject()->AddComponent<AnimatorLook>();
    look->animator = anim;
    look->group = group;
    look->look = [](std::string_view state, float) {
        AnimatorLook::Look l;
        l.alpha = state == "Selected" ? 1.0f : 0.0f;
        return l;
    };
    item->selectionAnimator = anim;
    return root->gameObject();
}

// Builds the whole node tree, stores the parts the panel works with in its fields, and returns it
// switched off. Click handlers and the preview callback reach their targets through Refs, not raw
// pointers.
MenuSubPanel_Hero* BuildHeroSubPanel(PanelMenu* menu, Transform* room) {
    RectTransform* root = Fill("HeroSubPanel", room);
    auto* panel = root->gameObject()->AddComponent<MenuSubPanel_Hero>();
    Ref<MenuSubPanel_Hero> ref = panel;
    Transform* t = root->transform();
    AddPanel(t, "Back", Vector2(0.5f), Vector2(0.0f), Vector2(760.0f, 620.0f), palette::Panel, 28.0f, false);
    panel->menuPanel = menu;
    root->gameObject()->AddComponent<RegisterOnEnable>();

    // The row of heroes, owned first.
    RectTransform* list =
        Node("HeroList", t, Vector2(0.5f, 1.0f), Vector2(0.0f, -80.0f), Vector2(720.0f, 128.0f));
    RectTransform* listContent = Fill("Content", list->transform());
    auto* layout = listContent->gameObject()->AddComponent<StackLayout>();
    // Positions count from the left edge: 58, 182, 306 and so on. The buttons are 120 wide, so a
    // step of 124 leaves 4 between them.
    layout->start = Vector2(58.0f, 0.0f);
    layout->step = Vector2(124.0f, 0.0f); // hit areas of neighbours do not meet
    // The container and the scrolled node are the same object. Items are placed relative to it, so
    // moving it shifts the whole row without disturbing the layout.
    panel->heroListContainer = listContent->gameObject();
    panel->scroll = listContent;
    panel->menuItemPrefab = Prefab{"UiHeroListItem", BuildHeroListItem};

    // The preview of the chosen hero with the player's bow.
    AddPanel(t, "PreviewBack", Vector2(0.0f, 0.0f), Vector2(150.0f, 235.0f), Vector2(250.0f, 370.0f),
             palette::Track, 24.0f, false);
    Image* preview = AddImage(t, "Preview", Vector2(0.0f, 0.0f), Vector2(150.0f, 245.0f),
                              Vector2(240.0f, 340.0f), Color::White(), ImageShape::Mesh);
    Ref<Image> previewRef = preview;
    // Lets the panel ask for a picture by hero id and weapon level without knowing how it is
    // drawn. The image has no figure until the first call, and each call rebuilds its mesh.
    panel->previewHero = [previewRef](const std::string& heroId, int weaponLevel) {
        if (previewRef) HeroFigure(previewRef->mesh, heroId, weaponLevel);
    };
    panel->selectedHeroNameLabel = AddText(t, "HeroName", "", Vector2(1.0f, 1.0f), Vector2(-250.0f, -185.0f),
                                           Vector2(460.0f, 64.0f), 48.0f, palette::Coins);

    RectTransform* skills =
        Node("Skills", t, Vector2(1.0f, 1.0f), Vector2(-250.0f, -330.0f), Vector2(460.0f, 220.0f));
    auto* skillLayout = skills->gameObject()->AddComponent<StackLayout>();
    skillLayout->anchor = Vector2(0.5f);
    // With `centred` set, zero means the middle of the node: one tile sits at 0, two at -78 and
    // 78, three at -156, 0 and 156.
    skillLayout->start = Vector2(0.0f);
    skillLayout->step = Vector2(kSkillTile + 16.0f, 0.0f);
    skillLayout->itemSize = Vector2(kSkillTile);
    skillLayout->centred = true;
    panel->heroSkillContainer = skills->gameObject();

    // Buy button, the battles notice or the in-use mark, bottom right.
    RectTransform* action =
        Node("Action", t, Vector2(1.0f, 0.0f), Vector2(-250.0f, 75.0f), Vector2(460.0f, 110.0f));
    auto* actionAnim = action->gameObject()->AddComponent<Animator>();
    actionAnim->AddState("Show", 0.25f, false);
    actionAnim->AddState("Idle", 1.0f, true);
    actionAnim->AddTransition({"Show", "Idle", "", true, true, 0.0f});
    // Same length as the "Show" state above; change the two together so that the pop ends with the
    // state.
    action->gameObject()->AddComponent<PopIn>()->duration = 0.25f;
    panel->actionContent = actionAnim;
    GameObject* buyHolder = nullptr;
    // The button's own caption is empty because its content is laid out by hand from the left
    // edge: the word at 90, the currency icon at 205, the price at 300, within a width of 380.
    Button* buy = HeldButton(
        action->transform(), "BuyHeroButton", "", Vector2(0.5f), Vector2(0.0f), Vector2(380.0f, 120.0f),
        palette::Primary, 40.0f,
        [ref] {
            if (ref) ref->OnBtnBuy();
        },
        buyHolder);
    AddText(buy->transform(), "Caption", "BUY", Vector2(0.0f, 0.5f), Vector2(90.0f, 0.0f),
            Vector2(140.0f, 80.0f), 44.0f);
    // Coin and gem occupy the same spot and both are built active, so the panel has to hide one
    // for the other to read.
    panel->buyIconCoin =
        AddIcon(buy->transform(), "Coin", "coin", Vector2(0.0f, 0.5f), Vector2(205.0f, 0.0f), 58.0f)
            ->gameObject();
    panel->buyIconGem =
        AddIcon(buy->transform(), "Gem", "gem", Vector2(0.0f, 0.5f), Vector2(205.0f, 0.0f), 58.0f)
            ->gameObject();
    panel->buyPriceLabel = AddText(buy->transform(), "Price", "", Vector2(0.0f, 0.5f), Vector2(300.0f, 0.0f),
                                   Vector2(140.0f, 80.0f), 44.0f, Color::White());
    // The holder is stored, not the button, so that switching it off takes the shadow along.
    panel->buyBtn = buyHolder;
    RectTransform* noticeHolder =
        Node("UnlockLevelHolder", action->transform(), Vector2(0.5f), Vector2(0.0f), Vector2(460.0f, 90.0f));
    Image* notice = AddPanel(noticeHolder->transform(), "UnlockLevel", Vector2(0.5f), Vector2(0.0f),
                             Vector2(460.0f, 90.0f), palette::Track, 24.0f, false);
    panel->unlockLevelText = AddText(notice->transform(), "Text", "", Vector2(0.5f), Vector2(0.0f),
                                     Vector2(444.0f, 80.0f), kBodyText, palette::Muted);
    panel->unlockLevelObject = noticeHolder->gameObject();
    RectTransform* inUseHolder =
        Node("SelectedHolder", action->transform(), Vector2(0.5f), Vector2(0.0f), Vector2(300.0f, 84.0f));
    Image* inUse = AddPanel(inUseHolder->transform(), "Selected", Vector2(0.5f), Vector2(0.0f),
                            Vector2(300.0f, 84.0f), palette::Track, 42.0f, false);
    AddText(inUse->transform(), "Text", "IN USE", Vector2(0.5f), Vector2(0.0f), Vector2(280.0f, 76.0f), 40.0f,
            palette::Primary);
    panel->selected = inUseHolder->gameObject();
    // All three start hidden, so the corner stays empty until the panel picks the one that fits
    // the chosen hero.
    panel->buyBtn->SetActive(false);
    panel->unlockLevelObject->SetActive(false);
    panel->selected->SetActive(false);
    // Switched off last, once everything is wired; opening the tab then activates the root and
    // with it RegisterOnEnable.
    root->gameObject()->SetActive(false);
    return panel;
}

// Builder for one chest row. It creates the parts for all states of a chest at once, and the row
// item shows or hides them through the stored objects. Some share space, so not all can be visible
// together.
GameObject* BuildLootBoxRow() {
    RectTransform* root = Node("LootBoxRow", nullptr, Vector2(0.5f), Vector2(0.0f), Vector2(720.0f, 120.0f));
    auto* row = root->gameObject()->AddComponent<UiLootBoxListItem>();
    Ref<UiLootBoxListItem> ref = row;
    Transform* t = root->transform();
    AddPanel(t, "Back", Vector2(0.5f), Vector2(0.0f), Vector2(720.0f, 112.0f), palette::PanelLight, 22.0f,
             false);
    AddIcon(t, "Chest", "chest", Vector2(0.0f, 0.5f), Vector2(70.0f, 0.0f), 96.0f);
    row->timerIcon =
        AddIcon(t, "TimerIcon", "icon_star", Vector2(0.0f, 0.5f), Vector2(160.0f, 0.0f), 44.0f)->gameObject();
    // Covers 182 to 418 from the left edge, while the unlock button covers 205 to 395: a running
    // timer and that button cannot be shown at once.
    row->currentTimer = AddText(t, "Timer", "", Vector2(0.0f, 0.5f), Vector2(300.0f, 0.0f),
                                Vector2(236.0f, 100.0f), kBodyText, palette::Coins);
    GameObject* waitHolder = nullptr;
    Button* wait = HeldButton(
        t, "LootBoxWaitButton", "", Vector2(1.0f, 0.5f), Vector2(-420.0f, 0.0f), Vector2(190.0f, 120.0f),
        palette::Wave, 30.0f,
        [ref] {
            if (ref) ref->OnBtnStartTimer();
        },
        waitHolder);
    AddText(wait->transform(), "Caption", "UNLOCK", Vector2(0.5f, 1.0f), Vector2(0.0f, -28.0f),
            Vector2(180.0f, 44.0f), kBodyText);
    // The duration sits on a dark inset so it reads as clearly as the caption.
    Image* timeBack = AddImage(wait->transform(), "TimeBack", Vector2(0.5f, 0.0f), Vector2(0.0f, 30.0f),
                               Vector2(170.0f, 46.0f), palette::Track, ImageShape::RoundedRect);
    timeBack->cornerRadius = 22.0f;
    row->btnWaitTimeLabel = AddText(wait->transform(), "Time", "", Vector2(0.5f, 0.0f), Vector2(0.0f, 30.0f),
                                    Vector2(170.0f, 46.0f), kBodyText, Color::White());
    row->btnWait = waitHolder;
    GameObject* nowHolder = nullptr;
    Button* now = HeldButton(
        t, "LootBoxUnlockNowButton", "", Vector2(1.0f, 0.5f), Vector2(-120.0f, 0.0f), Vector2(200.0f, 120.0f),
        palette::Primary, 30.0f,
        [ref] {
            if (ref) ref->OnBtnUnlockNow();
        },
        nowHolder);
    AddText(now->transform(), "Caption", "NOW", Vector2(0.5f, 1.0f), Vector2(0.0f, -28.0f),
            Vector2(180.0f, 44.0f), kBodyText);
    AddIcon(now->transform(), "Gem", "gem", Vector2(0.5f, 0.0f), Vector2(-38.0f, 30.0f), 38.0f);
    row->labelUnlockNowPrice =
        AddText(now->transform(), "Price", "", Vector2(0.5f, 0.0f), Vector2(22.0f, 30.0f),
                Vector2(100.0f, 46.0f), kBodyText, palette::Gems);
    row->btnUnlockNow = nowHolder;
    GameObject* openHolder = nullptr;
    // Sits exactly where the "NOW" button is, same place and size, so one has to be hidden while
    // the other shows. The unlock button further left is clear of both.
    Button* open = HeldButton(
        t, "LootBoxOpenButton", "OPEN", Vector2(1.0f, 0.5f), Vector2(-120.0f, 0.0f), Vector2(200.0f, 120.0f),
        palette::Coins, 40.0f,
        [ref] {
            if (ref) ref->OnBtnOpen();
        },
        openHolder);
    open->gameObject()->AddComponent<Pulse>()->amount = 0.04f;
    row->btnOpen = openHolder;
    return root->gameObject();
}

// Builds two alternative views side by side, the list and the "Win battles" notice, and leaves
// both off. The panel decides which to show once it knows whether there are chests.
MenuSubPanel_LootBox* BuildLootBoxSubPanel(PanelMenu* menu, Transform* room) {
    RectTransform* root = Fill("LootBoxSubPanel", room);
    auto* panel = root->gameObject()->AddComponent<MenuSubPanel_LootBox>();
    Transform* t = root->transform();
    AddPanel(t, "Back", Vector2(0.5f), Vector2(0.0f), Vector2(760.0f, 620.0f), palette::Panel, 28.0f, false);
    panel->menuPanel = menu;
    RectTransform* content = Fill("List", t);
    RectTransform* list = Node("Rows", content->transform(), Vector2(0.5f, 1.0f), Vector2(0.0f, -310.0f),
                               Vector2(720.0f, 600.0f));
    auto* layout = list->gameObject()->AddComponent<StackLayout>();
    layout->anchor = Vector2(0.5f, 1.0f);
    // Rows run down from the top edge at -64, -188, -312 and -436. With a height of 120 the fourth
    // ends at 496 of the node's 600; a fifth would end at 620, past the bottom.
    layout->start = Vector2(0.0f, -64.0f);
    layout->step = Vector2(0.0f, -124.0f);
    layout->itemSize = Vector2(720.0f, 120.0f);
    panel->listContainer = list->gameObject();
    panel->lootBoxContent = content->gameObject();
    RectTransform* empty = Fill("Empty", t);
    AddIcon(empty->transform(), "Chest", "chest", Vector2(0.5f), Vector2(0.0f, 70.0f), 200.0f);
    AddText(empty->transform(), "Text", "Win battles to earn chests", Vector2(0.5f), Vector2(0.0f, -100.0f),
            Vector2(700.0f, 70.0f), 40.0f, palette::Muted);
    panel->noLootBoxesContent = empty->gameObject();
    panel->menuItemPrefab = Prefab{"UiLootBoxListItem", BuildLootBoxRow};
    content->gameObject()->SetActive(false);
    empty->gameObject()->SetActive(false);
    root->gameObject()->SetActive(false);
    return panel;
}

// Looks the tab up by its path under the menu root, which must not be null. Gives null when the
// tab is missing or carries no Button; the sub-panel is then still added, with no button paired to
// it.
Button* TabButton(Transform* menuRoot, const char* name) {
    Transform* tab = menuRoot->Find(std::string("Tabs/") + name);
    return tab ? tab->gameObject()->GetComponent<Button>() : nullptr;
}
} // namespace

// The menu root must already hold the "SubPanels" node and the tabs, since both are looked up by
// name here. Without a menu or that node nothing is built. Call it once: each call appends another
// pair of panels.
void BuildHeroAndLootBoxSubPanels(PanelMenu* menu, Transform* menuRoot) {
    Transform* room = menuRoot ? menuRoot->Find("SubPanels") : nullptr;
    if (!menu || !room) return;
    // The order of these calls is the order in the menu's list, hero first and then chests; each
    // entry joins a panel, its tab button and its title.
    menu->subPanels.push_back({BuildHeroSubPanel(menu, room), TabButton(menuRoot, "TabHeroButton"), "HERO"});
    menu->subPanels.push_back(
        {BuildLootBoxSubPanel(menu, room), TabButton(menuRoot, "TabLootBoxButton"), "CHESTS"});
}

} // namespace content::ui
