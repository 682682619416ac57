// The hero, both bows with their visual levels, plain and fire arrows, the power-ups and the
// collectibles: registered as templates, and the hero built on the castle wall of a battle scene.
#pragma once

#include "engine/core/GameObject.h"

#include <string>
#include <vector>

namespace content {

// Registers the hero's templates (idempotent).
void RegisterHeroTemplates();

// The hero standing on the wall at its place, under `parent`.
engine::GameObject* BuildHero(engine::Transform* parent);

// Hero identifiers that get a skin: the configuration's heroes, or the shipped ones without it.
std::vector<std::string> SkinnedHeroIds();

} // namespace content
