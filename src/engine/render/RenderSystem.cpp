// The render system: back-end set-up, the frame's draw order and PNG screenshots.
#include "engine/render/RenderSystem.h"

#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace engine {

// Picks an output for the game's picture and paints the scene to it. SetBackend builds the target
// that later calls share through _target. DrawScene is the one path that paints a frame, reached
// from EndFrame, DrawNow and SaveScreenshot: it gathers the enabled renderers, sorts and draws
// them through a Painter, adds the screen layers on top and ends the target. SaveScreenshot and
// ReadPixel then read the finished pixels of a software surface.
RenderSystem::RenderSystem(Backend backend) : RenderSystem(backend, Options{}) {}

RenderSystem::RenderSystem(Backend backend, Options options) { SetBackend(backend, std::move(options)); }

RenderSystem::~RenderSystem() = default;

bool RenderSystem::SetBackend(Backend backend) { return SetBackend(backend, _options); }

bool RenderSystem::SetBackend(Backend backend, Options options) {
    // The old target has to go before a new one opens. A window opened while the old one still
    // lives would find SDL video running and not take it over, and the old target's destructor
    // would then shut video down under it.
    _target.reset();
    _options = std::move(options);
    _backend = backend;
    const Vector2 logical = Input::screenSize();
    detail::RenderTarget* t = nullptr;
    switch (backend) {
    case Backend::Window:
        t = detail::RenderTarget::OpenWindow(_options.title, _options.width > 0 ? _options.width : 1280,
                                             _options.height > 0 ? _options.height : 720, _options.vsync,
                                             logical);
        break;
    case Backend::Offscreen:
        t = detail::RenderTarget::OpenSurface(
            _options.width > 0 ? _options.width : static_cast<int>(logical.x),
            _options.height > 0 ? _options.height : static_cast<int>(logical.y), logical);
        break;
    case Backend::None:
        break;
    }
    _target.reset(t);
    // Having no target is a success for None and a failure for the others. _backend keeps the
    // requested value even then, so ok() is what tells the two apart.
    _ok = backend == Backend::None || t != nullptr;
    if (!_ok) Log::Warning("Renderer: falling back to drawing nothing");
    return _ok;
}

void RenderSystem::BeginFrame() {
    if (!_target || _target->kind() != detail::RenderTarget::Kind::Window) return;
    int w = 0, h = 0;
    // The output size is in real pixels, which on a high-density display can exceed the window's
    // nominal size. An empty size is skipped so that no shape is derived from zero.
    if (SDL_GetRendererOutputSize(_target->renderer(), &w, &h) == 0 && w > 0 && h > 0)
        Screen::FitDisplay(static_cast<float>(w), static_cast<float>(h));
}

void RenderSystem::EndFrame() {
    if (!_target) return;
    // A surface is painted on demand: one request gives one frame, since the flag is cleared below
    // before drawing. A window passes this test each time.
    if (_target->kind() == detail::RenderTarget::Kind::Surface && !_frameRequested &&
        !_options.drawEveryFrame)
        return;
    _frameRequested = false;
    DrawScene(*_target);
}

std::size_t RenderSystem::cachedTextCount() const { return _target ? _target->cachedTexts() : 0; }

bool RenderSystem::DrawNow() {
    if (!_target) return false;
    DrawScene(*_target);
    return true;
}

