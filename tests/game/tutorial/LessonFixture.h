// The lessons in the real game: the start scene, the battle scene with its tutorial controller, the HUD,
// and touches on dummies, buttons and the field as a player gives them.
#pragma once

#include "../ui/UiScenarioFixture.h"
#include "engine/core/Prefab.h"
#include "game/battle/BaseProjectile.h"
#include "game/fx/FxLabel.h"
#include "game/fx/FxManager.h"
#include "game/tutorial/TutorialController.h"
#include "game/tutorial/TutorialStep.h"
#include "game/tutorial/TutorialTarget.h"
#include "game/ui/UiGameWeaponSwitch.h"

#include <string>
#include <vector>

namespace lesson_test {

using namespace ui_test;

class Lesson : public UiScenario {
  protected:
    // A player who has won no level is faded straight into the first battle.
    void StartNewPlayer() {
        User user;
        user.isNew = false;
        user.inventory.AddItem(InventoryItemType::WeaponPrimary, 1, 0);
        user.inventory.AddItem(InventoryItemType::WeaponSecondary, 1, 0);
        user.inventory.AddItem(InventoryItemType::Castle, 1, 0);
        user.inventory.heroes = {"ranger"};
        user.inventory.currentHeroId = "ranger";
        SettingsStore::Main().SetString("PLAYER_SAVE", SaveFormat::Write(user));
        content::RegisterContent();
        engine.LoadSceneNow(content::kStartScene);
        ASSERT_TRUE(RunUntil([this] { return Saw(GameEventType::OnGameStart); }, 12.0f));
        engine.RunSeconds(0.5f);
    }

    TutorialController* Tutorial() const { return FindObjectOfType<TutorialController>(); }
    TutorialStage Stage() const { return TutorialController::CurrentStage(); }
    PlayerController* Player() const { return Battle()->GetPlayerController(); }
    std::vector<TutorialTarget*> Dummies() const {
        std::vector<TutorialTarget*> out;
        for (TutorialTarget* t : FindObjectsOfType<TutorialTarget>())
            if (!t->gameObject()->IsDestroying()) out.push_back(t);
        return out;
    }
    Vector2 Screen(Vector3 world) const { return Vector2(Camera::main()->WorldToScreenPoint(world)); }
    void TapAt(Vector2 screen) {
        ScriptedPointer::Tap(screen, 2);
        engine.RunFrames(5);
    }
    // Taps the nearest standing dummy's chest whenever the bow in hand is loaded, until the stage moves on.
    bool ShootDummiesUntilStageLeaves(TutorialStage stage, float seconds) {
        return RunUntil(
            [this, stage] {
                if (Stage() != stage) return true;
                BaseWeapon* w = Player()->CurrentWeapon();
                std::vector<TutorialTarget*> dummies = Dummies();
                if (w && w->CanShoot() && !dummies.empty()) {
                    TutorialTarget* first = dummies.front();
                    for (TutorialTarget* d : dummies)
                        if (d->transform()->position().x < first->transform()->position().x) first = d;
                    ScriptedPointer::Tap(Screen(first->transform()->position() + Vector3(0, 1.15f, 0)), 1);
                    engine.RunFrames(3);
                }
                return false;
            },
            seconds);
    }
    std::vector<std::string> LabelTexts() const {
        std::vector<std::string> out;
        for (FxLabel* l : FindObjectsOfType<FxLabel>(true))
            if (l->label && !l->gameObject()->IsDestroying()) out.push_back(l->label->text);
        return out;
    }
    int Played(SfxType type) const {
        SoundManager* s = FindObjectOfType<SoundManager>();
        return s ? static_cast<int>(std::count(s->played().begin(), s->played().end(), type)) : -1;
    }
};

} // namespace lesson_test
