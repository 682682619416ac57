/*
 * Connects the weapon switch to the battle's weapons. Initialize finds the player, subscribes to
 * the static BaseWeapon events and sets up both slots; from then on clip, reload and shot events
 * drive the bars and highlights, and OnButtonSwitch swaps the weapon. Each slot has its own named
 * bar routine, so one weapon's reload does not disturb the other's bar. Deinitialize ends the
 * event flow.
 */
#include "game/ui/UiGameWeaponSwitch.h"

#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "game/battle/BaseWeapon.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"
#include "game/ui/UiIcons.h"

#include <algorithm>

using BackendCore::InventoryItemType;

bool UiGameWeaponSwitch::canSwitch() const {
    // True also guarantees a player controller, which OnButtonSwitch relies on when it calls
    // SwapWeapon.
    return _playerController && _playerController->playerWeapons.size() > 1;
}

int UiGameWeaponSwitch::SlotOf(const BaseWeapon* weapon) {
    // A null weapon lands in slot 1 too, so the event handlers check for null before asking.
    return weapon && weapon->ItemType() == InventoryItemType::WeaponPrimary ? 0 : 1;
}

bool UiGameWeaponSwitch::CurrentIsPrimary() const {
    const BaseWeapon* current = _playerController ? _playerController->CurrentWeapon() : nullptr;
    return current && current->ItemType() == InventoryItemType::WeaponPrimary;
}

void UiGameWeaponSwitch::Initialize() {
    // Dropped first, so a failed lookup cannot leave the previous battle's player in place.
    _playerController.Reset();
    if (LevelManager* lm = LevelManager::Instance())
        if (LevelController* lc = lm->GetLevelController()) _playerController = lc->GetPlayerController();

    _clipUpdated = BaseWeapon::onClipUpdated.Subscribe([this](BaseWeapon* w) { OnWeaponClipUpdated(w); });
    _reloadStarted =
        BaseWeapon::onReloadStarted.Subscribe([this](BaseWeapon* w, float t) { OnReloadStarted(w, t); });
    _shoot = BaseWeapon::onShoot.Subscribe([this](BaseWeapon* w) { OnShoot(w); });

    const bool can = canSwitch();
    if (weaponSecondary.content) weaponSecondary.content->SetActive(can);
    // Also re-enabled, so a battle without a second bow does not lock the next one.
    if (auto* button = GetComponent<engine::Button>()) button->interactable = can;
    for (auto& arrow : switchArrows)
        if (arrow) arrow->SetActive(can);

    const GamePlayConfigScriptable* config = GameManager::GamePlayConfig();
    auto icon = [config](UiWeaponSwitchBtnData& slot, InventoryItemType type) {
        const ItemInGameData* data = config ? config->GetInGameItemData(type) : nullptr;
        // Without config data the slot keeps the icon it already has.
        if (slot.weaponIcon && data) UiIcons::Apply(slot.weaponIcon.get(), data->mainIcon);
    };
    // Gives null for an index past the end, so a battle with one weapon skips the second slot's
    // update.
    const auto weapon = [this](std::size_t i) -> BaseWeapon* {
        return _playerController && i < _playerController->playerWeapons.size()
                   ? _playerController->playerWeapons[i].get()
                   : nullptr;
    };
    icon(weaponPrimary, InventoryItemType::WeaponPrimary);
    if (BaseWeapon* w = weapon(0)) OnWeaponClipUpdated(w);
    icon(weaponSecondary, InventoryItemType::WeaponSecondary);
    if (BaseWeapon* w = weapon(1)) OnWeaponClipUpdated(w);

    if (animator) animator->SetBool("Primary", CurrentIsPrimary());
    // This comes after the clip updates above, which may have set a bar to 0, so both bars start
    // out full.
    for (UiWeaponSwitchBtnData* slot : {&weaponPrimary, &weaponSecondary})
        if (slot->reloadBar) slot->reloadBar->fillAmount = 1.0f;
}

// The handlers capture this, so the subscriptions must not outlive the component; OnDestroy calls
// here as well.
void UiGameWeaponSwitch::Deinitialize() {
    _clipUpdated.Reset();
    _reloadStarted.Reset();
    _shoot.Reset();
}

void UiGameWeaponSwitch::OnWeaponClipUpdated(BaseWeapon* weapon) {
    if (!weapon) return;
    const int slot = SlotOf(weapon);
    // A running fill is stopped first, or it would overwrite the value set below on its next
    // frame.
    StopCoroutine(BarRoutine(slot));
    // The bar shows loaded or empty, nothing between: exactly 1 bullet fills it, any other count
    // empties it.
    if (auto& bar = Slot(slot).reloadBar)
        bar->fillAmount = weapon->BaseWeaponStats.numberOfBullets == 1 ? 1.0f : 0.0f;
}

void UiGameWeaponSwitch::OnReloadStarted(BaseWeapon* weapon, float rtime) {
    // A weapon that already holds its bullet has nothing to reload, so its bar is left alone.
    if (!weapon || weapon->BaseWeaponStats.numberOfBullets == 1) return;
    const int slot = SlotOf(weapon);
    StopCoroutine(BarRoutine(slot));
    // On an inactive object no fill is started, and the bar stays as it was until another event
    // changes it.
    if (!gameObject()->activeInHierarchy()) return;
    StartCoroutine(BarRoutine(slot), AnimateBar(slot, rtime));
}

engine::Routine UiGameWeaponSwitch::AnimateBar(int slot, float duration) {
    float elapsed = 0.0f;
    // After 0.5 s of a 2 s reload the bar is at 0.25. A duration of 0 skips the loop, and with it
    // the division, and goes straight to full.
    while (elapsed < duration) {
        if (auto& bar = Slot(slot).reloadBar) bar->fillAmount = std::clamp(elapsed / duration, 0.0f, 1.0f);
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    if (auto& bar = Slot(slot).reloadBar) bar->fillAmount = 1.0f;
}

void UiGameWeaponSwitch::OnShoot(BaseWeapon* weapon) {
    if (!weapon) return;
    if (auto& highlight = Slot(SlotOf(weapon)).highlightAnimator) highlight->Play("OnShoot", 0, 0.0f);
}

void UiGameWeaponSwitch::OnButtonSwitch() {
    if (!canSwitch()) return;
    SoundManager::Play(SfxType::WeaponSwitch);
    Veltrano::CrossPlatformVibration::SingleVibration(Veltrano::VibrationIntensity::Selection);
    _playerController->SwapWeapon();
    // Read after the swap, so the animator gets the new weapon. Listeners are told last, when
    // weapon and display already agree.
    if (animator) animator->SetBool("Primary", CurrentIsPrimary());
    onWeaponSwitched.Invoke();
}
