// A power-up button of the battle HUD: the player drags a dynamite or freeze charge from it onto the
// field, where it is thrown from the camera rig and one charge is consumed through the backend.
#pragma once

#include "engine/physics/Layers.h"
#include "engine/render/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/backend/GameDataScriptable.h"
#include "game/backend/Inventory.h"
#include "game/battle/GamePlayConfigScriptable.h"

class PowerUpBtn : public engine::Component {
  public:
    // The drop is moved right to this x, like the hero's aim.
    static constexpr float MIN_DROP_X = 3.5f;
    static constexpr float DROP_RAY_LENGTH = 100.0f;

    engine::Color cDisabled = engine::Color(0.45f, 0.45f, 0.5f, 0.8f);
    engine::Color cEnabled = engine::Color::White();
    engine::Ref<engine::Image> avatar;
    BackendCore::InventoryItemType type = BackendCore::InventoryItemType::PowerUpDynamite;
    engine::Ref<engine::Label> amountLabel;
    engine::LayerMask touchLayer;
    engine::Ref<engine::Canvas> parentCanvas;
    // Follows the finger while dragged; rests at local (0, 0, 0).
    engine::Ref<engine::GameObject> icon;

    // Some power-up button is being dragged: one drag at a time across all buttons.
    static inline bool InUse = false;

    void Initialize();
    void OnPointerDown();
    void Update() override;
    void Cancel();
    void Drop(engine::Vector3 pos);

    bool dragging() const { return _dragging; }
    bool inactive() const { return _inactive; }

  private:
    void ResetIcon();
    void SetInactive(bool inactive);
    // The record's item of this type (looked up again: the record's item list may have grown).
    BackendCore::InventoryItem* Data() const;

    bool _dragging = false;
    int _finger = 0; // the finger that drags the icon
    const ItemInGameData* _powerUpData = nullptr;
    const BackendCore::UpgradableItem* _upgradableItem = nullptr;
    bool _inactive = false;
};
