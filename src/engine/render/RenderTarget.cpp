// SDL outputs: a resizable letterboxed window or a software surface, and the cached text textures.
#include "engine/render/RenderTarget.h"

#include "engine/io/Log.h"
#include "engine/render/FontCache.h"

#include <vector>

namespace engine::detail {

namespace {
SDL_Texture* TextureFrom(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

SDL_Surface* RenderText(TTF_Font* font, const std::string& text, int hAlign, int wrapPx) {
    const SDL_Color white{255, 255, 255, 255};
    const bool multiLine = wrapPx > 0 || text.find('\n') != std::string::npos;
    if (!multiLine) return TTF_RenderUTF8_Blended(font, text.c_str(), white);
    TTF_SetFontWrappedAlign(font, hAlign == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : hAlign == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                : TTF_WRAPPED_ALIGN_RIGHT);
    return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white,
                                          static_cast<Uint32>(wrapPx > 0 ? wrapPx : 0));
}
} // namespace

RenderTarget* RenderTarget::OpenWindow(const std::string& title, int width, int height, bool vsync,
                                       Vector2 logicalSize) {
    const bool hadVideo = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!hadVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Renderer: no display for a window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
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
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::Error(std::string("Renderer: could not create the software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto* t = new RenderTarget();
    t->_kind = Kind::Surface;
    t->_surface = surface;
    t->_renderer = renderer;
    t->SetUp(logicalSize);
    return t;
}

void RenderTarget::SetUp(Vector2 logicalSize) {
    _logical = logicalSize;
    SDL_RenderSetLogicalSize(_renderer, static_cast<int>(logicalSize.x), static_cast<int>(logicalSize.y));
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

RenderTarget::~RenderTarget() {
    for (auto& [key, t] : _texts) {
        if (t.fill) SDL_DestroyTexture(t.fill);
        if (t.outline) SDL_DestroyTexture(t.outline);
    }
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    if (_window) SDL_DestroyWindow(_window);
    if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RenderTarget::Begin(Color clear) {
    const Color32 c = Color32::From(clear);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(_renderer);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void RenderTarget::End() {
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (_kind == Kind::Window)
        SDL_RenderPresent(_renderer);
    else
        SDL_RenderFlush(_renderer);
    ++_frames;
    // Counting labels make a new text every frame; drop what has not been drawn lately.
    const bool crowded = _texts.size() > 512;
    if (crowded || _frames % 120 == 0) {
        const std::int64_t keep = crowded ? 2 : 240;
        for (auto it = _texts.begin(); it != _texts.end();) {
            if (_frames - it->second.lastUsed > keep) {
                if (it->second.fill) SDL_DestroyTexture(it->second.fill);
                if (it->second.outline) SDL_DestroyTexture(it->second.outline);
                it = _texts.erase(it);
            } else {
                ++it;
            }
        }
    }
}

const TextTexture* RenderTarget::Text(std::string_view text, int pixelSize, int outlinePx, int hAlign,
                                      int wrapPx) {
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
        return it->second.fill ? &it->second : nullptr;
    }
    TextTexture entry;
    entry.lastUsed = _frames;
    TTF_Font* font = FontFor(pixelSize, 0);
    if (font) {
        const std::string s(text);
        entry.fill = TextureFrom(_renderer, RenderText(font, s, hAlign, wrapPx));
        if (entry.fill) SDL_QueryTexture(entry.fill, nullptr, nullptr, &entry.width, &entry.height);
        if (entry.fill && outlinePx > 0) {
            if (TTF_Font* outlined = FontFor(pixelSize, outlinePx)) {
                entry.outline = TextureFrom(
                    _renderer, RenderText(outlined, s, hAlign, wrapPx > 0 ? wrapPx + 2 * outlinePx : 0));
                entry.outlinePx = outlinePx;
            }
        }
    }
    auto [it, inserted] = _texts.emplace(_key, entry);
    return it->second.fill ? &it->second : nullptr;
}

} // namespace engine::detail
