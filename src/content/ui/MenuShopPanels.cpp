// Layouts of the shop cards (one per item type, three over two) and of the settings switches.
#include "content/ui/MenuShopPanels.h"
#include "content/ui/UiKit.h"

#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/io/Log.h"
#include "engine/ui/TextField.h"
#include "game/backend/GameData.h"
#include "game/ui/MenuSubPanel_Goodies.h"
#include "game/ui/MenuSubPanel_Settings.h"
#include "game/backend/BackendProviderRemote.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/UiGoodiesItem.h"

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace engine;
using BackendCore::InventoryItemType;

namespace content::ui {

namespace {
// The one name shared by the template's registration and by each card's barPrefab; the two have to
// agree.
constexpr const char* kPipPrefab = "Ui_UpgradePip";
// Three cards over two across the menu, every text at least kBodyText: each card keeps its words on
// the left (name, stats, charges, level pips) and its level and buttons in a column on the right.
constexpr float kCardW = 620.0f;
constexpr float kCardH = 316.0f;
constexpr float kGap = 10.0f;
// Three cards and two gaps: 1860 + 20 = 1880.
constexpr float kShopW = kCardW * 3.0f + kGap * 2.0f;
// Two rows with 12 between them: 632 + 12 = 644. BuildGoodies derives the row step from this
// height, so the gap is set here alone.
constexpr float kShopH = kCardH * 2.0f + 12.0f;
constexpr float kPad = 12.0f;
constexpr float kSideW = 190.0f;                               // the right column
// Works out to 517, so the right column covers 422 to 612 and leaves 8 units to the card's edge.
constexpr float kSideX = kCardW - 8.0f - kSideW * 0.5f;        // the right column's centre
// What is left for the words: 620 - 8 - 190 - 6 - 12 = 404, from 12 to 416, with 6 units before
// the right column.
constexpr float kTextW = kCardW - 8.0f - kSideW - 6.0f - kPad; // the left column: the widest stats line
constexpr float kPipRowW = kTextW;
// The card's buttons are thumb-sized.
constexpr float kButtonH = kMinTouchTarget;

// Spreads the level pips evenly along their row (there is no layout group).
class PipRow : public Component {
  public:
    // The pips are added to the row later, by other code, so the row checks its child count on
    // each pass and lays them out when the number changes.
    void LateUpdate() override {
        const auto& pips = transform()->children();
        const int n = static_cast<int>(pips.size());
        // The test for zero also protects the division by n below.
        if (n == _laidOut || n == 0) return;
        _laidOut = n;
        const float gap = 3.0f;
        // The pips share the row's width after the gaps are taken out. With five pips each is (404
        // - 12) / 5 = 78.4 wide, the first centred at 39.2 and the last at 364.8, so the row ends
        // exactly at 404.
        const float w = (kPipRowW - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
        // A child without a RectTransform is skipped but still counted, so it leaves an empty
        // place in the row.
        for (int i = 0; i < n; ++i)
            if (auto* rt = RectTransform::Of(pips[static_cast<std::size_t>(i)]->gameObject()))
                rt->Place(Vector2(0.0f, 0.5f), Vector2(w * 0.5f + (w + gap) * static_cast<float>(i), 0.0f),
                          Vector2(w, 12.0f));
    }

  private:
    // Starts at -1, which no child count can equal, so the first pips are laid out.
    int _laidOut = -1;
};

// A shop button the wallet cannot pay for looks spent (grey, not green); a tap still says why.
class AffordLook : public Component {
  public:
    // One button's face, the label that shows its price, and its colour when it can be paid for.
    // The colour is stored because the image's own colour is overwritten and could not be read
    // back.
    struct Face {
        Ref<Image> image;
        Ref<Label> price;
        Color normal;
    };
    std::vector<Face> faces;
    void LateUpdate() override {
        const BackendCore::User* user = BackendCore::GameData::User();
        for (Face& f : faces) {
            if (!f.image || !f.price) continue;
            int price = 0;
            // The price is read from the label the player sees, so look and text cannot disagree.
            // It also means the label has to hold bare digits for the check to work.
            const std::string& text = f.price->text;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), price);
            // The whole text must be a number: "250" is known, while an empty text fails to parse
            // and "1.2K" stops after the 1, so neither counts as a price.
            const bool known = ec == std::errc() && end == text.data() + text.size();
            // When in doubt the button keeps its normal colour: with no user loaded or no readable
            // price it is not greyed. Holding exactly the price is enough.
            const bool affordable = !user || !known || user->wallet.softCurrency >= price;
            // Only the colour changes; the button stays enabled, so a tap still reaches the item.
            f.image->color = affordable ? f.normal : kSpent;
        }
    }
    static inline const Color kSpent = Color::RGB8(0x4A, 0x50, 0x63);
};

void RegisterPipPrefab() {
    // Lets the shop be built more than once while the template is registered only the first time.
    if (Prefabs::Find(kPipPrefab)) return;
    Prefabs::Register({kPipPrefab, [] {
                           RectTransform* root = RectTransform::Create("Pip");
                           // The size here is provisional, since PipRow places each pip again with
                           // the width its row allows.
                           root->Place(Vector2(0.0f, 0.5f), Vector2(0.0f), Vector2(16.0f));
                           auto* track = root->gameObject()->AddComponent<Image>();
                           track->shape = ImageShape::RoundedRect;
                           track->cornerRadius = 5.0f;
                           track->color = palette::Track;
                           // The pips are only for show and must not catch touches meant for
                           // something else.
                           track->raycastTarget = false;
                           Image* bar = AddImage(root->transform(), "Bar", Vector2(0.5f), Vector2(0.0f),
                                                 Vector2(0.0f), palette::Primary, ImageShape::RoundedRect);
                           // The bar is created with no size and then stretched to 2 units inside
                           // the track, so it follows the pip when PipRow changes its width.
                           RectTransform::Of(bar->gameObject())->Stretch(Vector2(2.0f), Vector2(2.0f));
                           bar->cornerRadius = 4.0f;
                           // A new pip looks empty; its bar is handed to UiUpgradeProgress on the
                           // next line.
                           bar->gameObject()->SetActive(false);
                           root->gameObject()->AddComponent<UiUpgradeProgress>()->bar = bar->gameObject();
                           return root->gameObject();
                       }});
}

// The "Buy" state gives the card a short pop (a look component reads it).
Animator* AddBuyAnimator(GameObject* go, Ref<CanvasGroup> group) {
    auto* anim = go->AddComponent<Animator>();
    anim->AddState("Idle", 1.0f, true);
    anim->AddState("Buy", 0.35f, false);
    // Leads from "Buy" back to "Idle", so that the pop can be played again for the next purchase.
    anim->AddTransition({"Buy", "Idle", "", true, true, 0.0f});
    anim->Play("Idle");
    auto* look = go->AddComponent<AnimatorLook>();
    look->animator = anim;
    look->group = group;
    look->look = [](std::string_view state, float phase) {
        AnimatorLook::Look l;
        // Half a sine wave over the state: the scale is 1 at the start, 1.12 in the middle and
        // about 1 at the end, so returning to "Idle" makes no visible jump.
        if (state == "Buy") l.scale = 1.0f + 0.12f * engine::fmath::Sin(phase * 3.14159f);
        return l;
    };
    return anim;
}

// Builds both faces of one card, owned and locked, and stores the parts in the item's fields. The
// position is the card's centre, measured from the parent's top-left corner, so y is negative.
UiGoodiesItem* BuildCard(Transform* parent, InventoryItemType type, Vector2 pos) {
    const std::string typeName = BackendCore::ToString(type);
    RectTransform* card = Node("Card_" + typeName, parent, Vector2(0.0f, 1.0f), pos, Vector2(kCardW, kCardH));
    auto* group = card->gameObject()->AddComponent<CanvasGroup>();
    auto* item = card->gameObject()->AddComponent<UiGoodiesItem>();
    item->itemType = type;
    AddBuyAnimator(card->gameObject(), group);
    Ref<UiGoodiesItem> ref = item;
    Transform* t = card->transform();

    // Owned face: icon and name, stats, charges owned and level pips down the left; the level and the
    // buttons down the right.
    RectTransform* on = Fill("Unlocked", t);
    Transform* u = on->transform();
    // Opaque: on a wide phone the cards stand over the castle and its hero, which must not show through.
    AddPanel(u, "Back", Vector2(0.5f), Vector2(0.0f), Vector2(kCardW, kCardH), palette::PanelSolid, 22.0f);
    item->itemIcon = AddImage(u, "Icon", Vector2(0.0f, 1.0f), Vector2(kPad + 28.0f, -42.0f), Vector2(56.0f),
                              Color::White(), ImageShape::Mesh);
    // The icon covers 12 to 68; the name starts 12 units after it at 80 and is 336 wide, so it
    // ends at 416 with the rest of the left column.
    const float nameX = kPad + 68.0f;
    const float nameW = kTextW - 68.0f;
    item->labelItemName = AddText(u, "Name", "", Vector2(0.0f, 1.0f), Vector2(nameX + nameW * 0.5f, -42.0f),
                                  Vector2(nameW, 52.0f), 40.0f, Color::White(), TextAlignment::MiddleLeft);
    // The left column is packed from the top: stats from -74 to -230, charges from -234 to -274,
    // pips from -285 to -299, on a card 316 high. A taller block pushes into the next one.
    item->labelItemStats =
        AddText(u, "Stats", "", Vector2(0.0f, 1.0f), Vector2(kPad + kTextW * 0.5f, -74.0f - 78.0f),
                Vector2(kTextW, 156.0f), kBodyText, palette::Muted, TextAlignment::UpperLeft);
    item->currentAmount =
        AddText(u, "Amount", "", Vector2(0.0f, 1.0f), Vector2(kPad + kTextW * 0.5f, -254.0f),
                Vector2(kTextW, 40.0f), kBodyText, Color::White(), TextAlignment::MiddleLeft);
    RectTransform* pips = Node("Pips", u, Vector2(0.0f, 1.0f), Vector2(kPad + kTextW * 0.5f, -292.0f),
                               Vector2(kPipRowW, 14.0f));
    // PipRow treats each child of this node as a pip, so nothing else may be put under it.
    pips->gameObject()->AddComponent<PipRow>();
    item->progressBarContainer = pips->gameObject();
    item->barPrefab = kPipPrefab;
    item->labelItemLevel = AddText(u, "Level", "", Vector2(0.0f, 1.0f), Vector2(kSideX, -38.0f),
                                   Vector2(kSideW, 44.0f), kBodyText, palette::Coins);

    // The shop sells charges of the power-ups only: their cards stack both buttons, the others centre
    // the upgrade in the column.
    const bool sells = type == InventoryItemType::PowerUpDynamite || type == InventoryItemType::PowerUpFreeze;
    const Vector2 art(kSideW, kButtonH);
    // Without a buy button the upgrade sits midway between the bottom of the level label at -60
    // and the bottom of the card at -316, which is -188.
    const float upgradeY = sells ? -124.0f : -(kCardH + 60.0f) * 0.5f;
    const float buyY = -252.0f;
    // A button's shadow is a sibling: both sit in one holder that shows and hides them together.
    auto priceButton = [&](const std::string& holderName, const std::string& name, const char* caption,
                           float y, Color color, std::function<void()> onClick, Ref<Label>& price) {
        // The holder is 8 taller than the button and its centre 4 lower, so the extra space lies
        // below, for the shadow. The button is then raised by 4 inside it, which puts its centre
        // back at y.
        RectTransform* holder =
            Node(holderName, u, Vector2(0.0f, 1.0f), Vector2(kSideX, y - 4.0f), Vector2(art.x, art.y + 8.0f));
        // The button gets no text of its own, because the caption and the price are separate lines
        // added below.
        Button* button = AddButton(holder->transform(), name, "", Vector2(0.5f), Vector2(0.0f, 4.0f), art,
                                   color, kBodyText, std::move(onClick));
        AddText(button->transform(), "Caption", caption, Vector2(0.5f, 1.0f), Vector2(0.0f, -32.0f),
                Vector2(art.x - 8.0f, 40.0f), kBodyText);
        // The coin covers -67 to -33 and the price -30 to 74, so there are 3 units between them
        // and little room for a wider price.
        AddIcon(button->transform(), "Coin", "coin", Vector2(0.5f, 0.0f), Vector2(-50.0f, 32.0f), 34.0f);
        // The label is returned through the reference parameter, which is how it reaches the
        // item's field.
        price = AddText(button->transform(), "Price", "", Vector2(0.5f, 0.0f), Vector2(22.0f, 32.0f),
                        Vector2(104.0f, 48.0f), kBodyText + 2.0f, palette::Coins);
        // The caller needs both: the holder to show or hide the button with its shadow, and the
        // button to find and colour its face.
        return std::pair<RectTransform*, Button*>(holder, button);
    };
    auto [holder, upgrade] = priceButton(
        "Upgrade", "UpgradeButton_" + typeName, "UPGRADE", upgradeY, palette::Primary,
        [ref] {
            if (ref) ref->OnBtnUpgrade();
        },
        item->labelItemUpgradeCost);
    // Both buttons come out of the same helper with the same child names, so the upgrade's price
    // is renamed to tell it apart. From here on it is found as "Cost".
    upgrade->transform()->Find("Price")->gameObject()->SetName("Cost");
    item->btnUpgrade = holder->gameObject();
    // Takes the same place and size as the upgrade button, so it is meant to be shown instead of
    // it, not beside it.
    Label* maxed = AddText(u, "MaxedOut", "MAX\nLEVEL", Vector2(0.0f, 1.0f), Vector2(kSideX, upgradeY), art,
                           36.0f, palette::Coins);
    item->btnMaxedOut = maxed->gameObject();

    auto [buyRow, buy] = priceButton(
        "BuyRow", "BuyButton_" + typeName, "BUY +1", buyY, palette::PanelLight,
        [ref] {
            if (ref) ref->OnBtnBuy();
        },
        item->priceLabel);
    buy->transform()->Find("Caption")->gameObject()->SetName("Plus");
    item->btnBuy = buyRow->gameObject();
    // Added once both price labels are set, since it copies the references. The colours must be
    // the ones given to priceButton, or an affordable button would change colour.
    auto* afford = card->gameObject()->AddComponent<AffordLook>();
    afford->faces.push_back({upgrade->GetComponent<Image>(), item->labelItemUpgradeCost, palette::Primary});
    afford->faces.push_back({buy->GetComponent<Image>(), item->priceLabel, palette::PanelLight});
    // buyAnimator is the one on the buy row, so playing "Buy" through it makes the row pop and
    // leaves the rest of the card still.
    item->buyAnimator = AddBuyAnimator(buyRow->gameObject(), nullptr);
    item->contentUnlocked = on->gameObject();
    // Cards that sell no charges still get the row, only hidden, so btnBuy, priceLabel and
    // buyAnimator are set on each card.
    if (!sells) buyRow->gameObject()->SetActive(false);

    // Not yet owned: the item's look and what it does, behind a lock.
    RectTransform* off = Fill("Locked", t);
    Transform* l = off->transform();
    // Made fully opaque like the owned face, for the same reason.
    AddPanel(l, "Back", Vector2(0.5f), Vector2(0.0f), Vector2(kCardW, kCardH), palette::Track.WithAlpha(1.0f),
             22.0f);
    Label* lockedName = AddText(l, "Name", "", Vector2(0.5f, 1.0f), Vector2(0.0f, -42.0f),
                                Vector2(kCardW - kPad * 2.0f, 52.0f), 40.0f, palette::Muted);
    item->description = AddText(l, "Description", "", Vector2(0.5f, 0.5f), Vector2(0.0f, 4.0f),
                                Vector2(kCardW - kPad * 3.0f, 150.0f), kBodyText, palette::Muted);
    item->description->wordWrap = true;
    AddText(l, "Lock", "LOCKED", Vector2(0.5f, 0.0f), Vector2(0.0f, 44.0f), Vector2(300.0f, 52.0f), 40.0f,
            palette::DangerText);
    item->contentLocked = off->gameObject();
    // A new card starts on its owned face, so the two faces never overlap before the item has
    // chosen one.
    off->gameObject()->SetActive(false);
    // The locked face shows the name too; copied once the card has drawn itself.
    struct NameCopy : Component {
        Ref<Label> from, to;
        void LateUpdate() override {
            // The text is written only when it differs, so an unchanged name does not touch the
            // label again on each pass.
            if (from && to && to->text != from->text) to->text = from->text;
        }
    };
    auto* copy = off->gameObject()->AddComponent<NameCopy>();
    copy->from = item->labelItemName;
    copy->to = lockedName;
    return item;
}

// Looks below the menu's "Tabs" node. A missing tab or one without a Button is logged and gives
// null, and the sub-panel is then still added, without a button.
Button* FindTab(PanelMenu* menu, const char* name) {
    Transform* tab = menu->transform()->Find(std::string("Tabs/") + name);
    Button* button = tab ? tab->gameObject()->GetComponent<Button>() : nullptr;
    if (!button) Log::Error(std::string("Menu tab not found: ") + name);
    return button;
}

void BuildGoodies(PanelMenu* menu, Transform* room) {
    // Registered before the cards are built, as they refer to the pip template by name.
    RegisterPipPrefab();
    RectTransform* root = Fill("SubPanel_Goodies", room);
    auto* panel = root->gameObject()->AddComponent<MenuSubPanel_Goodies>();
    panel->menuPanel = menu;
    // The first three fill the top row and the last two the second; the loop below counts on
    // exactly five.
    const InventoryItemType order[] = {InventoryItemType::WeaponPrimary, InventoryItemType::WeaponSecondary,
                                       InventoryItemType::Castle, InventoryItemType::PowerUpDynamite,
                                       InventoryItemType::PowerUpFreeze};
    // The cards take the menu's width between the bar at the top and the tabs and PLAY at the bottom,
    // right-aligned with the other sub-panels.
    RectTransform::Of(root->gameObject())
        ->Place(Vector2(1.0f, 0.5f), Vector2(20.0f - kShopW * 0.5f, -4.0f), Vector2(kShopW, kShopH));
    // The top row's centres are at 310, 940 and 1570. The second row's are at 625 and 1255, which
    // lie evenly around 940, the middle of the 1880 wide shop.
    for (int i = 0; i < 5; ++i) {
        const int row = i / 3;
        const int col = row == 0 ? i : i - 3;
        // The second row of two sits centred under the three.
        const float x =
            (row == 0 ? kCardW * 0.5f : kCardW + kGap * 0.5f) + (kCardW + kGap) * static_cast<float>(col);
        // The first row's centre is at -158 and the second's 328 lower at -486, so the bottom
        // cards end at -644, exactly the shop's height.
        const float y = -kCardH * 0.5f - (kShopH - kCardH) * static_cast<float>(row);
        panel->items.emplace_back(BuildCard(root->transform(), order[i], Vector2(x, y)));
    }
    auto* anim = root->gameObject()->AddComponent<Animator>();
    // The three states share one length and differ only in the look below, which picks the slide
    // by the state's name.
    for (const char* s : {"Left", "Right", "Neutral"})
        anim->AddState(s, 0.25f, false);
    panel->showAnimators.emplace_back(anim);
    auto* look = root->gameObject()->AddComponent<AnimatorLook>();
    look->animator = anim;
    look->group = root->gameObject()->AddComponent<CanvasGroup>();
    // The offset shrinks to zero as the phase runs while the alpha grows from 0 to 1. "Left"
    // starts 120 to the right, "Right" 120 to the left, and "Neutral" only fades in. At half the
    // phase the offset is 60 and the alpha 0.5.
    look->look = [](std::string_view state, float phase) {
        AnimatorLook::Look l;
        const float k = 1.0f - math::Clamp01(phase);
        l.alpha = 1.0f - k;
        if (state == "Left") l.offset = Vector2(120.0f * k, 0.0f);
        if (state == "Right") l.offset = Vector2(-120.0f * k, 0.0f);
        return l;
    };
    // Built hidden, so that it does not show before its tab is chosen.
    root->gameObject()->SetActive(false);
    menu->subPanels.push_back({panel, FindTab(menu, "TabGoodiesButton"), "SHOP"});
}

void BuildSettings(PanelMenu* menu, Transform* room) {
    RectTransform* root = Fill("SubPanel_Settings", room);
    auto* panel = root->gameObject()->AddComponent<MenuSubPanel_Settings>();
    Ref<MenuSubPanel_Settings> ref = panel;
    // Against a game server a fourth button opens the transfer view: this player's code for another
    // device, and a field for the code of another device.
    const bool remote = BackendCore::BackendProviderRemote::Active() != nullptr;
    // The rows are 140 apart and the buttons 120 high, which leaves 20 between them. Four rows
    // stand at 210, 70, -70 and -210; three stand at 150, 10 and -130.
    const float top = remote ? 210.0f : 150.0f, step = 140.0f;
    AddPanel(root->transform(), "Back", Vector2(0.5f), Vector2(0.0f),
             remote ? Vector2(740.0f, 640.0f) : Vector2(560.0f, 560.0f), palette::Panel, 28.0f);
    // The switches share one node so that the panel can hide them all at once when another view
    // takes their place.
    RectTransform* switches = Fill("Switches", root->transform());
    panel->switches = switches->gameObject();
    Transform* t = switches->transform();
    const Vector2 wide(remote ? 520.0f : 440.0f, 120.0f);
    Button* audio = AddButton(t, "AudioButton", "AUDIO OFF", Vector2(0.5f), Vector2(0.0f, top), wide,
                              palette::PanelLight, 40.0f, [ref] {
                                  if (ref) ref->OnBtnChangeAudio();
                              });
    // AddButton keeps its text in a child named "Caption"; the panel needs that label to change
    // the wording.
    panel->labelAudio = audio->transform()->Find("Caption")->gameObject()->GetComponent<Label>();
    Button* vibration = AddButton(t, "VibrationButton", "VIBRATION OFF", Vector2(0.5f), Vector2(0.0f, top - step),
                                  wide, palette::PanelLight, 40.0f, [ref] {
                                      if (ref) ref->OnBtnChangeVibration();
                                  });
    panel->labelVibration = vibration->transform()->Find("Caption")->gameObject()->GetComponent<Label>();
    // Without a server this button is not built and transferButton keeps its default, so code that
    // uses it has to allow for that.
    if (remote)
        panel->transferButton = AddButton(t, "TransferButton", "MOVE TO A DEVICE", Vector2(0.5f),
                                          Vector2(0.0f, top - 2.0f * step), wide, palette::PanelLight, 36.0f, [ref] {
                                              if (ref) ref->OnBtnShowTransfer();
                                          });
    // The reset is the last row in both layouts: the fourth when the transfer button is there, the
    // third when it is not.
    AddButton(t, "ResetDataButton", "RESET ALL DATA", Vector2(0.5f), Vector2(0.0f, top - (remote ? 3.0f : 2.0f) * step),
              wide, palette::Danger, 34.0f, [ref] {
                  if (ref) ref->OnBtnResetAllData();
              });
    // The transfer view and its confirmation exist only with a server; otherwise the panel fields
    // set in this block keep their defaults.
    if (remote) {
        RectTransform* view = Fill("Transfer", root->transform());
        Transform* v = view->transform();
        // With these centres the code and the field cover -335 to 85 and the buttons beside them
        // 108 to 348, which fits the 740 wide panel.
        constexpr float kLeft = -125.0f; // the code and the field
        constexpr float kRight = 228.0f; // their buttons
        const Vector2 side(240.0f, kMinTouchTarget);
        AddText(v, "TransferTitle", "YOUR TRANSFER CODE", Vector2(0.5f), Vector2(0.0f, 270.0f),
                Vector2(700.0f, 44.0f), 32.0f, palette::Muted);
        panel->labelTransferCode = AddText(v, "TransferCode", "----", Vector2(0.5f), Vector2(kLeft, 190.0f),
                                           Vector2(420.0f, kMinTouchTarget), 52.0f);
        AddButton(v, "NewTransferCodeButton", "NEW CODE", Vector2(0.5f), Vector2(kRight, 190.0f), side,
                  palette::PanelLight, 34.0f, [ref] {
                      if (ref) ref->OnBtnNewTransferCode();
                  });
        AddText(v, "LinkTitle", "CODE FROM ANOTHER DEVICE", Vector2(0.5f), Vector2(0.0f, 95.0f),
                Vector2(700.0f, 44.0f), 32.0f, palette::Muted);
        // The field: a tap brings up the keyboard.
        Image* box = AddImage(v, "CodeField", Vector2(0.5f), Vector2(kLeft, 15.0f), Vector2(420.0f, kMinTouchTarget),
                              palette::Track, ImageShape::RoundedRect, true);
        box->cornerRadius = 20.0f;
        // The button has no transition of its own, so that it does not compete with the text field
        // for the colour of the box.
        box->gameObject()->AddComponent<Button>()->transition = ButtonTransition::None;
        Label* typed = AddText(box->transform(), "Text", "", Vector2(0.5f), Vector2(0.0f),
                               Vector2(420.0f, kMinTouchTarget), 50.0f);
        auto* field = box->gameObject()->AddComponent<TextField>();
        field->label = typed;
        field->frame = box;
        field->placeholder = "TAP TO TYPE";
        field->placeholderColor = palette::Muted;
        field->frameColor = palette::Track;
        field->focusedFrameColor = Color::RGB8(0x33, 0x42, 0x72);
        // The limit is in bytes, not characters, so a character that takes several bytes uses up
        // more of it. The longer placeholder is a separate text.
        field->maxBytes = 8;
        panel->codeField = field;
        panel->linkButton = AddButton(v, "LinkButton", "LINK", Vector2(0.5f), Vector2(kRight, 15.0f), side,
                                      palette::Primary, 42.0f, [ref] {
                                          if (ref) ref->OnBtnLink();
                                      });
        Label* status = AddText(v, "LinkStatus", "", Vector2(0.5f), Vector2(0.0f, -112.0f), Vector2(690.0f, 100.0f),
                                32.0f);
        status->wordWrap = true;
        panel->labelLinkStatus = status;
        AddButton(v, "TransferBackButton", "BACK", Vector2(0.5f), Vector2(0.0f, -238.0f),
                  Vector2(300.0f, kMinTouchTarget), palette::PanelLight, 40.0f, [ref] {
                      if (ref) ref->OnBtnHideTransfer();
                  });
        panel->transfer = view->gameObject();
        // Starts hidden, since it takes the same space as the switches.
        view->gameObject()->SetActive(false);

        // Linking replaces this device's progress: the player confirms first.
        RectTransform* confirmLink = Fill("LinkConfirm", root->transform());
        Transform* lc = confirmLink->transform();
        AddText(lc, "Question", "LINK THIS DEVICE?", Vector2(0.5f), Vector2(0.0f, 200.0f), Vector2(700.0f, 70.0f),
                48.0f, palette::DangerText);
        Label* replaced = AddText(lc, "Warning",
                                  "This device's levels, coins, gems, heroes and chests are replaced by those "
                                  "of the other device.",
                                  Vector2(0.5f), Vector2(0.0f, 55.0f), Vector2(660.0f, 170.0f), 34.0f);
        replaced->wordWrap = true;
        // The choice that replaces the progress has the danger colour and KEEP the bright one, so
        // the harmless answer stands out. The two are 30 units apart.
        panel->confirmLinkButton = AddButton(lc, "ConfirmLinkButton", "LINK", Vector2(0.5f), Vector2(-140.0f, -150.0f),
                                             Vector2(250.0f, kMinTouchTarget), palette::Danger, 42.0f, [ref] {
                                                 if (ref) ref->OnBtnConfirmLink();
                                             });
        panel->cancelLinkButton = AddButton(lc, "CancelLinkButton", "KEEP", Vector2(0.5f), Vector2(140.0f, -150.0f),
                                            Vector2(250.0f, kMinTouchTarget), palette::Primary, 42.0f, [ref] {
                                                if (ref) ref->OnBtnCancelLink();
                                            });
        panel->confirmLink = confirmLink->gameObject();
        confirmLink->gameObject()->SetActive(false);
    }
    // Nothing is erased on one tap: the player confirms first.
    RectTransform* confirm = Fill("ResetConfirm", root->transform());
    Transform* c = confirm->transform();
    AddText(c, "Question", "RESET ALL DATA?", Vector2(0.5f), Vector2(0.0f, 170.0f), Vector2(520.0f, 70.0f),
            48.0f, palette::DangerText);
    Label* warning = AddText(c, "Warning", "Your levels, coins, gems, heroes and chests are erased for good.",
                             Vector2(0.5f), Vector2(0.0f, 60.0f), Vector2(500.0f, 120.0f), 32.0f);
    warning->wordWrap = true;
    // The buttons cover -240 to -10 and 10 to 240, inside the narrow panel's 280 on either side.
    AddButton(c, "ConfirmResetButton", "RESET", Vector2(0.5f), Vector2(-125.0f, -150.0f),
              Vector2(230.0f, 120.0f), palette::Danger, 42.0f, [ref] {
                  if (ref) ref->OnBtnConfirmReset();
              });
    AddButton(c, "CancelResetButton", "KEEP", Vector2(0.5f), Vector2(125.0f, -150.0f),
              Vector2(230.0f, 120.0f), palette::Primary, 42.0f, [ref] {
                  if (ref) ref->OnBtnCancelReset();
              });
    panel->confirmReset = confirm->gameObject();
    confirm->gameObject()->SetActive(false);
    // Hidden as a whole, with the switches still active inside it, so that opening the panel shows
    // them first.
    root->gameObject()->SetActive(false);
    menu->subPanels.push_back({panel, FindTab(menu, "TabSettingsButton"), "SETTINGS"});
}
} // namespace

