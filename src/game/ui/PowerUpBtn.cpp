/*
 * Lets the player drag a power-up from its button onto the battlefield and throws it where the
 * finger lifts. Initialize must run first, because it looks up the item data that Drop needs and
 * sets the button's look from the stock. OnPointerDown then starts a drag bound to one finger,
 * Update moves the icon and judges the release, and Drop throws the power-up and spends a charge.
 * InUse and _dragging rise together on the press and fall together in Cancel, Drop and Initialize.
 */
#include "game/ui/PowerUpBtn.h"

#include "engine/core/Prefab.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "game/backend/GameData.h"
#include "game/battle/BasePowerUp.h"
#include "game/battle/FieldTouch.h"
#include "game/core/CameraController.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/UiIcons.h"

#include <algorithm>

using namespace engine;
using BackendCore::GameData;

BackendCore::InventoryItem* PowerUpBtn::Data() const {
    // Looked up on each call and not stored, so a user record replaced between calls is not
    // reached through an old pointer.
    BackendCore::User* user = GameData::User();
    return user ? user->inventory.GetItem(type) : nullptr;
}

void PowerUpBtn::SetInactive(bool inactive) {
    _inactive = inactive;
    if (avatar) avatar->color = inactive ? cDisabled : cEnabled;
}

void PowerUpBtn::Initialize() {
    _dragging = false;
    InUse = false;
    ResetIcon();
    BackendCore::InventoryItem* data = Data();
    // No inventory entry hides the button altogether, while an entry with amount 0 keeps it
    // visible but greyed and deaf to presses.
    if (!data) {
        gameObject()->SetActive(false);
        return;
    }
    const BackendCore::GameDataScriptable* config = GameData::Config();
    _upgradableItem = config ? config->GetUpgradableItemData(type) : nullptr;
    const GamePlayConfigScriptable* gameplay = GameManager::GamePlayConfig();
    _powerUpData = gameplay ? gameplay->GetInGameItemData(type) : nullptr;
    gameObject()->SetActive(true);
    if (amountLabel) amountLabel->text = std::to_string(data->amount);
    SetInactive(data->amount <= 0);
}

void PowerUpBtn::OnPointerDown() {
    // A press during a running drag is ignored, so a second finger cannot take over _finger.
    if (InUse || _inactive) return;
    SoundManager::Play(SfxType::BtnDown);
    Veltrano::CrossPlatformVibration::SingleVibration(Veltrano::VibrationIntensity::Selection);
    InUse = true;
    _dragging = true;
    _finger = UISystem::currentFingerId();
}

void PowerUpBtn::ResetIcon() {
    // The icon rests at the zero point of its parent, so undoing a drag only needs its local
    // position reset.
    if (icon) icon->transform()->SetLocalPosition(Vector3(0.0f));
}

void PowerUpBtn::Cancel() {
    ResetIcon();
    _dragging = false;
    InUse = false;
}

