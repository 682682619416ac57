#include "game/fx/FxManager.h"

#include "engine/core/Prefab.h"

// Effects are drawn by the effect templates; until they are registered these are quiet.
void FxManager::CreateTextFx(const std::string&, engine::Vector3, FxLabelColorType, bool, int, float) {}
void FxManager::CreateCriticalLabel(engine::Vector3, FxLabelColorType, bool, int, float) {}
void FxManager::CreateCoinFx(const std::string&, engine::Vector3, int, float) {}
void FxManager::CreateAttackSlashFx(engine::Vector3) {}
void FxManager::CreateAttackSparksFx(engine::Vector3) {}
void FxManager::CreateHitGroundFx(engine::Vector3) {}
void FxManager::PlayDynamiteFx(engine::Vector3, float) {}
void FxManager::PlayFreeze(engine::Vector3, float) {}
void FxManager::PlayConfettiFx() {}
void FxManager::CreateReloadFx() {}

void FxManager::CreatePlayerStunFx(engine::Transform* head) {
    const engine::Prefab* prefab = engine::Prefabs::Find("Fx_PlayerStun");
    if (!head || !prefab) return;
    engine::GameObject* stars = engine::Instantiate(*prefab, head->position(), engine::Quaternion(1, 0, 0, 0), head);
    if (stars) stars->transform()->SetLocalPosition(engine::Vector3(0.0f));
}
