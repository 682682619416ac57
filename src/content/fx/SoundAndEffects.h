// Fills the start scene's services object with the game's sounds, music and effects.
#pragma once

namespace engine {
class GameObject;
}

namespace content {

// The sound manager's effects and music tracks (synthesised once per process), the effect
// manager's configuration, confetti cannons and reload-notice anchor, all under `services`.
void BuildSoundAndEffects(engine::GameObject* services);
// Just the effect manager's part.
void BuildEffects(engine::GameObject* services);

} // namespace content
