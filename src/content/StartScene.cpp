// The start scene: the objects that live for the whole run.
#include "content/Content.h"

#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "game/core/GameManager.h"
#include "game/core/LateInvoker.h"

namespace content {

namespace {
void BuildStartScene() {
    using engine::GameObject;
    GameObject* gm = GameObject::Create("GameManager");
    gm->AddComponent<GameManager>();
    gm->AddComponent<LateInvoker>();
}
} // namespace

void RegisterContent() {
    engine::Engine::RegisterScene(kStartScene, BuildStartScene);
}

} // namespace content
