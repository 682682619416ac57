// Draw order of the battlefield, back to front (renderer sorting layers).
#pragma once

namespace content::sorting {
inline constexpr int Sky = -30;
inline constexpr int FarScenery = -20;
inline constexpr int NearScenery = -10;
inline constexpr int Castle = 0;
inline constexpr int Units = 10;
inline constexpr int Hero = 20;
inline constexpr int Arrows = 30;
inline constexpr int Effects = 40;
inline constexpr int Labels = 50;
} // namespace content::sorting
