// The weapon switch of the battle HUD: swaps the primary and fire bows and shows whether each is loaded.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/util/Event.h"

#include <string>
#include <vector>

class BaseWeapon;
class PlayerController;

struct UiWeaponSwitchBtnData {
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::Label> clipLabel;
    engine::Ref<engine::Image> weaponIcon;
    engine::Ref<engine::Image> reloadBar;
    engine::Ref<engine::Animator> highlightAnimator;
};

class UiGameWeaponSwitch : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;
    UiWeaponSwitchBtnData weaponPrimary;
    UiWeaponSwitchBtnData weaponSecondary;
    std::vector<engine::Ref<engine::GameObject>> switchArrows;

    // Raised after every switch (the tutorial listens).
    static inline engine::Event<> onWeaponSwitched;
    static void ResetStatics() { onWeaponSwitched.Reset(); }

    bool canSwitch() const;

    void Initialize();
    void Deinitialize();
    void OnButtonSwitch();

    void OnWeaponClipUpdated(BaseWeapon* weapon);
    void OnReloadStarted(BaseWeapon* weapon, float rtime);
    void OnShoot(BaseWeapon* weapon);

    void OnDestroy() override { Deinitialize(); }

  private:
    // Slot 0 for the primary bow, 1 for any other weapon.
    static int SlotOf(const BaseWeapon* weapon);
    UiWeaponSwitchBtnData& Slot(int slot) { return slot == 0 ? weaponPrimary : weaponSecondary; }
    static const char* BarRoutine(int slot) {
        return slot == 0 ? "AnimatePrimaryBar" : "AnimateSecondaryBar";
    }
    engine::Routine AnimateBar(int slot, float duration);
    bool CurrentIsPrimary() const;

    engine::Ref<PlayerController> _playerController;
    engine::Subscription _clipUpdated;
    engine::Subscription _reloadStarted;
    engine::Subscription _shoot;
};
