// SDL outputs: a resizable letterboxed window or a software surface, and the cached text textures.
#include "engine/render/RenderTarget.h"

#include "engine/io/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/Fonts.h"

#include <vector>

namespace engine::detail {

namespace {
// Owns one output, either an SDL window renderer or a memory surface painted by SoftRaster,
// together with the images of the texts drawn on it. A frame runs Begin, drawing, End. Text looks
// an image up or makes it, through RenderText and MakeImage, and stamps it with the frame counter;
// End advances that counter and drops images whose stamp is too old. A pointer from Text should
// therefore not be kept past End.
SDL_Surface* RenderText(TTF_Font* font, const std::string& text, int hAlign) {
    const SDL_Color white{255, 255, 255, 255};
    const bool multiLine = text.find('\n') != std::string::npos;
    if (!multiLine) return TTF_RenderUTF8_Blended(font, text.c_str(), white);
    // The alignment is state of the font, not an argument of the call, so it is set before each
    // wrapped render.
    TTF_SetFontWrappedAlign(font, hAlign == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : hAlign == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                : TTF_WRAPPED_ALIGN_RIGHT);
    // A wrap width of 0 makes SDL_ttf break at newlines alone.
    return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0);
}
} // namespace

RenderTarget* RenderTarget::OpenWindow(const std::string& title, int width, int height, bool vsync,
                                       Vector2 logicalSize) {
    // Remembers whether video was already running, so that this target shuts down only what it
    // started itself, both on the failure paths here and in the destructor.
    const bool hadVideo = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!hadVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Renderer: no display for a window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::Error(std::string("Renderer: could not open a window: ") + SDL_GetError());
        if (!hadVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    // Second try without acceleration or vsync, so a machine without a usable graphics driver can
    // still get a window.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        Log::Error(std::string("Renderer: could not create a renderer for the window: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        if (!hadVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto* t = new RenderTarget();
    t->_kind = Kind::Window;
    t->_window = window;
    t->_renderer = renderer;
    SDL_RendererInfo info{};
    // A renderer that cannot describe itself is treated as a software one.
    t->_softwareRenderer = SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    t->_ownsVideo = !hadVideo;
    t->SetUp(logicalSize);
    return t;
}

RenderTarget* RenderTarget::OpenSurface(int width, int height, Vector2 logicalSize) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Log::Error(Log::Format("Renderer: offscreen size {0}x{1} is out of range", width, height));
        return nullptr;
    }
    // ABGR8888 keeps the bytes in R, G, B, A order in memory, which is what the PNG writer takes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        Log::Error(std::string("Renderer: could not create the offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    // Drawn by our own rasteriser: SDL's software triangle filler is far too slow for a full frame.
    auto* t = new RenderTarget();
    t->_kind = Kind::Surface;
    t->_surface = surface;
    t->_raster = std::make_unique<SoftRaster>();
    // The rasteriser writes straight into the surface's memory, so the screenshot and pixel
    // readers find the frame there without a copy.
    t->_raster->SetTarget(surface->pixels, surface->w, surface->h, surface->pitch);
    t->SetUp(logicalSize);
    return t;
}

