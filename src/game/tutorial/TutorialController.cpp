/*
 * Runs the lessons as a stage machine driven by game events, weapon switches, taps and the
 * Complete calls of the lesson objects. The first chain runs from LearningBow to BaseTutorialDone,
 * the second from DynamiteDrop to SecondaryTutorialDone. Transitions go through ActivateStage,
 * which does the stage's entry work and then announces it. The current stage is static and
 * outlives a controller, while the lesson object and the subscriptions belong to the instance.
 */
#include "game/tutorial/TutorialController.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "game/backend/GameData.h"
#include "game/battle/BaseWeapon.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/tutorial/TutorialStep.h"
#include "game/ui/UiGameWeaponSwitch.h"

using BackendCore::InventoryItemType;

const char* ToString(TutorialStage stage) {
    switch (stage) {
    case TutorialStage::None:
        return "None";
    case TutorialStage::LearningBow:
        return "LearningBow";
    case TutorialStage::ChangeWeapon:
        return "ChangeWeapon";
    case TutorialStage::UseFire:
        return "UseFire";
    case TutorialStage::ChangeWeaponBack:
        return "ChangeWeaponBack";
    case TutorialStage::ReadyToBattle:
        return "ReadyToBattle";
    case TutorialStage::BaseTutorialDone:
        return "BaseTutorialDone";
    case TutorialStage::DynamiteDrop:
        return "DynamiteDrop";
    case TutorialStage::DynamiteDone:
        return "DynamiteDone";
    case TutorialStage::SecondaryTutorialDone:
        return "SecondaryTutorialDone";
    }
    return "Unknown";
}

void TutorialController::Awake() {
    // The static stage may still hold the value a former controller left, so it is cleared here,
    // without an announcement.
    _currentStage = TutorialStage::None;
    _gameEvents = GameManager::onGameEvent.Subscribe([this](GameEventType e) { OnGameEvent(e); });
}

void TutorialController::OnDestroy() {
    // Both handlers capture a bare this, so the subscriptions must end before the controller does.
    _gameEvents.Reset();
    _weaponSwitched.Reset();
}

void TutorialController::OnGameEvent(GameEventType type) {
    if (type == GameEventType::OnGameCancel) {
        // Back to the menu over this scene: the lesson is dropped and starts again with the level.
        _weaponSwitched.Reset();
        RemoveCurrentStep();
        // None has no entry work, so this only announces the return, and only if some stage had
        // been set.
        if (_currentStage != TutorialStage::None) ActivateStage(TutorialStage::None);
        return;
    }
    if (type != GameEventType::OnGamePrepared) return;
    LevelManager* lm = LevelManager::InstanceIfAlive();
    if (!lm) lm = engine::FindObjectOfType<LevelManager>();
    LevelController* lc = lm ? lm->GetLevelController() : nullptr;
    // This may end up null. CurrentWeaponIs then answers false, and weapon switches no longer move
    // the stage.
    _playerController = lc ? lc->GetPlayerController() : nullptr;

    const BackendCore::User* user = BackendCore::GameData::User();
    if (!user) return;
    // A lesson starts at two points of progress only: at 0 the bow chain, at 3 the dynamite one,
    // which also needs at least one dynamite in the inventory. At 1, 2 or 4 the stage stays as it
    // was.
    if (user->lastUnlockedLevel == 0) {
        ActivateStage(TutorialStage::LearningBow);
    } else if (user->lastUnlockedLevel == 3) {
        const BackendCore::InventoryItem* dynamite =
            user->inventory.GetItem(InventoryItemType::PowerUpDynamite);
        if (dynamite && dynamite->amount > 0) ActivateStage(TutorialStage::DynamiteDrop);
    }
}

void TutorialController::ActivateStage(TutorialStage stage) {
    _currentStage = stage;
    switch (stage) {
    case TutorialStage::LearningBow:
        CreateStep(learningBowPrefab, "bow");
        break;
    case TutorialStage::ChangeWeapon:
        // ChangeWeapon can be entered a second time, when the player leaves UseFire by switching
        // back, so an existing subscription is kept.
        if (!_weaponSwitched)
            _weaponSwitched = UiGameWeaponSwitch::onWeaponSwitched.Subscribe([this] { OnWeaponSwitched(); });
        RemoveCurrentStep();
        break;
    case TutorialStage::UseFire:
        CreateStep(learningFirePrefab, "fire");
        break;
    case TutorialStage::ChangeWeaponBack:
        RemoveCurrentStep();
        break;
    case TutorialStage::ReadyToBattle:
        // No later stage of this chain depends on the weapon in hand; from here a tap moves the
        // lesson on.
        _weaponSwitched.Reset();
        RemoveCurrentStep();
        break;
    case TutorialStage::BaseTutorialDone:
        RemoveCurrentStep();
        break;
    case TutorialStage::DynamiteDrop:
        CreateStep(learningDynamitePrefab, "dynamite");
        // The lesson is about the dynamite: the bow holds no arrow until it is over.
        SetCurrentWeaponBullets(0);
        break;
    case TutorialStage::SecondaryTutorialDone:
        // Reverses the 0 set at DynamiteDrop. It acts on whatever weapon is in hand at this
        // moment, not on a remembered one.
        SetCurrentWeaponBullets(1);
        RemoveCurrentStep();
        break;
    case TutorialStage::None:
    // CompleteDynamiteStep has already removed the lesson object, so DynamiteDone has nothing to
    // do but wait for a tap.
    case TutorialStage::DynamiteDone:
        break;
    }
    // Announced last, so listeners find the lesson object and the bullet count already changed.
    AnnounceStage(stage);
}

