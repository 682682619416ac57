// Draws each frame: the main camera's world (shapes, text, particles in sorting order), then the
// screen layers (canvases). Back ends: a letterboxed window, an offscreen software surface (screenshots,
// no display needed) or none (nothing drawn; layout, measurement and hit testing still work).
#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Color.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

namespace detail {
class RenderTarget;
}
class Painter;

class RenderSystem : public EngineSystem {
  public:
    enum class Backend { Window, Offscreen, None };
    struct Options {
        // Window: 1280x720 by default; offscreen and the screenshots of the other back ends: the
        // game's screen size by default.
        int width = 0;
        int height = 0;
        bool vsync = true;
        std::string title = "Bowkeep";
        bool drawEveryFrame = false; // offscreen only; a window always draws
    };

    explicit RenderSystem(Backend backend = Backend::None);
    RenderSystem(Backend backend, Options options);
    ~RenderSystem() override;

    // False when the requested back end could not be created (no display): it then draws nothing,
    // and the caller may switch to another back end.
    bool ok() const { return _ok; }
    Backend backend() const { return _backend; }
    bool SetBackend(Backend backend);
    bool SetBackend(Backend backend, Options options);

    // Offscreen: draw at the end of this frame (every frame when drawEveryFrame is set).
    void RequestFrame() { _frameRequested = true; }
    void SetDrawEveryFrame(bool every) { _options.drawEveryFrame = every; }
    // Draws the current scene now (window and offscreen), whatever the frame flags say.
    bool DrawNow();
    std::int64_t framesDrawn() const { return _framesDrawn; }

    // Writes the last drawn offscreen frame as PNG (drawing one first if none was drawn). With the window or
    // the none back end a software frame of the reference size is drawn for it. False (and a log line) on
    // failure.
    bool SaveScreenshot(const std::string& path);
    // A pixel of the last offscreen frame at a game screen point (origin bottom-left); clear if none.
    Color32 ReadPixel(Vector2 screenPoint) const;

    // A window's game screen follows the window's shape (Screen::FitDisplay).
    void BeginFrame() override;
    void EndFrame() override;
    int lastDrawCalls() const { return _lastDrawCalls; }
    std::size_t cachedTextCount() const;

  private:
    void DrawScene(detail::RenderTarget& target);

    Backend _backend = Backend::None;
    Options _options;
    bool _ok = true;
    bool _frameRequested = false;
    std::unique_ptr<detail::RenderTarget> _target;
    std::int64_t _framesDrawn = 0;
    int _lastDrawCalls = 0;
};

} // namespace engine
