// Internal: one SDL output (window, software surface) with its renderer and text texture cache.
#pragma once

#include "engine/render/Color.h"
#include "engine/render/SoftRaster.h"
#include "engine/util/Math.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::detail {

// One rendered text: an SDL texture on a window, a coverage image on the offscreen surface.
struct TextImage {
    SDL_Texture* texture = nullptr;
    std::vector<std::uint8_t> coverage;
    int width = 0, height = 0;
    bool empty() const { return !texture && coverage.empty(); }
    CoverageImage view() const { return {coverage.data(), width, height}; }
};

struct TextTexture {
    TextImage fill;
    TextImage outline;
    int outlinePx = 0;
    std::int64_t lastUsed = 0;
};

// The painter's batch buffers, kept from frame to frame so a frame does not start with fresh memory.
struct PaintBuffers {
    std::vector<PaintVertex> vertices;
    std::vector<int> indices;
};

class RenderTarget {
  public:
    enum class Kind { Window, Surface };
    // logicalSize is the game's reference screen; the output is scaled (and letterboxed) to fit.
    static RenderTarget* OpenWindow(const std::string& title, int width, int height, bool vsync,
                                    Vector2 logicalSize);
    static RenderTarget* OpenSurface(int width, int height, Vector2 logicalSize);
    ~RenderTarget();

    Kind kind() const { return _kind; }
    // The window's SDL renderer; the surface has none and draws through raster().
    SDL_Renderer* renderer() const { return _renderer; }
    // SDL's own software renderer (the window's fallback), which fills opaque triangles much faster
    // without blending; a GPU blends them at no cost.
    bool softwareRenderer() const { return _softwareRenderer; }
    SoftRaster* raster() const { return _raster.get(); }
    SDL_Surface* surface() const { return _surface; }
    Vector2 logicalSize() const { return _logical; }
    // Follows a change of the game's screen size.
    void SetLogicalSize(Vector2 size) {
        if (size != _logical && size.x > 0 && size.y > 0) SetUp(size);
    }

    void Begin(Color clear);
    void End(); // presents a window; trims the text cache
    std::int64_t framesDrawn() const { return _frames; }

    // nullptr when text cannot be drawn (no font). Cached by text, size, outline, alignment and wrap.
    const TextTexture* Text(std::string_view text, int pixelSize, int outlinePx, int hAlign, int wrapPx);
    std::size_t cachedTexts() const { return _texts.size(); }
    PaintBuffers& paintBuffers() { return _paintBuffers; }

  private:
    RenderTarget() = default;
    void SetUp(Vector2 logicalSize);
    TextImage MakeImage(SDL_Surface* surface) const;
    static void Release(TextTexture& t);

    Kind _kind = Kind::Surface;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    bool _softwareRenderer = false;
    SDL_Surface* _surface = nullptr;
    std::unique_ptr<SoftRaster> _raster;
    PaintBuffers _paintBuffers;
    bool _ownsVideo = false;
    Vector2 _logical{1920.0f, 1080.0f};
    std::int64_t _frames = 0;
    std::unordered_map<std::string, TextTexture> _texts;
    std::string _key;
};

} // namespace engine::detail
