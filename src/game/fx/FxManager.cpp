// The effect requests of the whole game, turned into template instances.
#include "game/fx/FxManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/render/Camera.h"
#include "engine/util/Random.h"
#include "game/core/CameraController.h"
#include "game/core/LevelManager.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/FxLabel.h"
#include "game/fx/FxStun.h"
#include "game/fx/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace engine;
using Veltrano::CrossPlatformVibration;
using Veltrano::VibrationIntensity;

namespace {
const Quaternion kUpright(1, 0, 0, 0);
}

const FxConfigScriptable& FxManager::Config() const {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const FxConfigScriptable standard;
    return fxConfig ? *fxConfig : standard;
}

GameObject* FxManager::Spawn(const std::string& name, Vector3 pos, Transform* parent) {
    const Prefab* prefab = name.empty() ? nullptr : Prefabs::Find(name);
    if (!prefab) {
        Log::Warning("FxManager: no effect template '" + name + "'");
        return nullptr;
    }
    GameObject* go = Instantiate(*prefab, pos, kUpright, parent);
    // With a parent, the position is set again in world space, so `pos` means the same point
    // wherever the parent stands.
    if (go && parent) go->transform()->SetPosition(pos);
    return go;
}

void FxManager::ShakeCamera(ShakeType type) {
    CameraController* camera = CameraController::InstanceIfAlive();
    if (!camera) camera = FindObjectOfType<CameraController>();
    if (camera) camera->Shake(type);
}

// With no current engine the answer is false, and effects are made as usual.
bool FxManager::Unseen() {
    const Engine* e = Engine::TryCurrent();
    return e && !e->presentationShown();
}

void FxManager::CreateLabel(const std::string& templ, const std::string& msg, Vector3 pos, Color color,
                            bool randomRotation, int size, float delay) {
    // An empty or unknown template name skips this shortcut and reaches Spawn, so its warning is
    // logged in an undrawn run too.
    if (Unseen() && !templ.empty() && Prefabs::Find(templ)) {
        // Nobody reads it, so it is not made; its tilt is still drawn, as the label would draw it,
        // so the battle's sequence goes on as in a drawn run.
        if (randomRotation) Random::Range(-10, 10);
        return;
    }
    GameObject* go = Spawn(templ, pos);
    if (!go) return;
    auto* label = go->GetComponent<FxLabel>();
    if (!label) return;
    label->Init(msg, color, randomRotation, size, delay);
    // The negative half-size marks the text as not yet measured. Adding at the back keeps the list
    // in order of age, which SpreadLabels relies on.
    _labels.push_back({Ref<FxLabel>(label), Vector2(-1.0f)});
}

void FxManager::LateUpdate() { SpreadLabels(); }

void FxManager::SpreadLabels() {
    // Labels destroyed since the last frame are dropped first, so the loop below can use each
    // reference unchecked. The order of the rest is kept.
    std::erase_if(_labels, [](const LiveLabel& l) { return !l.label; });
    struct Box {
        Transform* root = nullptr;
        Vector2 centre, half;
        GameObject* content = nullptr;
    };
    std::vector<Box> shown;
    shown.reserve(_labels.size());
    for (LiveLabel& l : _labels) {
        FxLabel* label = l.label.get();
        TextRenderer* text = label->label.get();
        // Waiting, hidden or all but faded out: nothing to read, nothing to keep clear of.
        if (!text || text->text.empty() || text->color.a < 0.3f) continue;
        if (label->content && !label->content->activeInHierarchy()) continue;
        if (l.halfSize.x < 0.0f) {
            // The outline and the tilt of coin labels need a little more room than the glyphs.
            const Vector2 size = text->Measure();
            // Half the measured text plus a margin taken from the font size. Text 1.0 by 0.4 at
            // font size 0.4 gives 0.5 + 0.1 = 0.6 across and 0.2 + 0.02 = 0.22 up.
            l.halfSize =
                Vector2(0.5f * size.x + 0.25f * text->fontSize, 0.5f * size.y + 0.05f * text->fontSize);
        }
        const Vector3 scale = text->transform()->lossyScale();
        // The larger axis scales both half-sizes, and never below 1: a label animated down to half
        // size still reserves its full box, while one at 1.5 reserves half as much again.
        const float s = std::max(1.0f, std::max(std::fabs(scale.x), std::fabs(scale.y)));
        const Vector3 at = text->transform()->position();
        shown.push_back({label->transform(), Vector2(at.x, at.y), l.halfSize * s, label->content.get()});
    }
    // A stack may not climb into the bar of counters along the top of the view: a label pushed that
    // high is hidden (in such a crowd one number more is not missed).
    std::optional<float> ceiling;
    if (const Camera* camera = Camera::main()) {
        const Rect view = camera->ViewRect();
        // For a view from y = -5 to 5 the ceiling is 5 - 0.13 * 10 = 3.7.
        ceiling = view.max.y - kLabelCeilingShare * (view.max.y - view.min.y);
    }
    // Each label, from the second oldest on, climbs above every older one it touches; one pass
    // settles a whole stack because the older ones have already been placed.
    for (std::size_t i = 1; i < shown.size(); ++i) {
        Box& b = shown[i];
        // Climbing over one label can run into another, so the test repeats until nothing
        // overlaps. The limit of 64 rounds bounds the work in a dense crowd.
        for (int guard = 0; guard < 64; ++guard) {
            float lift = 0.0f;
            for (std::size_t j = 0; j < i; ++j) {
                const Box& a = shown[j];
                if (std::fabs(a.centre.x - b.centre.x) >= a.half.x + b.half.x) continue;
                if (std::fabs(a.centre.y - b.centre.y) >= a.half.y + b.half.y) continue;
                // Lifts b's lower edge to LABEL_GAP above a's upper edge; the largest lift of the
                // round wins. With a at 2.0, b at 2.1 and both half-heights 0.2, the lift is 2.0 +
                // 0.2 + 0.2 + 0.06 - 2.1 = 0.36, which puts b at 2.46.
                lift = std::max(lift, a.centre.y + a.half.y + b.half.y + LABEL_GAP - b.centre.y);
            }
            if (lift <= 0.0f) break;
            // The box must move along with the object, because later labels are compared with the
            // box. The root is moved rather than the text, so the whole label rises by the same
            // amount.
            b.centre.y += lift;
            b.root->SetPosition(b.root->position() + Vector3(0.0f, lift, 0.0f));
        }
        // Tested even for a label that was not lifted. Once its content is inactive, the label is
        // left out of later passes.
        if (ceiling && b.centre.y + b.half.y > *ceiling && b.content) {
            b.content->SetActive(false);
            b.half = Vector2(0.0f); // nothing left to keep clear of
        }
    }
}