void TutorialController::Update() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    // The else-if keeps one tap to one transition.
    if (_currentStage == TutorialStage::ReadyToBattle)
        ActivateStage(TutorialStage::BaseTutorialDone);
    else if (_currentStage == TutorialStage::DynamiteDone)
        ActivateStage(TutorialStage::SecondaryTutorialDone);
}

void TutorialController::OnWeaponSwitched() {
    // Switching to the secondary weapon in ChangeWeapon starts the fire lesson. Switching back to
    // the primary before that lesson is complete returns to ChangeWeapon, which removes it, and
    // the next switch creates it afresh.
    if (_currentStage == TutorialStage::ChangeWeapon && CurrentWeaponIs(false))
        ActivateStage(TutorialStage::UseFire);
    else if (_currentStage == TutorialStage::UseFire && CurrentWeaponIs(true))
        ActivateStage(TutorialStage::ChangeWeapon);
    else if (_currentStage == TutorialStage::ChangeWeaponBack && CurrentWeaponIs(true))
        ActivateStage(TutorialStage::ReadyToBattle);
}

bool TutorialController::CurrentWeaponIs(bool primary) const {
    const BaseWeapon* weapon = _playerController ? _playerController->CurrentWeapon() : nullptr;
    // With no weapon both questions get false, so CurrentWeaponIs(false) is not the opposite of
    // CurrentWeaponIs(true).
    if (!weapon) return false;
    return primary ? weapon->ItemType() == InventoryItemType::WeaponPrimary
                   : weapon->ItemType() == InventoryItemType::WeaponSecondary;
}

void TutorialController::SetCurrentWeaponBullets(int count) {
    BaseWeapon* weapon = _playerController ? _playerController->CurrentWeapon() : nullptr;
    if (!weapon) {
        engine::Log::Error("Tutorial: no weapon in hand to load or unload");
        return;
    }
    weapon->BaseWeaponStats.numberOfBullets = count;
    // The count is written straight into the weapon's stats, so the event has to be raised by hand
    // for its listeners to hear of it.
    BaseWeapon::onClipUpdated.Invoke(weapon);
}

void TutorialController::CompleteUseBowStep() {
    // Called from StepLearningBow once its last target breaks. ActivateStage removes the step
    // again for ChangeWeapon, but by then the reference is empty and that call does nothing.
    RemoveCurrentStep();
    ActivateStage(TutorialStage::ChangeWeapon);
}

void TutorialController::CompleteUseFireStep() {
    RemoveCurrentStep();
    ActivateStage(TutorialStage::ChangeWeaponBack);
}

void TutorialController::CompleteDynamiteStep() {
    // This removal is needed here, because the entry for DynamiteDone does not do it.
    RemoveCurrentStep();
    ActivateStage(TutorialStage::DynamiteDone);
}

TutorialStep* TutorialController::currentStep() const { return _currentStep.get(); }

void TutorialController::CreateStep(const engine::Prefab* prefab, const char* what) {
    // The old lesson goes first, so there is never more than one. If creation then fails, no
    // lesson is left, yet ActivateStage still announces the stage.
    RemoveCurrentStep();
    if (!prefab) {
        engine::Log::Error(std::string("Tutorial: no template for the ") + what + " lesson");
        return;
    }
    // Under the level container like everything else of the battle, so a return to the menu clears it.
    LevelManager* lm = LevelManager::InstanceIfAlive();
    engine::GameObject* go = engine::Instantiate(
        *prefab, engine::Vector3(0.0f), engine::Quaternion(1, 0, 0, 0), lm ? lm->LevelContainer() : nullptr);
    TutorialStep* step = go ? go->GetComponentInChildren<TutorialStep>(true) : nullptr;
    if (!step) {
        engine::Log::Error("Tutorial: template has no lesson step: " + prefab->name);
        if (go) engine::Destroy(go);
        return;
    }
    // Stored before Initialize, so currentStep() already returns the lesson while it sets itself
    // up.
    _currentStep = step;
    step->Initialize(this);
}

void TutorialController::RemoveCurrentStep() {
    if (TutorialStep* step = _currentStep.get()) step->DestroyStep();
    // Destruction waits for the end of the frame; resetting the reference makes currentStep()
    // return nullptr at once and turns a repeated removal into a no-op.
    _currentStep.Reset();
}
