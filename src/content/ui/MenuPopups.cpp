// Layouts of the popups over the menu (no lives, new item, loot-box reward, hero ability) as
// templates, and the canvas their controller opens them on.
#include "content/ui/MenuShopPanels.h"
#include "content/ui/UiKit.h"

#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"
#include "engine/util/FloatMath.h"
#include "game/backend/GameData.h"
#include "game/ui/PopupController.h"
#include "game/ui/Popups.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace engine;
using BackendCore::HeroSkillType;

namespace content::ui {

namespace {
// A tap on the dim backdrop around a popup closes it, when the popup offers a close.
class CloseOnTapOutside : public Component {
  public:
    Ref<Image> backdrop;
    std::function<bool()> canClose;
    std::function<void()> close;
    void Update() override {
        // Each touch is handled on its own: the finger is remembered when it goes down on the
        // backdrop, and the popup closes only if that same finger also lifts there.
        for (const Touch& t : Input::touches()) {
            UIRaycastHit hit;
            // The hit graphic must be the backdrop itself. A touch that hits another graphic, such
            // as a button, does not count as outside, and without a backdrop no touch does.
            const bool outside = backdrop && UI::Raycast(t.position, hit) && hit.graphic == backdrop.get();
            if (t.phase == TouchPhase::Began) {
                if (outside) _fingers.push_back(t.fingerId);
            } else if (t.phase == TouchPhase::Ended) {
                const auto it = std::find(_fingers.begin(), _fingers.end(), t.fingerId);
                // A finger that went down on the card and slid out before lifting was never
                // remembered, so its release is ignored.
                if (it == _fingers.end()) continue;
                // The id is forgotten before the checks below, so a release that does not close
                // the popup leaves nothing behind for a later touch with the same id.
                _fingers.erase(it);
                // canClose is asked at the moment of release, so a popup that hid its close button
                // while the finger was down stays open.
                if (outside && canClose && canClose() && close) {
                    close();
                    // Leaving the loop here keeps two fingers lifted in one frame from calling
                    // close twice.
                    return;
                }
            }
        }
    }

