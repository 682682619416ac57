// Internal: opened TTF fonts by pixel size and outline (shared by every render target).
#pragma once

#include <SDL_ttf.h>

namespace engine::detail {

// nullptr when no font file can be opened (logged once).
TTF_Font* FontFor(int pixelSize, int outline);

} // namespace engine::detail
