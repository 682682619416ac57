// The physics layers of the game and which of them meet.
#pragma once

namespace content {

namespace layer {
inline constexpr int Default = 0;
inline constexpr int Ground = 1;     // the ground surface ("Ground" tag)
inline constexpr int Castle = 2;     // the wall and gate, hit by enemy arrows
inline constexpr int Enemy = 3;      // unit bodies, damage points, balloons, shields
inline constexpr int Zone = 4;       // zones units react to (attack zone, kill zones)
inline constexpr int Arrow = 5;      // the hero's arrows and thrown power-ups
inline constexpr int EnemyArrow = 6; // archers' arrows
inline constexpr int Touch = 7;      // the aim surface and collectibles: only touch rays meet them
inline constexpr int Debris = 8;     // ragdolls, armour plates, shields thrown away, bones
} // namespace layer

// Names the layers and sets the collision matrix (idempotent).
void DefineLayers();

} // namespace content
