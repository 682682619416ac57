/*
 * Runs the hero's fall as a chain of delayed steps. OnGameOver() raises the flag and schedules the
 * blast; the blast stops the hero's controller, starts the ragdoll and schedules the stun effect.
 * The delays add up, so the stun comes about 0.7 + 1.3 = 2.0 seconds after the call.
 */
#include "game/battle/PlayerFx.h"

#include "engine/render/ParticleSystem.h"
#include "game/battle/PlayerController.h"
#include "game/core/CameraController.h"
#include "game/enemies/RagDollController.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/FxManager.h"
#include "game/fx/SoundManager.h"

using Veltrano::CrossPlatformVibration;
using Veltrano::VibrationIntensity;

namespace {
void Shake(ShakeType type) {
    CameraController* camera = CameraController::InstanceIfAlive();
    // The scene search covers the case where the singleton has no live instance; with no camera at
    // all the shake is skipped.
    if (!camera) camera = engine::FindObjectOfType<CameraController>();
    if (camera) camera->Shake(type);
}
} // namespace

void PlayerFx::Awake() { _player = GetComponent<PlayerController>(); }

void PlayerFx::OnGameOver() {
    // Set at once, so gameOver() is already true while the blast is still pending.
    _gameOver = true;
    Invoke("OnCastleDestroyedDelayed", CASTLE_DESTROYED_DELAY, [this] { OnCastleDestroyedDelayed(); });
}

void PlayerFx::OnCastleDestroyedDelayed() {
    SoundManager::Play(SfxType::ExplosionDynamite);
    Shake(ShakeType::VeryHeavy);
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Heavy);
    if (_player) _player->SetEnabled(false);
    if (ragDollController) ragDollController->ActivateRagDoll(engine::Vector3(40.0f, 40.0f, 0.0f), 0.0f);
    if (playerExplodeFx) playerExplodeFx->Play();
    Invoke("CreateStunFx", STUN_DELAY, [this] { CreateStunFx(); });
}

void PlayerFx::CreateStunFx() {
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Heavy);
    Shake(ShakeType::Medium);
    // Without a head object the effect is still requested, with a null transform.
    if (FxManager* fx = FxManager::Find())
        fx->CreatePlayerStunFx(playerHead ? playerHead->transform() : nullptr);
}
