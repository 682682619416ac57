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
constexpr const char* kPipPrefab = "Ui_UpgradePip";
constexpr float kCardW = 245.0f;
constexpr float kCardH = 318.0f;
constexpr float kPipRowW = 220.0f;
// The card's buttons are thumb-sized: their holders (shadow included) take the card's lowest 130 px.
constexpr float kButtonH = kMinTouchTarget;
constexpr float kButtonY = 66.0f;

// Spreads the level pips evenly along their row (there is no layout group).
class PipRow : public Component {
  public:
    void LateUpdate() override {
        const auto& pips = transform()->children();
        const int n = static_cast<int>(pips.size());
        if (n == _laidOut || n == 0) return;
        _laidOut = n;
        const float gap = 3.0f;
        const float w = (kPipRowW - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
        for (int i = 0; i < n; ++i)
            if (auto* rt = RectTransform::Of(pips[static_cast<std::size_t>(i)]->gameObject()))
                rt->Place(Vector2(0.0f, 0.5f), Vector2(w * 0.5f + (w + gap) * static_cast<float>(i), 0.0f),
                          Vector2(w, 12.0f));
    }

  private:
    int _laidOut = -1;
};

// A shop button the wallet cannot pay for looks spent (grey, not green); a tap still says why.
class AffordLook : public Component {
  public:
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
            const std::string& text = f.price->text;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), price);
            const bool known = ec == std::errc() && end == text.data() + text.size();
            const bool affordable = !user || !known || user->wallet.softCurrency >= price;
            f.image->color = affordable ? f.normal : kSpent;
        }
    }
    static inline const Color kSpent = Color::RGB8(0x4A, 0x50, 0x63);
};