// Runs when a target opens and again when the game's screen size changes. _raster or _renderer
// must be set beforehand, since _raster decides which branch is taken.
void RenderTarget::SetUp(Vector2 logicalSize) {
    _logical = logicalSize;
    if (_raster) {
        _raster->SetLogicalSize(static_cast<int>(logicalSize.x), static_cast<int>(logicalSize.y));
        return;
    }
    SDL_RenderSetLogicalSize(_renderer, static_cast<int>(logicalSize.x), static_cast<int>(logicalSize.y));
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

// TextImage does not free its texture by itself, so this must run before an entry is erased.
// Resetting both images also drops their coverage and makes a second call harmless.
void RenderTarget::Release(TextTexture& t) {
    if (t.fill.texture) SDL_DestroyTexture(t.fill.texture);
    if (t.outline.texture) SDL_DestroyTexture(t.outline.texture);
    t.fill = {};
    t.outline = {};
}

// The order matters: textures go before the renderer they belong to, the renderer before its
// window, and the video subsystem last.
RenderTarget::~RenderTarget() {
    for (auto& [key, t] : _texts)
        Release(t);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    if (_window) SDL_DestroyWindow(_window);
    if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RenderTarget::Begin(Color clear) {
    const Color32 c = Color32::From(clear);
    if (_raster) {
        _raster->SetClip(nullptr);
        _raster->Clear(c);
        return;
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    // Blending is off while clearing and alpha is fixed at 255, so the background is opaque
    // whatever alpha the camera's colour has. It is switched back on for the shapes that follow.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(_renderer);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void RenderTarget::End() {
    if (_raster) {
        _raster->Finish();
        _raster->SetClip(nullptr);
    } else {
        SDL_RenderSetClipRect(_renderer, nullptr);
        SDL_RenderPresent(_renderer);
    }
    // Advanced before trimming, so a text drawn in the frame that just ended has an age of 1
    // below.
    ++_frames;
    // Counting labels make a new text every frame; drop what has not been drawn lately.
    const bool crowded = _texts.size() > 512;
    if (crowded || _frames % 120 == 0) {
        // A text last drawn at count 100 is dropped at 103 when the cache is crowded. Otherwise
        // the check runs at multiples of 120: at 240 its age of 140 is kept, at 360 its age of 260
        // is not.
        const std::int64_t keep = crowded ? 2 : 240;
        for (auto it = _texts.begin(); it != _texts.end();) {
            if (_frames - it->second.lastUsed > keep) {
                Release(it->second);
                it = _texts.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// The pointer stays good while more texts are added, because an unordered_map does not move its
// elements when it grows; it ends when End drops the entry.
const TextTexture* RenderTarget::Text(std::string_view text, int pixelSize, int outlinePx, int hAlign,
                                      int wrapPx) {
    // The key is built in a member to reuse its memory. "Score" at size 24, outline 2, alignment 1
    // and no wrap becomes the text, the separator and "24,2,1,0". The tail holds just numbers and
    // commas, so the last separator marks where the text ends.
    _key.assign(text);
    _key += '\x1f';
    _key += std::to_string(pixelSize);
    _key += ',';
    _key += std::to_string(outlinePx);
    _key += ',';
    _key += std::to_string(hAlign);
    _key += ',';
    _key += std::to_string(wrapPx);
    if (auto it = _texts.find(_key); it != _texts.end()) {
        it->second.lastUsed = _frames;
        // An empty fill is a remembered failure: it returns nullptr again without another attempt
        // at rendering.
        return it->second.fill.empty() ? nullptr : &it->second;
    }
    TextTexture entry;
    entry.lastUsed = _frames;
    TTF_Font* font = FontFor(pixelSize, 0);
    if (font) {
        // Broken into lines here, the way Fonts measures them, so SDL_ttf only breaks at '\n'.
        const std::string s =
            wrapPx > 0 ? Fonts::Wrap(text, static_cast<float>(pixelSize), static_cast<float>(wrapPx))
                       : std::string(text);
        entry.fill = MakeImage(RenderText(font, s, hAlign));
        if (!entry.fill.empty() && outlinePx > 0) {
            // If no outline font can be had, the entry keeps its fill and outlinePx stays 0.
            if (TTF_Font* outlined = FontFor(pixelSize, outlinePx)) {
                entry.outline = MakeImage(RenderText(outlined, s, hAlign));
                entry.outlinePx = outlinePx;
            }
        }
    }
    // Stored even when nothing could be rendered, so a text that fails is not tried again each
    // frame.
    auto [it, inserted] = _texts.emplace(_key, std::move(entry));
    return it->second.fill.empty() ? nullptr : &it->second;
}

// Takes over the surface and frees it on each path; a null surface gives an empty image. With a
// renderer the result is a texture, without one a coverage image.
TextImage RenderTarget::MakeImage(SDL_Surface* surface) const {
    TextImage image;
    if (!surface) return image;
    if (_renderer) {
        image.texture = SDL_CreateTextureFromSurface(_renderer, surface);
        if (image.texture) {
            SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
            // Chosen here, not through SDL's process-wide hint: the window scales text smoothly; the
            // offscreen surface never gets here (its rasteriser samples nearest, as SDL's copy does).
            SDL_SetTextureScaleMode(image.texture, SDL_ScaleModeLinear);
            image.width = surface->w;
            image.height = surface->h;
        }
        SDL_FreeSurface(surface);
        return image;
    }
    // The text is rendered white, so its alpha is all the rasteriser needs.
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb && argb->w > 0 && argb->h > 0 && argb->w < 32768 && argb->h < 32768 &&
        SDL_LockSurface(argb) == 0) {
        image.width = argb->w;
        image.height = argb->h;
        image.coverage.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
        for (int y = 0; y < argb->h; ++y) {
            // Rows are stepped by pitch, which is in bytes and may include padding, while the
            // coverage is packed with exactly one byte per pixel.
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                       static_cast<std::ptrdiff_t>(y) * argb->pitch);
            std::uint8_t* out = image.coverage.data() + static_cast<std::ptrdiff_t>(y) * argb->w;
            // Alpha is the top byte of an ARGB8888 value: 0x80FFFFFF gives a coverage of 128.
            for (int x = 0; x < argb->w; ++x)
                out[x] = static_cast<std::uint8_t>(row[x] >> 24);
        }
        SDL_UnlockSurface(argb);
    }
    // When no conversion was needed both pointers name the same surface, which must be freed once.
    if (argb && argb != surface) SDL_FreeSurface(argb);
    SDL_FreeSurface(surface);
    return image;
}

} // namespace engine::detail