void PowerUpBtn::Update() {
    if (_inactive || !_dragging) return;
    // The finger that picked the power-up up drags it; another finger's touches leave it alone.
    const std::vector<Touch>& touches = Input::touches();
    const auto finger = std::find_if(touches.begin(), touches.end(),
                                     [this](const Touch& t) { return t.fingerId == _finger; });
    if (finger == touches.end()) {
        Cancel(); // gone without a release (a reset, a lost window)
        return;
    }
    const Vector2 at = finger->position;
    const bool released = finger->phase == TouchPhase::Ended || finger->phase == TouchPhase::Canceled;
    if (!released && icon) {
        RectTransform* rt = icon->GetComponent<RectTransform>();
        RectTransform* parent = rt && rt->transform()->parent()
                                    ? rt->transform()->parent()->gameObject()->GetComponent<RectTransform>()
                                    : nullptr;
        if (rt && parent) {
            const Vector2 target = UI::ScreenToCanvasPoint(parentCanvas.get(), at);
            const Vector2 current = rt->LocalToCanvas().Apply(Vector2(0.0f));
            // Closes a share of the gap per frame that depends on frame time: at 60 frames a
            // second it is 15/60, a quarter. The clamp keeps a frame longer than 1/15 second from
            // carrying the icon past the finger.
            const Vector2 next = current + (target - current) * math::Clamp01(Time::deltaTime() * 15.0f);
            // The step in the parent's frame (the pressed button is scaled down).
            const Vector2 step = parent->LocalToCanvas().Inverse().ApplyVector(next - current);
            const Vector3 local = icon->transform()->localPosition();
            icon->transform()->SetLocalPosition(Vector3(local.x + step.x, local.y + step.y, local.z));
        }
    }
    if (released) {
        LevelManager* lm =
            LevelManager::InstanceIfAlive() ? LevelManager::InstanceIfAlive() : LevelManager::Instance();
        // The release has to pass several tests: a level in play, a point off the UI, a hit on the
        // field and, in the dynamite lesson, the marked area. Failing one goes through Cancel,
        // which spends nothing.
        if (!lm || !lm->InGame()) {
            Cancel();
            return;
        }
        // Letting go over the UI, the button itself included, thus takes the choice back.
        if (UI::IsPointerOverUI(at)) {
            Cancel();
            return;
        }
        Camera* camera = Camera::main();
        RaycastHit hit;
        if (!camera || !Physics::Raycast(FieldTouch::RayAt(*camera, at), hit, DROP_RAY_LENGTH, touchLayer)) {
            Cancel();
            return;
        }
        // A point too far left is moved to MIN_DROP_X, not refused, and the lesson's check below
        // works with the moved value.
        const float x = std::max(hit.point.x, MIN_DROP_X);
        const float y = hit.point.y;
        // The dynamite lesson only takes a drop in its marked area.
        if (TutorialController::CurrentStage() == TutorialStage::DynamiteDrop &&
            (x < 12.0f || x > 15.0f || y > 1.5f)) {
            // The area runs from x 12 to 15, both ends included, with y at most 1.5: a drop at
            // (13, 1) goes on, one at (16, 1) ends here.
            Cancel();
            return;
        }
        Drop(Vector3(x, y, 0.0f));
        return;
    }
    if (Input::GetMouseButtonDown(1)) Cancel();
}

void PowerUpBtn::Drop(Vector3 pos) {
    // The drag is ended before the stock is checked, so the early return also leaves the button
    // ready for another press.
    ResetIcon();
    _dragging = false;
    InUse = false;
    BackendCore::InventoryItem* data = Data();
    if (!data || data->amount <= 0) return;

    const Prefab* prefab = _powerUpData ? _powerUpData->Prefab() : nullptr;
    CameraController* rig = CameraController::Instance();
    if (!prefab || !_upgradableItem) {
        Log::Error("Power-up template missing for " + BackendCore::ToString(type));
    } else {
        // Without a camera rig or its spawn point, the throw starts from a fixed position.
        const Vector3 from = rig && rig->powerUpSpawnPoint ? rig->powerUpSpawnPoint->transform()->position()
                                                           : Vector3(6.0f, 11.0f, -8.0f);
        GameObject* go = Instantiate(*prefab, from, Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        if (go) {
            go->transform()->SetParent(nullptr, true);
            if (auto* powerUp = go->GetComponent<BasePowerUp>()) {
                powerUp->Throw(pos, *_upgradableItem, data->level);
            } else {
                Log::Error("Power-up template has no BasePowerUp: " + prefab->name);
            }
        }
    }

    // The charge is spent at once; the backend's count follows in the answer.
    data->amount -= 1;
    // Going from 1 to 0 disables the button right away, so no new drag can start while the
    // backend's answer is pending.
    if (data->amount <= 0) SetInactive(true);
    if (amountLabel) amountLabel->text = std::to_string(data->amount);

    Ref<PowerUpBtn> self = this;
    const BackendCore::InventoryItemType itemType = type;
    GameData::ConsumeInventoryItem(itemType, [self](const BackendCore::ConsumeItemResponse& response) {
        // The answer may come after the button is gone, so the Ref is tested before use.
        if (!self || !response.success) return;
        PowerUpBtn* button = self.get();
        const BackendCore::InventoryItem* item = button->Data();
        if (button->amountLabel && item) button->amountLabel->text = std::to_string(item->amount);
        // The item in the response decides first, then the inventory's own count. With neither,
        // the amount is 0 and the button goes inactive.
        const int amount = response.item ? response.item->amount : (item ? item->amount : 0);
        button->SetInactive(amount <= 0);
    });
}
