#include "game/ui/ResultPanelSteps.h"

#include "engine/io/Log.h"
#include "game/battle/LevelController.h"
#include "game/core/CameraController.h"
#include "game/core/GameManager.h"
#include "game/core/LevelManager.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/SoundManager.h"
#include "game/ui/ScreenFade.h"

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

void LoadMenu() {
    if (GameManager* gm = GameManager::Instance()) gm->CancelGameAndLoadMenu();
    if (ScreenFade* fade = ScreenFade::Instance()) fade->FadeOut();
}

} // namespace result_panel