  private:
    // Ids of the fingers whose touch began on the backdrop.
    std::vector<int> _fingers;
};

void CloseOutside(GameObject* root, std::function<bool()> canClose, std::function<void()> close) {
    auto* c = root->AddComponent<CloseOnTapOutside>();
    // The backdrop is the Image on the root itself, so that Image has to exist before this call.
    // Frame adds it.
    c->backdrop = root->GetComponent<Image>();
    c->canClose = std::move(canClose);
    c->close = std::move(close);
}

// A full-screen root with a dim backdrop that swallows touches, and the popup's card in the middle.
// Only the card and what is on it pop in: the backdrop covers the whole screen from the first frame.
Transform* Frame(const char* name, GameObject*& rootOut, Vector2 size) {
    RectTransform* root = RectTransform::Create(name);
    root->Stretch();
    root->safeAreaForChildren = true;
    auto* dim = root->gameObject()->AddComponent<Image>();
    dim->color = palette::Dim;
    // CloseOnTapOutside finds the backdrop by raycast, so the image has to be a raycast target as
    // well as a cover for what lies beneath.
    dim->raycastTarget = true;
    RectTransform* content = RectTransform::Create("Content", root->transform());
    content->Stretch();
    content->gameObject()->AddComponent<PopIn>()->overshoot = 1.05f;
    // The card is a sibling of the widgets the builders add later, not their parent. Both are
    // centred on the same point, so widget positions can be read as offsets from the card's
    // centre.
    AddPanel(content->transform(), "Card", Vector2(0.5f), Vector2(0.0f), size, palette::Panel, 30.0f);
    // The caller gets two things: the root, which carries the popup component, and the content
    // transform, which is the parent for the widgets.
    rootOut = root->gameObject();
    return content->transform();
}

// The close button sits on the card's top-right corner; its hit area reaches kCloseReach into the card,
// so a popup's title stays below TitleY.
constexpr float kCloseInset = 14.0f;
// The button's centre lies kCloseInset inside the corner and half of its touch size reaches
// further in, so the reach is the sum of the two.
constexpr float kCloseReach = kCloseInset + kMinTouchTarget * 0.5f;
// Gives the title's centre measured from the card's centre, with 4 units of air under the button.
// For a card 560 high and a title 80 high that is 280 - kCloseReach - 40 - 4 = 236 - kCloseReach.
float TitleY(Vector2 cardSize, float titleHeight) {
    return cardSize.y * 0.5f - kCloseReach - titleHeight * 0.5f - 4.0f;
}

// The popup's opening, timed by an animator played whenever the popup shows: its cues carry the
// sounds and pulses of the moment.
Animator* Opening(GameObject* root, float seconds) {
    // The animator only keeps the time here; callers hang their cues on the "Open" state, with cue
    // times given as fractions of its length.
    auto* anim = root->AddComponent<Animator>();
    anim->AddState("Open", seconds, false);
    auto* play = root->AddComponent<PlayOnEnable>();
    play->animator = anim;
    play->state = "Open";
    return anim;
}

// Gives a popup its two ways out, the corner button and a tap on the backdrop, both ending in
// OnBtnClose. T must have a closeButton field and an OnBtnClose method, and the popup must sit on
// the root made by Frame.
template <typename T> void CloseButton(Transform* parent, Vector2 cardSize, T* popup) {
    Ref<T> ref = popup;
    // The backdrop closes the popup only while the corner button is active and enabled, so hiding
    // or disabling the button blocks both ways out at once.
    CloseOutside(
        popup->gameObject(),
        [ref] { return ref && ref->closeButton && ref->closeButton->isActiveAndEnabled(); },
        [ref] {
            if (ref) ref->OnBtnClose();
        });
    // The callback above reads closeButton through the popup when a finger lifts, not when it is
    // created, so assigning the button only now is early enough.
    popup->closeButton = AddButton(parent, "PopupCloseButton", "X", Vector2(0.5f),
                                   Vector2(cardSize.x * 0.5f - kCloseInset, cardSize.y * 0.5f - kCloseInset),
                                   Vector2(kMinTouchTarget), palette::Danger, 40.0f, [ref] {
                                       if (ref) ref->OnBtnClose();
                                   });
}

// The no-lives choice: what the player can use is the bright button. The free video when one is
// ready; the gem refill when the gems are there (grey when they are not: a tap says why); a button
// left alone sits in the middle.
class NoLivesChoiceLook : public Component {
  public:
    Ref<RectTransform> ad, refill;
    Ref<Image> adFace, refillFace;
    void LateUpdate() override {
        // Which choices exist is read back from the two holders on each pass, so whoever shows or
        // hides them does not have to tell this component.
        const bool adShown = ad && ad->gameObject()->activeSelf();
        const bool refillShown = refill && refill->gameObject()->activeSelf();
        const BackendCore::User* user = BackendCore::GameData::User();
        const BackendCore::GameDataScriptable* config = BackendCore::GameData::Config();
        // A missing user or config counts as not affordable, so the refill stays grey until both
        // are there. Holding exactly the cost is enough.
        const bool affordable = user && config && user->wallet.hardCurrency >= config->refillAllLivesCost;
        if (adFace) adFace->color = palette::Primary;
        // The refill turns bright only when it is affordable and no video is offered; with the
        // video shown, the video is the one bright button even if the gems are there.
        if (refillFace) refillFace->color = affordable && !adShown ? palette::Primary : palette::PanelLight;
        // With both shown they stand at -175 and 175, the places BuildNoLives gave them; with one
        // shown the offset is 0 and it moves to the middle. Only x is written, so the height from
        // the layout stays.
        const float x = adShown && refillShown ? 175.0f : 0.0f;
        if (ad) ad->anchoredPosition.x = -x;
        if (refill) refill->anchoredPosition.x = x;
    }
};

GameObject* BuildNoLives() {
    GameObject* go = nullptr;
    // Frame, TitleY and CloseButton all work from this one size; passing different sizes would put
    // the title or the button off the card.
    const Vector2 size(760.0f, 560.0f);
    Transform* t = Frame("Popup_NoLives", go, size);
    auto* popup = go->AddComponent<Popup_NoLives>();
    Ref<Popup_NoLives> ref = popup;
    AddText(t, "Title", "OUT OF LIVES", Vector2(0.5f), Vector2(0.0f, TitleY(size, 80.0f)),
            Vector2(600.0f, 80.0f), 58.0f, palette::CastleHp);
    AddIcon(t, "Heart", "heart", Vector2(0.5f), Vector2(-130.0f, 60.0f), 110.0f);
    AddText(t, "Next", "NEXT LIFE IN", Vector2(0.5f), Vector2(90.0f, 92.0f), Vector2(300.0f, 44.0f),
            kBodyText, palette::Muted);
    popup->livesTimer = AddText(t, "Timer", "", Vector2(0.5f), Vector2(80.0f, 38.0f), Vector2(260.0f, 60.0f),
                                44.0f, Color::White());

    // The holder, not the button, is what gets hidden and moved: btnWatchAd and NoLivesChoiceLook
    // both point to it, so the button and its two lines of text travel together.
    RectTransform* ad = Node("WatchAd", t, Vector2(0.5f), Vector2(-175.0f, -110.0f), Vector2(330.0f, 130.0f));
    // This colour is only a start: NoLivesChoiceLook sets the face's colour on each pass. The
    // button's own text is empty because two separate lines are laid on it below.
    Button* adButton = AddButton(ad->transform(), "WatchAdButton", "", Vector2(0.5f), Vector2(0.0f),
                                 Vector2(320.0f, kMinTouchTarget), palette::PanelLight, kBodyText, [ref] {
                                     if (ref) ref->OnBtnWatchAd();
                                 });
    // The two lines are 44 high and centred 26 above and below the button's middle, which leaves 8
    // units between them.
    AddText(adButton->transform(), "Caption", "WATCH VIDEO", Vector2(0.5f), Vector2(0.0f, 26.0f),
            Vector2(306.0f, 44.0f), kBodyText);
    popup->btnWatchAddLabel =
        AddText(adButton->transform(), "Lives", "", Vector2(0.5f), Vector2(0.0f, -26.0f),
                Vector2(306.0f, 44.0f), kBodyText, palette::DangerText);
    popup->btnWatchAd = ad->gameObject();

    RectTransform* refill =
        Node("Refill", t, Vector2(0.5f), Vector2(175.0f, -110.0f), Vector2(330.0f, 130.0f));
    Button* refillButton =
        AddButton(refill->transform(), "RefillLivesButton", "", Vector2(0.5f), Vector2(0.0f),
                  Vector2(320.0f, kMinTouchTarget), palette::Primary, kBodyText, [ref] {
                      if (ref) ref->OnBtnRefillAll();
                  });
    AddText(refillButton->transform(), "Caption", "REFILL ALL", Vector2(0.5f), Vector2(0.0f, 26.0f),
            Vector2(306.0f, 44.0f), kBodyText);
    // The gem covers -54 to -14 and the cost label, 88 wide around 30, starts at -14, so the two
    // meet without overlapping. Widening either one means moving the other.
    AddIcon(refillButton->transform(), "Gem", "gem", Vector2(0.5f), Vector2(-34.0f, -26.0f), 40.0f);
    popup->btnRefillAllLabel =
        AddText(refillButton->transform(), "Cost", "", Vector2(0.5f), Vector2(30.0f, -26.0f),
                Vector2(88.0f, 44.0f), kBodyText, palette::Gems);
    popup->btnRefill = refill->gameObject();
    // Added once both choices exist, since it needs their holders for place and visibility and
    // their button images for colour.
    auto* choice = go->AddComponent<NoLivesChoiceLook>();
    choice->ad = ad;
    choice->refill = refill;
    choice->adFace = adButton->GetComponent<Image>();
    choice->refillFace = refillButton->GetComponent<Image>();
    CloseButton(t, size, popup);
    return go;
}

GameObject* BuildNewItem() {
    GameObject* go = nullptr;
    const Vector2 size(700.0f, 560.0f);
    Transform* t = Frame("Popup_NewItem", go, size);
    auto* popup = go->AddComponent<Popup_NewItem>();
    AddText(t, "Title", "NEW ITEM UNLOCKED!", Vector2(0.5f), Vector2(0.0f, TitleY(size, 70.0f)),
            Vector2(640.0f, 70.0f), 50.0f, palette::Coins);
    // The disc is added before the icon so that it lies behind it. It is 200 wide against the
    // icon's 164, so an 18-unit rim shows around the icon's box.
    AddImage(t, "Glow", Vector2(0.5f), Vector2(0.0f, 30.0f), Vector2(200.0f), palette::PanelLight,
             ImageShape::Circle);
    popup->icon = AddImage(t, "Icon", Vector2(0.5f), Vector2(0.0f, 30.0f), Vector2(164.0f), Color::White(),
                           ImageShape::Mesh);
    popup->itemName =
        AddText(t, "Name", "", Vector2(0.5f), Vector2(0.0f, -110.0f), Vector2(600.0f, 60.0f), 48.0f);
    // The description covers -145 to -255, just under the name, which ends at -140. The card's
    // lower edge is at -280, so a taller box would soon leave the card.
    popup->itemDescription = AddText(t, "Description", "", Vector2(0.5f), Vector2(0.0f, -200.0f),
                                     Vector2(620.0f, 110.0f), kBodyText, palette::Muted);
    popup->itemDescription->wordWrap = true;
    CloseButton(t, size, popup);
    Animator* opening = Opening(go, 1.0f);
    // Both cues sit at time 0, so the sound and the light tap come together as the popup shows.
    AddSoundCue(opening, "Open", 0.0f, SfxType::ChestOpenedA);
    AddHapticCue(opening, "Open", 0.0f, HapticCue::Light);
    return go;
}

// The chest opens before the reward shows: it drops in and shakes while the card fades in, its lid
// flies off as the reward appears, and a chest of coins alone shows them big in the middle.
class ChestOpeningLook : public Component {
  public:
    // The content going active is the signal for the reveal: this component watches it and never
    // switches it.
    Ref<GameObject> content, chest;
    Ref<RectTransform> lid, body;
    Ref<GameObject> gem, skin, powerUp;
    Ref<RectTransform> coinIcon, coinLabel;
    void OnEnable() override { _time = 0.0f; }
    void LateUpdate() override {
        // Unscaled time keeps the chest moving even when the game's time scale is zero.
        _time += Time::unscaledDeltaTime();
        const bool revealed = content && content->activeSelf();
        // The moment of the reveal is taken once, on the first pass that finds the content active;
        // the lid's flight is measured from it.
        if (revealed && _openedAt < 0.0f) _openedAt = _time;
        if (chest && lid && body) {
            const float opened = _openedAt < 0.0f ? 0.0f : _time - _openedAt;
            // The shake swells to its full swing of 6 over the first third of a second and stops
            // at the reveal. At 0.1 s the ramp is 0.3, so the swing is 1.8.
            const float shake =
                _openedAt < 0.0f ? engine::fmath::Sin(_time * 42.0f) * 6.0f * math::Clamp01(_time * 3.0f) : 0.0f;
            body->transform()->SetLocalRotation(math::RotationZ(shake));
            // The chest lands in a quarter of a second, slowing as it arrives, because the
            // remaining height is squared: y is 130 at the start, 40 at 0.125 s and 10 from 0.25 s
            // on.
            const float drop = 1.0f - math::Clamp01(_time / 0.25f);
            body->anchoredPosition = Vector2(0.0f, 10.0f + 120.0f * drop * drop);
            // The lid's flight runs from 0 to 1 in the 0.45 s after the reveal and carries it 80
            // across and 260 up while it turns by -70.
            const float k = math::Clamp01(opened / 0.45f);
            // The lid is the body's sibling and does not follow it by itself, so it takes the
            // body's position, which must already be set for this frame.
            lid->anchoredPosition = body->anchoredPosition + Vector2(80.0f * k, 260.0f * k);
            lid->transform()->SetLocalRotation(math::RotationZ(shake - 70.0f * k));
            // The chest disappears when the flight ends. This component sits on the popup's root,
            // not on the chest, so hiding the chest does not stop it.
            chest->SetActive(opened < 0.45f);
        }
        // A reward reference that is not set counts as not shown, so it does not stop the coins
        // from being treated as the whole reward.
        const bool coinsOnly = !(gem && gem->activeSelf()) && !(skin && skin->activeSelf()) &&
                               !(powerUp && powerUp->activeSelf());
        if (coinsOnly && coinIcon && coinLabel) {
            // Scaled by 1.8 the 80-unit coin is 144 wide and covers -232 to -88; the label, 420
            // wide around 130, starts at -80, which leaves 8 units between them.
            coinIcon->anchoredPosition = Vector2(-160.0f, 0.0f);
            coinIcon->transform()->SetLocalScale(Vector3(1.8f));
            coinLabel->anchoredPosition = Vector2(130.0f, 0.0f);
        }
    }

