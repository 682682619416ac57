/*
 * Stateless helpers that look up the managers they need at the moment of the call. The response
 * that SaveResult delivers to its callback is what ShowSaveFailure examines, and LoadMenu is the
 * way out once the result is dealt with.
 */
#include "game/ui/ResultPanelSteps.h"

#include "engine/io/Log.h"
#include "game/backend/GameData.h"
#include "game/battle/LevelController.h"
#include "game/core/CameraController.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"
#include "game/services/AdCalls.h"
#include "game/ui/ScreenFade.h"
#include "game/ui/UiCalls.h"

namespace result_panel {

BackendCore::SessionResult GenerateSessionResult() {
    LevelManager* lm = LevelManager::Instance();
    LevelController* lc = lm ? lm->GetLevelController() : nullptr;
    if (!lc) {
        engine::Log::Error("No level controller for the session result");
        return {};
    }
    return lc->GenerateSessionResult();
}

void StopSfx(SfxType type) {
    // The scene is searched only when there is no live instance; if that finds nothing either, the
    // call does nothing.
    SoundManager* sm = SoundManager::InstanceIfAlive() ? SoundManager::InstanceIfAlive()
                                                       : engine::FindObjectOfType<SoundManager>();
    if (sm) sm->StopSingleSfx(type);
}

void TitleImpact() {
    if (CameraController* camera = CameraController::InstanceIfAlive()
                                       ? CameraController::InstanceIfAlive()
                                       : engine::FindObjectOfType<CameraController>())
        camera->Shake(ShakeType::Medium);
    Veltrano::CrossPlatformVibration::SingleVibration(Veltrano::VibrationIntensity::Medium);
}

void SaveResult(const BackendCore::SessionResult& result,
                std::function<void(const BackendCore::SessionResultResponse&)> callback) {
    // With an unsaved result waiting, the `result` argument is ignored and only the kept one is
    // sent. The callback is moved into whichever call runs.
    if (BackendCore::GameData::UnsavedResults() > 0)
        BackendCore::GameData::SaveUnsavedResults(std::move(callback));
    else
        BackendCore::GameData::PushSessionResult(result, std::move(callback));
}

bool ShowSaveFailure(const BackendCore::SessionResultResponse& response) {
    // False does not mean saved: a failed response without storeFailed also returns false, so the
    // caller has to check success itself.
    if (response.success || !response.storeFailed) return false;
    if (ScreenFade* fade = ScreenFade::Instance()) fade->FadeOut();
    uicalls::Toast(SaveFailedText);
    return true;
}

void LoadMenu() {
    // Both steps wait for the ad's callback. The menu load is requested before the fade lifts, so
    // the change begins while the screen is still covered.
    InterstitialAd::ShowThen([] {
        if (GameManager* gm = GameManager::Instance()) gm->CancelGameAndLoadMenu();
        if (ScreenFade* fade = ScreenFade::Instance()) fade->FadeOut();
    });
}

} // namespace result_panel
