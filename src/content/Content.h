// Everything an editor would author: scenes, templates, art and sounds, registered with the engine.
#pragma once

namespace content {

// The first scene: the one-of-a-kind objects that live for the whole run.
inline constexpr const char* kStartScene = "Start";

// Registers every scene and template (idempotent).
void RegisterContent();

} // namespace content