  private:
    float _time = 0.0f;
    // Negative means the content has not been seen active yet; afterwards it holds the value of
    // _time at the reveal.
    float _openedAt = -1.0f;
};

GameObject* BuildLootBox() {
    GameObject* go = nullptr;
    const Vector2 size(700.0f, 600.0f);
    Transform* t = Frame("Popup_LootBox", go, size);
    auto* popup = go->AddComponent<Popup_LootBox>();
    popup->canvasGroup = go->AddComponent<CanvasGroup>();
    // The title has a fixed height instead of one from TitleY because this popup has no corner
    // button to keep clear of.
    AddText(t, "Title", "CHEST OPENED!", Vector2(0.5f), Vector2(0.0f, 230.0f), Vector2(600.0f, 70.0f), 54.0f,
            palette::Coins);
    // This inner node holds only the reward, unlike the node of the same name that Frame returns,
    // which holds the whole popup. The popup and ChestOpeningLook both get this inner one.
    RectTransform* content =
        Node("Content", t, Vector2(0.5f), Vector2(0.0f, -10.0f), Vector2(640.0f, 380.0f));
    Transform* c = content->transform();
    AddIcon(c, "Coin", "coin", Vector2(0.5f), Vector2(-200.0f, 130.0f), 80.0f);
    popup->coinLabel = AddText(c, "Coins", "", Vector2(0.5f), Vector2(60.0f, 130.0f), Vector2(420.0f, 70.0f),
                               48.0f, palette::Coins, TextAlignment::MiddleLeft);
    popup->reward_Gem =
        AddIcon(c, "RewardGem", "gem", Vector2(0.5f), Vector2(0.0f, 0.0f), 150.0f)->gameObject();
    Image* skin = AddImage(c, "RewardSkin", Vector2(0.5f), Vector2(0.0f), Vector2(150.0f), Color::White(),
                           ImageShape::Mesh);
    popup->reward_Skin = skin->gameObject();
    popup->reward_SkinImage = skin;
    Image* power = AddImage(c, "RewardPowerup", Vector2(0.5f), Vector2(0.0f), Vector2(150.0f), Color::White(),
                            ImageShape::Mesh);
    popup->reward_Powerup = power->gameObject();
    popup->reward_PowerupImage = power;
    // The three rewards lie on the same spot, so they start hidden. ChestOpeningLook also reads
    // their active flags to tell a chest of coins alone.
    for (GameObject* reward :
         {popup->reward_Gem.get(), popup->reward_Skin.get(), popup->reward_Powerup.get()})
        reward->SetActive(false);
    popup->rewardNameLabel =
        AddText(c, "RewardName", "", Vector2(0.5f), Vector2(0.0f, -120.0f), Vector2(600.0f, 70.0f), 46.0f);
    popup->content = content->gameObject();
    // The chest stands beside the content, not inside it, because it has to be seen while the
    // content is still inactive.
    RectTransform* chest = Node("Chest", t, Vector2(0.5f), Vector2(0.0f, -10.0f), Vector2(300.0f));
    Image* body = AddIcon(chest->transform(), "Body", "chest_body", Vector2(0.5f), Vector2(0.0f), 280.0f);
    Image* lid = AddIcon(chest->transform(), "Lid", "chest_lid", Vector2(0.5f), Vector2(0.0f), 280.0f);
    auto* look = go->AddComponent<ChestOpeningLook>();
    look->content = content->gameObject();
    look->chest = chest->gameObject();
    look->body = body->GetComponent<RectTransform>();
    look->lid = lid->GetComponent<RectTransform>();
    look->gem = popup->reward_Gem;
    look->skin = popup->reward_Skin;
    look->powerUp = popup->reward_Powerup;
    // Looked up by name, so it must stay the same as the name given to the coin icon above.
    look->coinIcon = content->transform()->Find("Coin")->gameObject()->GetComponent<RectTransform>();
    look->coinLabel = popup->coinLabel->GetComponent<RectTransform>();
    Ref<Popup_LootBox> ref = popup;
    RectTransform* close = Node("Close", t, Vector2(0.5f), Vector2(0.0f, -240.0f), Vector2(320.0f, 100.0f));
    AddButton(close->transform(), "LootBoxCollectButton", "COLLECT", Vector2(0.5f), Vector2(0.0f),
              Vector2(300.0f, 120.0f), palette::Primary, 44.0f, [ref] {
                  if (ref) ref->OnBtnClose();
              });
    popup->btnClose = close->gameObject();
    // CloseButton does not fit here, since btnClose is a whole object with a labelled button in
    // it, so the backdrop is wired by hand. It closes the popup only while that object is visible.
    CloseOutside(
        go, [ref] { return ref && ref->btnClose && ref->btnClose->activeInHierarchy(); },
        [ref] {
            if (ref) ref->OnBtnClose();
        });
    // The lid creaks open; as the reward shows (half a second in) it lands with a "ta-da".
    const float seconds = 3.0f, reveal = 0.5f / seconds;
    // Cue times are fractions of the state, so dividing by the length keeps them at fixed seconds:
    // 0.5 / 3 is about 0.167. The cues follow this clock and do not watch the content, so they
    // must be changed along with the time of the reveal.
    Animator* opening = Opening(go, seconds);
    AddSoundCue(opening, "Open", 0.0f, SfxType::ChestOpened);
    AddHapticCue(opening, "Open", 0.52f / seconds, HapticCue::Medium);
    AddSoundCue(opening, "Open", reveal, SfxType::ChestOpenedB);
    AddConfettiCue(opening, "Open", reveal);
    return go;
}

GameObject* BuildAbility() {
    GameObject* go = nullptr;
    const Vector2 size(700.0f, 540.0f);
    Transform* t = Frame("Popup_Ability", go, size);
    auto* popup = go->AddComponent<Popup_Ability>();
    AddText(t, "Title", "HERO ABILITY", Vector2(0.5f), Vector2(0.0f, TitleY(size, 70.0f)),
            Vector2(600.0f, 70.0f), 50.0f, palette::Coins);
    // One hidden icon-and-amount pair is built for each skill type, all on the same spot, and
    // stored with its type so that the popup can find the right pair.
    for (HeroSkillType type : kSkillTypes) {
        RectTransform* holder = Node(std::string("Skill_") + BackendCore::ToString(type), t, Vector2(0.5f),
                                     Vector2(0.0f, 40.0f), Vector2(300.0f, 140.0f));
        AddIcon(holder->transform(), "Icon", SkillIcon(type), Vector2(0.5f), Vector2(-70.0f, 0.0f), 120.0f);
        Label* amount = AddText(holder->transform(), "Amount", "", Vector2(0.5f), Vector2(80.0f, 0.0f),
                                Vector2(160.0f, 80.0f), 60.0f, palette::Coins);
        holder->gameObject()->SetActive(false);
        popup->data.push_back({type, holder->gameObject(), amount});
    }
    popup->descriptionLabel = AddText(t, "Description", "", Vector2(0.5f), Vector2(0.0f, -140.0f),
                                      Vector2(620.0f, 120.0f), 32.0f, Color::White());
    popup->descriptionLabel->wordWrap = true;
    CloseButton(t, size, popup);
    return go;
}

// Plain words and two thumb-sized choices; no key or file name a player could not use. Bringing the
// copy back is the bright button; a tap outside decides nothing.
GameObject* BuildRestoreSave() {
    // Neither CloseButton nor CloseOutside is used here, so the backdrop only absorbs touches and
    // the two buttons below are the only controls.
    GameObject* go = nullptr;
    const Vector2 size(760.0f, 560.0f);
    Transform* t = Frame("Popup_RestoreSave", go, size);
    auto* popup = go->AddComponent<Popup_RestoreSave>();
    Ref<Popup_RestoreSave> ref = popup;
    AddText(t, "Title", "SAVED GAME", Vector2(0.5f), Vector2(0.0f, 200.0f), Vector2(640.0f, 80.0f), 56.0f,
            palette::Coins);
    Label* question = AddText(t, "Question", Popup_RestoreSave::Question, Vector2(0.5f), Vector2(0.0f, 40.0f),
                              Vector2(660.0f, 190.0f), 38.0f, Color::White());
    question->wordWrap = true;
    // The buttons are 310 wide around -170 and 170, so they end at -15 and 15 with 30 units
    // between them, which makes it hard to hit the wrong one.
    popup->restoreButton = AddButton(t, "RestoreSaveButton", "BRING IT BACK", Vector2(0.5f),
                                     Vector2(-170.0f, -170.0f), Vector2(310.0f, 130.0f), palette::Primary, 32.0f,
                                     [ref] {
                                         if (ref) ref->OnBtnRestore();
                                     });
    popup->notNowButton = AddButton(t, "NotNowButton", "NOT NOW", Vector2(0.5f), Vector2(170.0f, -170.0f),
                                    Vector2(310.0f, 130.0f), palette::PanelLight, 32.0f, [ref] {
                                        if (ref) ref->OnBtnNotNow();
                                    });
    return go;
}

// A name that is already registered keeps its first builder, so BuildPopups can run again without
// registering a template twice.
void RegisterOnce(const char* name, std::function<GameObject*()> build) {
    if (!Prefabs::Find(name)) Prefabs::Register({name, std::move(build)});
}
} // namespace

// The templates are registered before the controller is added, so they can be found by name from
// the moment it exists.
void BuildPopups() {
    RegisterOnce("Popup_NoLives", BuildNoLives);
    RegisterOnce("Popup_NewItem", BuildNewItem);
    RegisterOnce("Popup_LootBox", BuildLootBox);
    RegisterOnce("Popup_Ability", BuildAbility);
    RegisterOnce("Popup_RestoreSave", BuildRestoreSave);
    GameObject* go = GameObject::Create("Popups");
    // The popups' canvas outlives scene changes, together with the controller on it.
    DontDestroyOnLoad(go);
    // Over the panels, under the tooltip (80), the waiting screen (90) and the fade (100).
    AddScreenCanvas(go, 60);
    // The container fills the canvas, so a popup whose root stretches inside it covers the whole
    // screen.
    RectTransform* container = RectTransform::Create("Container", go->transform());
    container->Stretch();
    auto* controller = go->AddComponent<PopupController>();
    controller->popupContainer = container->gameObject();
}

} // namespace content::ui
