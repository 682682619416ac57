/*
 * Translates game events into camera animations, partly after a delay, and shake types into a
 * duration and strength for CameraShake. The zoom's end is passed on to GameManager, which closes
 * the loop between the animation and the game flow. ScreenEdgeAdjust works apart from this and
 * moves its object only when called.
 */
#include "game/core/CameraController.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/core/GameManager.h"

void CameraController::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    _gameEvents = GameManager::onGameEvent.Subscribe([this](GameEventType e) { OnGameEvent(e); });
    _mainAnimator = GetComponent<engine::Animator>();
}

void CameraController::PlayState(const char* state) {
    if (_mainAnimator) _mainAnimator->Play(state, 0, 0.0f);
}

void CameraController::OnGameEvent(GameEventType type) {
    switch (type) {
    case GameEventType::OnPrepareNewGame: Invoke("ZoomInDelayed", 0.5f, [this] { PlayState("ZoomIn"); }); break;
    case GameEventType::OnGameWin:
        // The shake starts at once, and the win animation follows half a second later.
        Shake(ShakeType::Heavy);
        Invoke("GameWinDelayed", 0.5f, [this] { PlayState("GameWin"); });
        break;
    case GameEventType::OnGameFail: Invoke("GameFailDelayed", 1.5f, [this] { PlayState("GameFail"); }); break;
    default: break;
    }
}

void CameraController::Update() {
    // A testing aid on keyboards: 1 to 4 shake from light to very heavy.
    static constexpr engine::KeyCode keys[] = {'1', '2', '3', '4'};
    // The index doubles as the ShakeType value: key 1 gives 0, Light, and key 4 gives 3,
    // VeryHeavy. Renumbering the enum would change what the keys do.
    for (int i = 0; i < 4; ++i)
        if (engine::Input::GetKeyDown(keys[i])) Shake(static_cast<ShakeType>(i));
}

void CameraController::Shake(ShakeType type) {
    CameraShake* shake = cameraShake.get();
    // Without an assigned shaker, shake requests are dropped silently.
    if (!shake) return;
    switch (type) {
    // The arguments are seconds and the largest offset per axis; both grow with the type.
    case ShakeType::Light: shake->Shake(0.1f, 0.03f); break;
    case ShakeType::Medium: shake->Shake(0.15f, 0.06f); break;
    case ShakeType::Heavy: shake->Shake(0.19f, 0.1f); break;
    case ShakeType::VeryHeavy: shake->Shake(0.4f, 0.15f); break;
    }
}

void CameraController::OnInGamePosition() {
    if (GameManager* gm = GameManager::Instance()) gm->OnCameraInGamePosition();
}

void ScreenEdgeAdjust::UpdateScreenEdgePosition() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const float z = camera->transform()->position().z;
    const engine::Vector3 edge = camera->ScreenToWorldPoint(engine::Vector3(0.0f, 0.0f, z));
    // Only the x of the converted screen corner is used; y and z are set to 0.
    transform()->SetPosition(engine::Vector3(edge.x, 0.0f, 0.0f));
}