void FxManager::CreateTextFx(const std::string& msg, Vector3 pos, FxLabelColorType color, bool randomRotation,
                             int size, float delay) {
    const FxConfigScriptable& config = Config();
    CreateLabel(config.fxTextLabel, msg, pos, config.GetColor(color), randomRotation, size, delay);
}

void FxManager::CreateCriticalLabel(Vector3 pos, FxLabelColorType color, bool randomRotation, int size,
                                    float delay) {
    // Requests during the cooldown are dropped, not queued. The second counts from the request,
    // not from the moment a delayed label appears.
    if (_criticalFxCooldown) return;
    _criticalFxCooldown = true;
    CreateTextFx(CRITICAL_TEXT, pos, color, randomRotation, size, delay);
    Invoke("CriticalCooldown", CRITICAL_COOLDOWN, [this] { CriticalCooldown(); });
}

void FxManager::CriticalCooldown() { _criticalFxCooldown = false; }

void FxManager::CreateCoinFx(const std::string& msg, Vector3 pos, int size, float delay) {
    const FxConfigScriptable& config = Config();
    CreateLabel(config.fxCoinLabel, msg, pos, config.GetColor(FxLabelColorType::Yellow), true, size, delay);
}

void FxManager::CreateAttackSlashFx(Vector3 pos) {
    // An undrawn run returns before the template lookup, so here, unlike for labels, a missing
    // template gives no warning.
    if (!Unseen()) Spawn(Config().fxAttackSlash, pos);
}
void FxManager::CreateAttackSparksFx(Vector3 pos) {
    if (!Unseen()) Spawn(Config().fxAttackSpark, pos);
}
void FxManager::CreateHitGroundFx(Vector3 pos) {
    if (!Unseen()) Spawn(Config().fxEnemyHitGround, pos);
}

// The pulse and the shake happen even when the template is missing, and nothing here depends on
// whether the run is drawn.
void FxManager::PlayExplosion(const std::string& templ, Vector3 pos, float scale) {
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Medium);
    if (GameObject* go = Spawn(templ, pos)) go->transform()->SetLocalScale(Vector3(scale, scale, scale));
    ShakeCamera(ShakeType::Medium);
}

void FxManager::PlayDynamiteFx(Vector3 pos, float scale) { PlayExplosion(dynamiteFx, pos, scale); }
void FxManager::PlayFreeze(Vector3 pos, float scale) { PlayExplosion(freezeFx, pos, scale); }

void FxManager::PlayConfettiFx() {
    SoundManager::Play(SfxType::Confetti);
    for (const Ref<ParticleSystem>& confetti : fxConfetti)
        if (confetti) confetti->Play(true);
}

void FxManager::CreateReloadFx() {
    // The notice appears at the container's position, or at the world origin without one.
    Transform* parent = reloadFxContainer ? reloadFxContainer->transform() : nullptr;
    const Prefab* prefab = Prefabs::Find(reloadFx);
    if (!prefab) {
        Log::Warning("FxManager: no effect template '" + reloadFx + "'");
        return;
    }
    Instantiate(*prefab, parent ? parent->position() : Vector3(0.0f), kUpright, parent);
}

void FxManager::CreatePlayerStunFx(Transform* head) {
    if (!head) return;
    GameObject* stars = Spawn(Config().playerStunFx, head->position());
    if (!stars) return;
    // FxStun copies the head's position each frame, so the stars need no place in its hierarchy.
    // They move under the level container when one is found and otherwise stay at the scene root.
    if (auto* stun = stars->GetComponent<FxStun>()) {
        stun->Init(head);
        LevelManager* levels = LevelManager::InstanceIfAlive();
        if (!levels) levels = FindObjectOfType<LevelManager>();
        if (Transform* container = levels ? levels->LevelContainer() : nullptr)
            stars->transform()->SetParent(container, true);
        return;
    }
    // Without FxStun nothing would move the stars, so they hang on the head at zero offset and
    // turn with it.
    stars->transform()->SetParent(head, false);
    stars->transform()->SetLocalPosition(Vector3(0.0f));
}
