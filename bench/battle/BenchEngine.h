// The systems of a headless game, in the game's order, for the battle benchmarks.
#pragma once

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UI.h"

#include <utility>

// Adds the six systems to a newly made engine and returns the render system, which goes in last,
// so that a caller can check it or set it up further. With the default backend, None, the battles
// run without a render target.
inline engine::RenderSystem&
AddGameSystems(engine::Engine& engine,
               engine::RenderSystem::Backend backend = engine::RenderSystem::Backend::None,
               engine::RenderSystem::Options options = {}) {
    engine.AddSystem<engine::InputSystem>(false);
    engine.AddSystem<engine::UISystem>();
    engine.AddSystem<engine::PhysicsSystem>();
    engine.AddSystem<engine::AnimationSystem>();
    engine.AddSystem<engine::AudioSystem>(false);
    return engine.AddSystem<engine::RenderSystem>(backend, std::move(options));
}