void BuildShopAndSettingsSubPanels(PanelMenu* menu) {
    // A null menu and a menu without the "SubPanels" node end the same way: one logged error and
    // nothing built.
    Transform* room = menu ? menu->transform()->Find("SubPanels") : nullptr;
    if (!room) {
        Log::Error("The menu has no \"SubPanels\" node: shop and settings not built");
        return;
    }
    BuildGoodies(menu, room);
    BuildSettings(menu, room);
    // The carousel follows the tab bar, whoever added their sub-panels first.
    auto rank = [](const SubPanelData& d) {
        // A sub-panel without content gets an empty id, which matches no entry and so ranks last.
        const std::string id = d.content ? d.content->SubPanelId() : "";
        const char* order[] = {"Hero", "Goodies", "LootBox", "Settings"};
        for (int i = 0; i < 4; ++i)
            if (id == order[i]) return i;
        // Unknown ids share the last rank, so a new sub-panel lands after the four named ones
        // until it is added to the list.
        return 4;
    };
    // The sort is stable, so sub-panels of equal rank keep the order they were added in. For
    // example LootBox, Hero, Goodies, Settings becomes Hero, Goodies, LootBox, Settings. Only
    // sub-panels already in the list are ordered; one added after this call stays at the end.
    std::stable_sort(menu->subPanels.begin(), menu->subPanels.end(),
                     [&](const SubPanelData& a, const SubPanelData& b) { return rank(a) < rank(b); });
}

} // namespace content::ui