void RegisterPipPrefab() {
    if (Prefabs::Find(kPipPrefab)) return;
    Prefabs::Register({kPipPrefab, [] {
                           RectTransform* root = RectTransform::Create("Pip");
                           root->Place(Vector2(0.0f, 0.5f), Vector2(0.0f), Vector2(16.0f));
                           auto* track = root->gameObject()->AddComponent<Image>();
                           track->shape = ImageShape::RoundedRect;
                           track->cornerRadius = 5.0f;
                           track->color = palette::Track;
                           track->raycastTarget = false;
                           Image* bar = AddImage(root->transform(), "Bar", Vector2(0.5f), Vector2(0.0f),
                                                 Vector2(0.0f), palette::Primary, ImageShape::RoundedRect);
                           RectTransform::Of(bar->gameObject())->Stretch(Vector2(2.0f), Vector2(2.0f));
                           bar->cornerRadius = 4.0f;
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
    anim->AddTransition({"Buy", "Idle", "", true, true, 0.0f});
    anim->Play("Idle");
    auto* look = go->AddComponent<AnimatorLook>();
    look->animator = anim;
    look->group = group;
    look->look = [](std::string_view state, float phase) {
        AnimatorLook::Look l;
        if (state == "Buy") l.scale = 1.0f + 0.12f * engine::fmath::Sin(phase * 3.14159f);
        return l;
    };
    return anim;
}

UiGoodiesItem* BuildCard(Transform* parent, InventoryItemType type, Vector2 pos) {
    const std::string typeName = BackendCore::ToString(type);
    RectTransform* card = Node("Card_" + typeName, parent, Vector2(0.0f, 1.0f), pos, Vector2(kCardW, kCardH));
    auto* group = card->gameObject()->AddComponent<CanvasGroup>();
    auto* item = card->gameObject()->AddComponent<UiGoodiesItem>();
    item->itemType = type;
    AddBuyAnimator(card->gameObject(), group);
    Ref<UiGoodiesItem> ref = item;
    Transform* t = card->transform();

    // Owned face, top down: icon with name and level, stats, charges owned, level pips, and the buttons
    // along the bottom edge, whose hit areas take the card's lowest 122 px.
    RectTransform* on = Fill("Unlocked", t);
    Transform* u = on->transform();
    AddPanel(u, "Back", Vector2(0.5f), Vector2(0.0f), Vector2(kCardW, kCardH), palette::Panel, 22.0f);
    item->itemIcon = AddImage(u, "Icon", Vector2(0.0f, 1.0f), Vector2(34.0f, -32.0f), Vector2(52.0f),
                              Color::White(), ImageShape::Mesh);
    item->labelItemName = AddText(u, "Name", "", Vector2(0.0f, 1.0f), Vector2(66.0f + 85.0f, -20.0f),
                                  Vector2(170.0f, 32.0f), 24.0f, Color::White(), TextAlignment::MiddleLeft);
    item->labelItemLevel = AddText(u, "Level", "", Vector2(0.0f, 1.0f), Vector2(66.0f + 85.0f, -49.0f),
                                   Vector2(170.0f, 24.0f), 18.0f, palette::Coins, TextAlignment::MiddleLeft);
    item->labelItemStats =
        AddText(u, "Stats", "", Vector2(0.5f, 1.0f), Vector2(0.0f, -105.0f), Vector2(kCardW - 24.0f, 88.0f),
                17.0f, palette::Muted, TextAlignment::MiddleLeft);
    item->currentAmount =
        AddText(u, "Amount", "", Vector2(0.5f, 1.0f), Vector2(0.0f, -162.0f), Vector2(kCardW - 24.0f, 24.0f),
                18.0f, Color::White(), TextAlignment::MiddleLeft);
    RectTransform* pips =
        Node("Pips", u, Vector2(0.5f, 1.0f), Vector2(0.0f, -181.0f), Vector2(kPipRowW, 12.0f));
    pips->gameObject()->AddComponent<PipRow>();
    item->progressBarContainer = pips->gameObject();
    item->barPrefab = kPipPrefab;

    // The shop sells charges of the power-ups only: their cards split the bottom edge between the two
    // buttons, the others give it all to the upgrade.
    const bool sells = type == InventoryItemType::PowerUpDynamite || type == InventoryItemType::PowerUpFreeze;
    const float slot = sells ? kCardW * 0.5f : kCardW;
    const float upgradeX = sells ? -kCardW * 0.25f : 0.0f;
    const Vector2 art(sells ? kButtonH : slot - 14.0f, kButtonH);
    // The button's shadow is a sibling: both sit in one holder that shows and hides them together.
    RectTransform* holder =
        Node("Upgrade", u, Vector2(0.5f, 0.0f), Vector2(upgradeX, kButtonY), Vector2(art.x, art.y + 8.0f));
    Button* upgrade = AddButton(holder->transform(), "UpgradeButton_" + typeName, "", Vector2(0.5f),
                                Vector2(0.0f, 4.0f), art, palette::Primary, 20.0f, [ref] {
                                    if (ref) ref->OnBtnUpgrade();
                                });
    AddText(upgrade->transform(), "Caption", "UPGRADE", Vector2(0.5f, 1.0f), Vector2(0.0f, -30.0f),
            Vector2(art.x - 6.0f, 28.0f), sells ? 17.0f : 19.0f);
    AddIcon(upgrade->transform(), "Coin", "coin", Vector2(0.5f, 0.0f), Vector2(-30.0f, 30.0f), 24.0f);
    item->labelItemUpgradeCost = AddText(upgrade->transform(), "Cost", "", Vector2(0.5f, 0.0f),
                                         Vector2(14.0f, 30.0f), Vector2(62.0f, 28.0f), 21.0f, palette::Coins);
    item->btnUpgrade = holder->gameObject();
    Label* maxed = AddText(u, "MaxedOut", "MAX LEVEL", Vector2(0.5f, 0.0f), Vector2(upgradeX, kButtonY), art,
                           sells ? 20.0f : 28.0f, palette::Coins);
    item->btnMaxedOut = maxed->gameObject();

    RectTransform* buyRow = Node("BuyRow", u, Vector2(0.5f, 0.0f), Vector2(kCardW * 0.25f, kButtonY),
                                 Vector2(art.x, art.y + 8.0f));
    Button* buy = AddButton(buyRow->transform(), "BuyButton_" + typeName, "", Vector2(0.5f),
                            Vector2(0.0f, 4.0f), art, palette::PanelLight, 20.0f, [ref] {
                                if (ref) ref->OnBtnBuy();
                            });
    AddText(buy->transform(), "Plus", "BUY +1", Vector2(0.5f, 1.0f), Vector2(0.0f, -30.0f),
            Vector2(art.x - 6.0f, 28.0f), 17.0f);
    AddIcon(buy->transform(), "Coin", "coin", Vector2(0.5f, 0.0f), Vector2(-24.0f, 30.0f), 24.0f);
    item->priceLabel = AddText(buy->transform(), "Price", "", Vector2(0.5f, 0.0f), Vector2(14.0f, 30.0f),
                               Vector2(50.0f, 28.0f), 21.0f, palette::Coins);
    item->btnBuy = buyRow->gameObject();
    auto* afford = card->gameObject()->AddComponent<AffordLook>();
    afford->faces.push_back({upgrade->GetComponent<Image>(), item->labelItemUpgradeCost, palette::Primary});
    afford->faces.push_back({buy->GetComponent<Image>(), item->priceLabel, palette::PanelLight});
    item->buyAnimator = AddBuyAnimator(buyRow->gameObject(), nullptr);
    item->contentUnlocked = on->gameObject();
    if (!sells) buyRow->gameObject()->SetActive(false);

    // Not yet owned: the item's look and what it does, behind a lock.
    RectTransform* off = Fill("Locked", t);
    Transform* l = off->transform();
    AddPanel(l, "Back", Vector2(0.5f), Vector2(0.0f), Vector2(kCardW, kCardH), palette::Track, 22.0f);
    Label* lockedName = AddText(l, "Name", "", Vector2(0.5f, 1.0f), Vector2(0.0f, -26.0f),
                                Vector2(220.0f, 36.0f), 28.0f, palette::Muted);
    item->description = AddText(l, "Description", "", Vector2(0.5f, 0.5f), Vector2(0.0f, -10.0f),
                                Vector2(215.0f, 120.0f), 19.0f, palette::Muted);
    item->description->wordWrap = true;
    AddText(l, "Lock", "LOCKED", Vector2(0.5f, 0.0f), Vector2(0.0f, 40.0f), Vector2(220.0f, 44.0f), 30.0f,
            palette::DangerText);
    item->contentLocked = off->gameObject();
    off->gameObject()->SetActive(false);
    // The locked face shows the name too; copied once the card has drawn itself.
    struct NameCopy : Component {
        Ref<Label> from, to;
        void LateUpdate() override {
            if (from && to && to->text != from->text) to->text = from->text;
        }
    };
    auto* copy = off->gameObject()->AddComponent<NameCopy>();
    copy->from = item->labelItemName;
    copy->to = lockedName;
    return item;
}

Button* FindTab(PanelMenu* menu, const char* name) {
    Transform* tab = menu->transform()->Find(std::string("Tabs/") + name);
    Button* button = tab ? tab->gameObject()->GetComponent<Button>() : nullptr;
    if (!button) Log::Error(std::string("Menu tab not found: ") + name);
    return button;
}

void BuildGoodies(PanelMenu* menu, Transform* room) {
    RegisterPipPrefab();
    RectTransform* root = Fill("SubPanel_Goodies", room);
    auto* panel = root->gameObject()->AddComponent<MenuSubPanel_Goodies>();
    panel->menuPanel = menu;
    const InventoryItemType order[] = {InventoryItemType::WeaponPrimary, InventoryItemType::WeaponSecondary,
                                       InventoryItemType::Castle, InventoryItemType::PowerUpDynamite,
                                       InventoryItemType::PowerUpFreeze};
    for (int i = 0; i < 5; ++i) {
        const int row = i / 3;
        const int col = row == 0 ? i : i - 3;
        // The second row of two sits centred under the three.
        const float x = (row == 0 ? kCardW * 0.5f : kCardW) + (kCardW + 12.0f) * static_cast<float>(col);
        const float y = -kCardH * 0.5f - (kCardH + 4.0f) * static_cast<float>(row);
        panel->items.emplace_back(BuildCard(root->transform(), order[i], Vector2(x, y)));
    }
    auto* anim = root->gameObject()->AddComponent<Animator>();
    for (const char* s : {"Left", "Right", "Neutral"})
        anim->AddState(s, 0.25f, false);
    panel->showAnimators.emplace_back(anim);
    auto* look = root->gameObject()->AddComponent<AnimatorLook>();
    look->animator = anim;
    look->group = root->gameObject()->AddComponent<CanvasGroup>();
    look->look = [](std::string_view state, float phase) {
        AnimatorLook::Look l;
        const float k = 1.0f - math::Clamp01(phase);
        l.alpha = 1.0f - k;
        if (state == "Left") l.offset = Vector2(120.0f * k, 0.0f);
        if (state == "Right") l.offset = Vector2(-120.0f * k, 0.0f);
        return l;
    };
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
    const float top = remote ? 210.0f : 150.0f, step = 140.0f;
    AddPanel(root->transform(), "Back", Vector2(0.5f), Vector2(0.0f),
             remote ? Vector2(740.0f, 640.0f) : Vector2(560.0f, 560.0f), palette::Panel, 28.0f);
    RectTransform* switches = Fill("Switches", root->transform());
    panel->switches = switches->gameObject();
    Transform* t = switches->transform();
    const Vector2 wide(remote ? 520.0f : 440.0f, 120.0f);
    Button* audio = AddButton(t, "AudioButton", "AUDIO OFF", Vector2(0.5f), Vector2(0.0f, top), wide,
                              palette::PanelLight, 40.0f, [ref] {
                                  if (ref) ref->OnBtnChangeAudio();
                              });
    panel->labelAudio = audio->transform()->Find("Caption")->gameObject()->GetComponent<Label>();
    Button* vibration = AddButton(t, "VibrationButton", "VIBRATION OFF", Vector2(0.5f), Vector2(0.0f, top - step),
                                  wide, palette::PanelLight, 40.0f, [ref] {
                                      if (ref) ref->OnBtnChangeVibration();
                                  });
    panel->labelVibration = vibration->transform()->Find("Caption")->gameObject()->GetComponent<Label>();
    if (remote)
        panel->transferButton = AddButton(t, "TransferButton", "MOVE TO A DEVICE", Vector2(0.5f),
                                          Vector2(0.0f, top - 2.0f * step), wide, palette::PanelLight, 36.0f, [ref] {
                                              if (ref) ref->OnBtnShowTransfer();
                                          });
    AddButton(t, "ResetDataButton", "RESET ALL DATA", Vector2(0.5f), Vector2(0.0f, top - (remote ? 3.0f : 2.0f) * step),
              wide, palette::Danger, 34.0f, [ref] {
                  if (ref) ref->OnBtnResetAllData();
              });
    if (remote) {
        RectTransform* view = Fill("Transfer", root->transform());
        Transform* v = view->transform();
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
    root->gameObject()->SetActive(false);
    menu->subPanels.push_back({panel, FindTab(menu, "TabSettingsButton"), "SETTINGS"});
}
} // namespace

void BuildShopAndSettingsSubPanels(PanelMenu* menu) {
    Transform* room = menu ? menu->transform()->Find("SubPanels") : nullptr;
    if (!room) {
        Log::Error("The menu has no \"SubPanels\" node: shop and settings not built");
        return;
    }
    BuildGoodies(menu, room);
    BuildSettings(menu, room);
    // The carousel follows the tab bar, whoever added their sub-panels first.
    auto rank = [](const SubPanelData& d) {
        const std::string id = d.content ? d.content->SubPanelId() : "";
        const char* order[] = {"Hero", "Goodies", "LootBox", "Settings"};
        for (int i = 0; i < 4; ++i)
            if (id == order[i]) return i;
        return 4;
    };
    std::stable_sort(menu->subPanels.begin(), menu->subPanels.end(),
                     [&](const SubPanelData& a, const SubPanelData& b) { return rank(a) < rank(b); });
}

} // namespace content::ui
