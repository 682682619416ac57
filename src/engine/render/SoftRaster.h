// Internal: the offscreen target's own rasteriser. Fills the painter's triangles span by span into a
// 32-bit surface, blending as SDL_BLENDMODE_BLEND does, inside the logical-size viewport SDL would use.
#pragma once

#include "engine/render/Color.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::detail {

// Laid out as SDL_Vertex, so the window target hands the same buffer to SDL.
struct PaintVertex {
    float x, y; // reference screen pixels, y down
    Color32 color;
    float u, v;
};

// Coverage per texel of a text image (text is rendered white and tinted when drawn).
struct CoverageImage {
    const std::uint8_t* texels = nullptr;
    int width = 0, height = 0;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

// Drawing calls are queued and Finish() draws them: a few threads sort the queue into stripes of
// rows, then take the stripes in turn. Each pixel is written by one thread in the order of the calls,
// so the picture is the same for any count.
class SoftRaster {
  public:
    SoftRaster();
    ~SoftRaster();
    SoftRaster(const SoftRaster&) = delete;
    SoftRaster& operator=(const SoftRaster&) = delete;

    // 32-bit pixels whose value holds A in the top byte (SDL_PIXELFORMAT_ABGR8888); pitch in bytes.
    // Drops whatever is queued.
    void SetTarget(void* pixels, int width, int height, int pitch);
    // Scales the logical screen to fit and centres it between bars, as SDL_RenderSetLogicalSize does.
    // Draws what is queued first.
    void SetLogicalSize(int logicalW, int logicalH);
    PixelRect viewport() const { return _viewport; }
    float scale() const { return _scale; }

    // In logical pixels, as SDL_RenderSetClipRect takes it; nullptr clips to the viewport only.
    void SetClip(const PixelRect* logical);
    PixelRect clip() const { return {_clipX0, _clipY0, _clipX1 - _clipX0, _clipY1 - _clipY0}; }

    // The whole surface, bars included, opaque.
    void Clear(Color32 c);
    // Indexed triangles in logical pixels. Indices outside the vertices are skipped. With an image,
    // u and v (0..1) sample its coverage, which scales the vertex colour's alpha. The vertices are
    // copied; an image's texels must live until Finish().
    void DrawTriangles(const PaintVertex* vertices, int vertexCount, const int* indices, int indexCount,
                       const CoverageImage* image = nullptr);
    // An upright image stretched over a rect in logical pixels, placed and sampled as SDL_RenderCopy
    // does: the rect is cut to whole pixels, each pixel takes the texel under its centre. The texels
    // must live until Finish().
    void DrawImage(const CoverageImage& image, float x, float y, float w, float h, Color32 color);
    // Draws everything queued.
    void Finish();

    // How many threads Finish uses (1: the calling thread alone).
    void SetThreads(int count);
    int threads() const { return _threads; }
    static int DefaultThreads();

  private:
    struct Command {
        enum class Kind : std::uint8_t { Clear, Triangles, Image };
        Kind kind = Kind::Triangles;
        Color32 color;
        int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0; // output pixels, exclusive max
        int x = 0, y = 0, w = 0, h = 0;                     // an image's whole pixel rect
        CoverageImage image; // an image, or textured triangles when it has texels
        bool hidden = false; // a clear that what follows paints over entirely
    };
    // In the order drawn: a triangle (three vertices) of a command; a fan of one colour (c < 0:
    // triangles from apex a to each pair of neighbours among the -c ring vertices listed from
    // rings[b]), which is drawn as the polygon it covers when that is convex; or a whole command (a < 0).
    struct Entry {
        int a, b, c, command;
    };
    class Pool;

    void Sort(int chunk, int chunks);
    void Stripe(int stripe, int chunks) const;
    void Triangle(const Command& c, const Entry& e, int rowLo, int rowHi) const;
    void Fan(const Command& c, const Entry& e, int rowLo, int rowHi) const;
    void Draw(const Command& c, const Entry& e, int rowLo, int rowHi) const; // a triangle or a fan
    void Image(const Command& c, int rowLo, int rowHi) const;
    void Whole(const Command& c, int rowLo, int rowHi) const; // a clear or an image
    std::uint32_t* Row(int y) const {
        return reinterpret_cast<std::uint32_t*>(_pixels + static_cast<std::ptrdiff_t>(y) * _pitch);
    }
    Command Clipped(Command::Kind kind) const;
    void HideCoveredClear();

    std::uint8_t* _pixels = nullptr;
    int _width = 0, _height = 0, _pitch = 0;
    PixelRect _viewport;
    float _scale = 1.0f;
    int _clipX0 = 0, _clipY0 = 0, _clipX1 = 0, _clipY1 = 0; // output pixels, exclusive max

    // What is queued for Finish. There are two, used in turn: the threads that read one frame's
    // leave it in their caches, and writing the next frame over it would fetch every line back.
    struct Queue {
        std::vector<Command> commands;
        std::vector<PaintVertex> vertices;
        std::vector<Entry> entries;
        std::vector<int> rings; // the fans' ring vertices
        void Clear();
    };
    Queue _queues[2];
    Queue* _q = &_queues[0];
    // Entries by chunk of the queue (one per thread) and stripe of rows: [chunk][stripe].
    std::vector<std::vector<std::vector<int>>> _bins;
    std::vector<int> _order;          // stripes, busiest first
    std::vector<std::size_t> _load;   // entries per stripe

    int _threads = 1;
    std::unique_ptr<Pool> _pool;
};

// out = src*a + dst*(1-a) per channel, alpha included (its source value counting as 1), rounded to
// the nearest 8-bit value. src's alpha byte is ignored.
std::uint32_t BlendPixel(std::uint32_t dst, std::uint32_t src, std::uint32_t alpha);
inline std::uint32_t PackPixel(Color32 c) {
    return static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 |
           static_cast<std::uint32_t>(c.b) << 16 | static_cast<std::uint32_t>(c.a) << 24;
}

} // namespace engine::detail
