// Everything an editor would author: scenes, templates, art and sounds, registered with the engine.
#pragma once

namespace content {

// The first scene: the objects that live for the whole run.
inline constexpr const char* kStartScene = "Start";

// Registers every scene and template (idempotent).
void RegisterContent();

// The interface: canvas, panel switcher and panels, screen fade and waiting screen (kept for the run).
void BuildInterface();

} // namespace content
