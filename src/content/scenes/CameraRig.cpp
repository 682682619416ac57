#include "content/scenes/CameraRig.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/core/CameraController.h"
#include "game/core/GameManager.h"

#include <cmath>

using namespace engine;

namespace content {

namespace {
float Ease(float t) {
    t = math::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

CameraView Blend(const CameraView& a, const CameraView& b, float t) {
    const float e = Ease(t);
    return {a.center + (b.center - a.center) * e, a.halfHeight + (b.halfHeight - a.halfHeight) * e};
}

// The views are authored for 16:9. A wider screen keeps the view's height and gains land on the
// left, behind the castle, so the right edge (where enemies come in) stays put; the menu's views stay
// centred and gain scenery on both sides. A narrower screen keeps the width and gains sky.
CameraView FitAspect(const CameraView& v, float aspect, bool keepRightEdge) {
    constexpr float kAuthored = 16.0f / 9.0f;
    if (!(aspect > 0.0f)) return v;
    CameraView out = v;
    if (aspect >= kAuthored) {
        if (keepRightEdge) out.center.x = v.center.x + v.halfHeight * (kAuthored - aspect);
        return out;
    }
    out.halfHeight = v.halfHeight * kAuthored / aspect;
    out.center.y = v.center.y - v.halfHeight + out.halfHeight;
    return out;
}

// Poses the rig from its animator: the menu view, the zoom into the battle, and the pull-backs
// of a win or a loss. The end pose of a state holds until the next one plays.
class CameraRigPose : public Component {
public:
    Ref<Camera> camera;
    // Back in the menu the rig glides to the menu view from wherever the battle left it, so the
    // menu looks the same after a win, a loss or a quit.
    void Awake() override {
        _events = GameManager::onGameEvent.Subscribe([this](GameEventType e) {
            if (e != GameEventType::OnGameCancel) return;
            _from = _last;
            if (auto* anim = GetComponent<Animator>()) anim->Play("BackToMenu", 0, 0.0f);
        });
    }
    void LateUpdate() override {
        auto* anim = GetComponent<Animator>();
        if (!anim) return;
        const AnimatorStateInfo s = anim->GetCurrentAnimatorStateInfo(0);
        const float aspect = camera ? camera->aspect() : 16.0f / 9.0f;
        const CameraView menu = FitAspect(kMenuView, aspect, false);
        const CameraView battle = FitAspect(kBattleView, aspect, true);
        const CameraView fail = FitAspect(kFailView, aspect, false);
        CameraView view = menu;
        if (s.IsName("ZoomIn")) {
            view = Blend(menu, battle, s.phase);
        } else if (s.IsName("GameWin")) {
            view = Blend(battle, menu, s.phase);
        } else if (s.IsName("GameFail")) {
            view = Blend(battle, fail, s.phase);
        } else if (s.IsName("BackToMenu")) {
            view = Blend(_from, menu, s.phase);
        }
        _last = view;
        transform()->SetPosition(Vector3(view.center, 0.0f));
        if (camera) camera->orthographicSize = view.halfHeight;
    }

  private:
    Subscription _events;
    CameraView _from = kMenuView;
    CameraView _last = kMenuView;
};
} // namespace

GameObject* BuildCameraRig() {
    GameObject* rig = GameObject::Create("CameraRig");
    GameObject* camObject = GameObject::Create("Main Camera", rig->transform());
    camObject->SetTag("MainCamera");
    camObject->transform()->SetLocalPosition(Vector3(0.0f, 0.0f, -10.0f));
    auto* camera = camObject->AddComponent<Camera>();
    camera->orthographicSize = kMenuView.halfHeight;
    auto* shake = camObject->AddComponent<CameraShake>();

    auto* anim = rig->AddComponent<Animator>();
    anim->AddState("Menu", 1.0f, true);
    anim->AddState("ZoomIn", kZoomInSeconds, false);
    anim->AddState("GameWin", 2.0f, false);
    anim->AddState("GameFail", 2.5f, false);
    anim->AddState("BackToMenu", 0.8f, false);
    auto* controller = rig->AddComponent<CameraController>();
    controller->cameraShake = shake;
    Ref<CameraController> ref = controller;
    anim->AddEvent("ZoomIn", 1.0f, [ref] {
        if (ref) ref->OnInGamePosition();
    });
    anim->Play("Menu");
    rig->AddComponent<CameraRigPose>()->camera = camera;

    // The throw point stays put while the camera moves; it is part of the rig for the thrower.
    GameObject* spawn = GameObject::Create("PowerUpSpawnPoint");
    spawn->transform()->SetPosition(Vector3(6.0f, 11.0f, -8.0f));
    DontDestroyOnLoad(spawn);
    controller->powerUpSpawnPoint = spawn;
    rig->transform()->SetPosition(Vector3(kMenuView.center, 0.0f));
    return rig;
}

} // namespace content
