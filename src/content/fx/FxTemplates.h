// The effect templates: floating labels, slash, sparks, dust puff, explosions, stun stars, the
// reload notice and the confetti cannons; and the effect configuration that names them.
#pragma once

#include "game/fx/FxConfigScriptable.h"

#include <memory>

namespace engine {
class GameObject;
class ParticleSystem;
} // namespace engine

namespace content {

inline constexpr const char* kFxTextLabel = "Fx_TextLabel";
inline constexpr const char* kFxCoinLabel = "Fx_CoinLabel";
inline constexpr const char* kFxAttackSlash = "Fx_AttackSlash";
inline constexpr const char* kFxAttackSpark = "Fx_AttackSpark";
inline constexpr const char* kFxEnemyHitGround = "Fx_EnemyHitGround";
inline constexpr const char* kFxDynamite = "Fx_Dynamite";
inline constexpr const char* kFxFreeze = "Fx_Freeze";
inline constexpr const char* kFxReloadLabel = "Fx_ReloadLabel";
inline constexpr const char* kFxStunStars = "Fx_StunStars";

// Registers every effect template (idempotent).
void RegisterFxTemplates();

// The game's effect configuration: label colours and template names.
std::shared_ptr<const FxConfigScriptable> FxConfig();

// Builders used by the registry (and by tests that want one effect at hand).
engine::GameObject* BuildDynamiteFx();
engine::GameObject* BuildFreezeFx();
// Two cannons at the bottom corners of the view, each a few coloured confetti systems.
engine::GameObject* BuildConfetti(engine::GameObject** left, engine::GameObject** right);

} // namespace content
