// Short-lived visual effects on request: floating labels, sparks, slashes, puffs, explosions,
// confetti, the reload notice and the stun stars. Templates come from the effect configuration.
#pragma once

#include "engine/render/ParticleSystem.h"
#include "engine/util/Math.h"
#include "game/core/Singleton.h"
#include "game/fx/FxConfigScriptable.h"
#include "game/fx/FxLabel.h"
#include "game/fx/FxLabelColor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

enum class ShakeType : std::int32_t;

class FxManager : public Veltrano::Singleton<FxManager> {
  public:
    // Without one the standard template names apply and every label colour is missing.
    std::shared_ptr<const FxConfigScriptable> fxConfig;
    // Played together by PlayConfettiFx (with their children).
    std::vector<engine::Ref<engine::ParticleSystem>> fxConfetti;
    std::string dynamiteFx = "Fx_Dynamite";
    std::string freezeFx = "Fx_Freeze";
    std::string enemyDialogFx;
    // Parent of reload notices (the scene root when absent).
    engine::Ref<engine::GameObject> reloadFxContainer;
    std::string reloadFx = "Fx_ReloadLabel";

    static constexpr const char* CRITICAL_TEXT = "CRITICAL!";
    static constexpr float CRITICAL_COOLDOWN = 1.0f;

    void CreateTextFx(const std::string& msg, engine::Vector3 pos, FxLabelColorType color,
                      bool randomRotation, int size, float delay = 0.0f);
    // At most one per second, however many critical hits land.
    void CreateCriticalLabel(engine::Vector3 pos, FxLabelColorType color, bool randomRotation, int size,
                             float delay = 0.0f);
    // Always yellow and tilted at random.
    void CreateCoinFx(const std::string& msg, engine::Vector3 pos, int size, float delay = 0.0f);
    void CreateAttackSlashFx(engine::Vector3 pos);
    void CreateAttackSparksFx(engine::Vector3 pos);
    void CreateHitGroundFx(engine::Vector3 pos);
    // A medium pulse, the explosion at `scale` times its template size, a medium camera shake.
    void PlayDynamiteFx(engine::Vector3 pos, float scale);
    void PlayFreeze(engine::Vector3 pos, float scale);
    void PlayConfettiFx();
    // The "reload first" notice when the fire bow is touched without an arrow.
    void CreateReloadFx();
    // Stars circling over the fallen hero's head. A template with FxStun lives under the level
    // container and follows the head; any other template is parented to the head itself.
    void CreatePlayerStunFx(engine::Transform* head);

    bool criticalFxCooldown() const { return _criticalFxCooldown; }

    // Keeps the shown labels apart: in a crowd a label that overlaps an older one moves up above it,
    // so "800" and "36" never read as "80036". Deterministic and purely visual.
    void LateUpdate() override;
    // Gap kept between two stacked labels, in world units.
    static constexpr float LABEL_GAP = 0.06f;
    // The top share of the view that labels keep out of: the battle's counters sit there.
    static constexpr float kLabelCeilingShare = 0.13f;

    // The manager in the loaded scenes, or nullptr without an error line (effects are optional).
    static FxManager* Find() {
        return InstanceIfAlive() ? InstanceIfAlive() : engine::FindObjectOfType<FxManager>();
    }
    // Shakes the camera rig when there is one (quietly nothing otherwise).
    static void ShakeCamera(ShakeType type);

  private:
    struct LiveLabel {
        engine::Ref<FxLabel> label;
        engine::Vector2 halfSize{-1.0f}; // of the text at scale 1, measured once when first shown
    };
    bool _criticalFxCooldown = false;
    std::vector<LiveLabel> _labels; // oldest first

    void SpreadLabels();

    void CriticalCooldown();
    const FxConfigScriptable& Config() const;
    // The named template placed unrotated at `pos` (under `parent`, else at the scene root);
    // nullptr and a warning when no template has that name.
    engine::GameObject* Spawn(const std::string& name, engine::Vector3 pos,
                              engine::Transform* parent = nullptr);
    // True in a run that draws nothing: labels and sparks are then not made.
    static bool Unseen();
    void CreateLabel(const std::string& templ, const std::string& msg, engine::Vector3 pos,
                     engine::Color color, bool randomRotation, int size, float delay);
    void PlayExplosion(const std::string& templ, engine::Vector3 pos, float scale);
};
