// The effect manager as the start scene sets it up.
#include "content/audio/SoundBank.h"
#include "content/fx/FxTemplates.h"
#include "content/fx/SoundAndEffects.h"
#include "engine/core/GameObject.h"
#include "game/fx/FxManager.h"

using namespace engine;

namespace content {

namespace {
// Above the hero's head on the wall, where the eye is when the fire bow is touched.
const Vector3 kReloadNoticeAt(2.2f, 7.2f, 0.0f);
} // namespace

void BuildEffects(GameObject* services) {
    RegisterFxTemplates();
    auto* fx = services->GetComponent<FxManager>();
    if (!fx) fx = services->AddComponent<FxManager>();
    fx->fxConfig = FxConfig();
    fx->dynamiteFx = kFxDynamite;
    fx->freezeFx = kFxFreeze;
    fx->reloadFx = kFxReloadLabel;

    GameObject* reload = GameObject::Create("ReloadNotices", services->transform());
    reload->transform()->SetPosition(kReloadNoticeAt);
    fx->reloadFxContainer = reload;

    GameObject* left = nullptr;
    GameObject* right = nullptr;
    GameObject* confetti = BuildConfetti(&left, &right);
    confetti->transform()->SetParent(services->transform(), false);
    fx->fxConfetti.clear();
    for (GameObject* cannon : {left, right})
        if (auto* ps = cannon ? cannon->GetComponent<ParticleSystem>() : nullptr)
            fx->fxConfetti.emplace_back(ps);
}

void BuildSoundAndEffects(GameObject* services) {
    if (!services) return;
    BuildSound(services);
    BuildEffects(services);
}

} // namespace content