void RenderSystem::DrawScene(detail::RenderTarget& target) {
    // Started before the lists are gathered, so the draw time includes collecting and sorting.
    const StopWatch drawing;
    Engine* engine = Engine::TryCurrent();
    RenderLists& lists = RenderLists::For(engine);
    Camera* cam = Camera::main();
    // BeginFrame may have changed the game's screen size since the last frame; the target ignores
    // a size it already has.
    target.SetLogicalSize(Input::screenSize());
    // Without a main camera the frame is cleared to black and the world is skipped, but the screen
    // layers are still drawn.
    target.Begin(cam ? cam->backgroundColor : Color::Black());
    {
        Painter painter(&target);
        if (cam) {
            const Affine2D view = cam->WorldToScreenMatrix();
            // The sort keys are copied out once, so comparing does not go back to the components
            // and their transforms.
            struct Item {
                int layer, order;
                float z;
                std::uint64_t id;
                Renderer* r;
            };
            std::vector<Item> items;
            items.reserve(lists.renderers.size());
            for (Renderer* r : lists.renderers) {
                if (!r->isActiveAndEnabled() || r->gameObject()->IsDestroying()) continue;
                items.push_back(
                    {r->sortingLayer, r->sortingOrder, r->transform()->position().z, r->GetInstanceID(), r});
            }
            // With (layer, order, z) of (0, 5, 0), (0, 5, 10) and (1, 0, 0), the one at z 10 comes
            // first, then z 0, then layer 1. The id settles full ties, so the result does not
            // depend on the list's order, which Renderer::OnDisable shuffles.
            std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
                if (a.layer != b.layer) return a.layer < b.layer;
                if (a.order != b.order) return a.order < b.order;
                if (a.z != b.z) return a.z > b.z; // farther first
                return a.id < b.id;
            });
            for (const Item& it : items)
                it.r->Draw(painter, view);
        }
        // Sorted on a copy, which leaves the engine's list as it was; the stable sort lets list
        // order decide between equal sorting orders.
        std::vector<ScreenLayer*> screens = lists.screens;
        std::stable_sort(screens.begin(), screens.end(), [](const ScreenLayer* a, const ScreenLayer* b) {
            return a->screenSortingOrder() < b->screenSortingOrder();
        });
        for (ScreenLayer* s : screens)
            s->DrawScreen(painter);
        painter.Flush();
        _lastDrawCalls = painter.drawCalls();
    }
    // Read before End so the two costs can be told apart: 3 ms here and 8 ms after End count as 3
    // ms of drawing and 5 ms of presenting.
    const double drawn = drawing.Elapsed();
    target.End();
    if (engine) {
        FrameTimes& times = engine->currentFrameTimes();
        times.draw += drawn;
        times.present += drawing.Elapsed() - drawn;
    }
    ++_framesDrawn;
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
    std::unique_ptr<detail::RenderTarget> temporary;
    detail::RenderTarget* source = nullptr;
    if (_target && _target->kind() == detail::RenderTarget::Kind::Surface) {
        source = _target.get();
        if (source->framesDrawn() == 0) DrawScene(*source);
    } else {
        const Vector2 logical = Input::screenSize();
        // A window's options describe the window, not the picture, so its screenshot takes the
        // game's screen size. Otherwise both sides must be set for the options to count.
        const bool sized = _options.width > 0 && _options.height > 0 && _backend != Backend::Window;
        temporary.reset(detail::RenderTarget::OpenSurface(
            sized ? _options.width : static_cast<int>(logical.x),
            sized ? _options.height : static_cast<int>(logical.y), logical));
        if (!temporary) return false;
        source = temporary.get();
        // This goes through the normal path, so it also raises _framesDrawn and replaces
        // _lastDrawCalls.
        DrawScene(*source);
    }
    SDL_Surface* s = source->surface();
    // Written through a callback so that a short write (a full disk) is seen, which the library's own
    // file writer does not check.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        Log::Error("Screenshot: could not write " + path + " (" + std::strerror(errno) + ")");
        return false;
    }
    // The callback is a plain function pointer and cannot capture, so the file and the result
    // travel through its context argument.
    struct Sink {
        std::FILE* file;
        bool ok = true;
    } sink{file};
    SDL_LockSurface(s);
    const int encoded = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<Sink*>(context);
            if (size > 0 && std::fwrite(data, 1, static_cast<std::size_t>(size), out->file) !=
                                static_cast<std::size_t>(size))
                out->ok = false;
        },
        &sink, s->w, s->h, 4, s->pixels, s->pitch);
    SDL_UnlockSurface(s);
    const bool flushed = std::fflush(file) == 0;
    // Kept at once, because fstat and fclose below may overwrite errno.
    const int error = errno;
    struct stat st {};
    // Asked of the open descriptor rather than the path, so the answer is about the file that was
    // written.
    const bool regular = ::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode);
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !sink.ok || !flushed || !closed) {
        Log::Error("Screenshot: could not write " + path + " (" + std::strerror(error) + ")");
        // Never leave half a picture behind (and never remove what is not a file, such as a device).
        if (regular) std::remove(path.c_str());
        return false;
    }
    return true;
}

Color32 RenderSystem::ReadPixel(Vector2 screenPoint) const {
    if (!_target || _target->kind() != detail::RenderTarget::Kind::Surface || _target->framesDrawn() == 0)
        return {};
    SDL_Surface* s = _target->surface();
    const Vector2 logical = _target->logicalSize();
    // Scales from game units to surface pixels and turns y over, as rows run from the top. On a
    // 960x540 surface with a 1920x1080 screen, (480, 270) reads column 240 and row 405.
    const int x = static_cast<int>(screenPoint.x * static_cast<float>(s->w) / logical.x);
    const int y = static_cast<int>((logical.y - screenPoint.y) * static_cast<float>(s->h) / logical.y);
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return {};
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    const std::uint8_t* px = row + x * 4;
    return {px[0], px[1], px[2], px[3]};
}

} // namespace engine
