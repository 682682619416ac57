// Scanline triangle filling for the offscreen target.
//
// Vertices are snapped to 1/256 pixel and each edge is walked with exact integer steps, so two
// triangles sharing an edge split its pixels between them with no gap and no pixel drawn twice. A
// pixel is covered when its centre is inside, or on a top or left edge.
#include "engine/render/SoftRaster.h"

#include "engine/io/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::detail {

namespace {

constexpr int kSubBits = 8;
constexpr std::int64_t kOne = 1 << kSubBits;
constexpr std::int64_t kHalf = kOne / 2;
// Beyond this many output pixels from the origin the edge maths could overflow 64 bits; the painter
// drops such coordinates long before.
constexpr float kLimit = 2097152.0f;
// Rows are drawn in stripes, which threads take one after another: small enough to share out a busy
// part of the picture, big enough that few triangles cross into a second one.
constexpr int kStripe = 16;
// Big enough a frame for threads to pay.
constexpr std::size_t kThreadedTriangles = 256;
// A fan's ring vertices at most (a circle has up to 64 segments); a longer run is cut into fans.
constexpr int kMaxRing = 96;

// Output pixels to 1/256 pixel, rounded (|v| < kLimit, so the offset keeps the cast a floor).
std::int64_t Snap(float v) {
    constexpr double kBias = 1073741824.0; // 2^30
    return static_cast<std::int64_t>(static_cast<double>(v) * static_cast<double>(kOne) + (kBias + 0.5)) -
           static_cast<std::int64_t>(kBias);
}

// First sample row at or below the fixed-point y (centres at row + 0.5): ceil((y - half) / one).
int FirstRow(std::int64_t y) { return static_cast<int>((y - kHalf + kOne - 1) >> kSubBits); }

// Where an edge (top to bottom) crosses each sample row: the first pixel whose centre is at or right
// of it, kept as an exact quotient and remainder.
struct Edge {
    std::int64_t q = 0, rem = 0, den = 1, stepQ = 0, stepRem = 0;

    // `more`: rows after this one will be asked for (a one-row edge needs no step).
    void Start(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb, int row, bool more) {
        const std::int64_t dy = yb - ya, dx = xb - xa;
        den = dy * kOne;
        const std::int64_t yc = static_cast<std::int64_t>(row) * kOne + kHalf;
        // ceil((x(yc) - half) / one) with x(yc) = xa + dx * (yc - ya) / dy. One division gives the
        // slope; the quotients from it are guesses the exact remainders then correct.
        const std::int64_t n = xa * dy + dx * (yc - ya) - kHalf * dy + den - 1;
        const double slope = static_cast<double>(dx) / static_cast<double>(dy);
        q = static_cast<std::int64_t>(
            (static_cast<double>(xa - kHalf) + slope * static_cast<double>(yc - ya)) * (1.0 / kOne) + 1.0);
        rem = n - q * den;
        Correct(q, rem, den);
        if (more) {
            stepQ = static_cast<std::int64_t>(slope);
            std::int64_t r = dx - stepQ * dy;
            Correct(stepQ, r, dy);
            stepRem = r * kOne;
        }
    }
    // Brings r into [0, d) by moving q, for d > 0.
    static void Correct(std::int64_t& q, std::int64_t& r, std::int64_t d) {
        while (r < 0) {
            --q;
            r += d;
        }
        while (r >= d) {
            ++q;
            r -= d;
        }
    }
    int x() const { return static_cast<int>(q); }
    void Step() {
        // Without a branch: whether the remainder carries follows the slope, which a predictor can't.
        rem += stepRem;
        const std::int64_t carry = -static_cast<std::int64_t>(rem >= den);
        q += stepQ - carry;
        rem -= den & carry;
    }
};

// A triangle sorted top to bottom, in fixed point, with the rows it covers inside the clip.
struct RowWalk {
    std::int64_t x0, y0, x1, y1, x2, y2;
    int top, mid, bottom;
    bool midRight;
    int clipX0, clipX1;
};

// Calls span(row, xl, n) for each row's run of covered pixels, cut to the clip.
template <typename SpanFn> void WalkRows(const RowWalk& w, SpanFn span) {
    Edge longEdge, shortEdge;
    longEdge.Start(w.x0, w.y0, w.x2, w.y2, w.top, w.bottom - w.top > 1);
    int row = w.top;
    for (int part = 0; part < 2; ++part) {
        const int end = part == 0 ? std::min(w.mid, w.bottom) : w.bottom;
        if (row >= end) continue;
        if (part == 0)
            shortEdge.Start(w.x0, w.y0, w.x1, w.y1, row, end - row > 1);
        else
            shortEdge.Start(w.x1, w.y1, w.x2, w.y2, row, end - row > 1);
        for (; row < end; ++row) {
            int xl = w.midRight ? longEdge.x() : shortEdge.x();
            int xr = w.midRight ? shortEdge.x() : longEdge.x();
            xl = std::max(xl, w.clipX0);
            xr = std::min(xr, w.clipX1);
            if (xl < xr) span(row, xl, xr - xl);
            longEdge.Step();
            shortEdge.Step();
        }
    }
}

void FillSpan(std::uint32_t* p, int n, std::uint32_t v) {
#if defined(__SSE2__)
    // Most spans are short: whole 4-pixel stores, the last one overlapping, instead of a scalar tail.
    if (n >= 4) {
        const __m128i c = _mm_set1_epi32(static_cast<int>(v));
        int i = 0;
        for (; i + 4 < n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), c);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        p[i] = v;
}

void BlendSpan(std::uint32_t* p, int n, std::uint32_t src, std::uint32_t alpha) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes: t = d*(255-a) + s*a + 128, out = (t + t/256) / 256.
    const __m128i zero = _mm_setzero_si128();
    const __m128i inv = _mm_set1_epi16(static_cast<short>(255 - alpha));
    __m128i s = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(src | 0xFF000000u)), zero);
    s = _mm_unpacklo_epi64(s, s);
    const __m128i sa = _mm_add_epi16(_mm_mullo_epi16(s, _mm_set1_epi16(static_cast<short>(alpha))),
                                     _mm_set1_epi16(128));
    auto blend4 = [&](__m128i d) {
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv), sa);
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv), sa);
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        return _mm_packus_epi16(lo, hi);
    };
    if (n >= 4) {
        // Most spans are short: the last four pixels are blended from their values before the
        // span, in one step that may overlap the one before it, instead of a scalar tail.
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 4));
        for (; i + 4 < n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                             blend4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), blend4(last));
        return;
    }
#endif
    for (; i < n; ++i)
        p[i] = BlendPixel(p[i], src, alpha);
}

// A colour channel (or texture coordinate) as a plane over the triangle: value at a point is
// at + dx * (x - x0) + dy * (y - y0).
struct Plane {
    float at = 0.0f, dx = 0.0f, dy = 0.0f;
    float At(float x, float y) const { return at + dx * x + dy * y; }
};

Plane MakePlane(float v0, float v1, float v2, float ex1, float ey1, float ex2, float ey2, float invDet) {
    const float d1 = v1 - v0, d2 = v2 - v0;
    return {v0, (d1 * ey2 - d2 * ey1) * invDet, (d2 * ex1 - d1 * ex2) * invDet};
}

// 16.16 values of a plane along a span, clamped at both ends to [lo, hi] so the steps never leave it.
struct Ramp {
    std::int32_t value = 0, step = 0;
    Ramp(const Plane& p, float x0, float y, int n, float lo, float hi) {
        const float first = std::clamp(p.At(x0, y), lo, hi);
        const float last = n > 1 ? std::clamp(p.At(x0 + static_cast<float>(n - 1), y), lo, hi) : first;
        value = static_cast<std::int32_t>(first * 65536.0f);
        const std::int32_t end = static_cast<std::int32_t>(last * 65536.0f);
        step = n > 1 ? (end - value) / (n - 1) : 0;
    }
};

} // namespace

std::uint32_t BlendPixel(std::uint32_t dst, std::uint32_t src, std::uint32_t alpha) {
    // Two channels per 32-bit word, each lane t = d*(255-a) + s*a + 128 < 65536; t/255 rounded is
    // (t + t/256) / 256.
    const std::uint32_t inv = 255 - alpha;
    src |= 0xFF000000u;
    std::uint32_t rb = (dst & 0x00FF00FFu) * inv + (src & 0x00FF00FFu) * alpha + 0x00800080u;
    std::uint32_t ag = ((dst >> 8) & 0x00FF00FFu) * inv + ((src >> 8) & 0x00FF00FFu) * alpha + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}


// Worker threads that each run a share of Finish; the calling thread runs share 0.
class SoftRaster::Pool {
  public:
    explicit Pool(int workers) {
        try {
            for (int i = 0; i < workers; ++i)
                _workers.emplace_back([this, i] { Loop(i + 1); });
        } catch (...) {
            Stop();
            throw;
        }
    }
    ~Pool() { Stop(); }
    int size() const { return static_cast<int>(_workers.size()) + 1; }

    void Run(const std::function<void(int)>& job) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _job = &job;
            _pending = static_cast<int>(_workers.size());
            ++_generation;
        }
        _wake.notify_all();
        job(0);
        std::unique_lock<std::mutex> lock(_mutex);
        _done.wait(lock, [this] { return _pending == 0; });
        _job = nullptr;
    }

  private:
    void Loop(int index) {
        std::uint64_t seen = 0;
        for (;;) {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [&] { return _quit || _generation != seen; });
            if (_quit) return;
            seen = _generation;
            const std::function<void(int)>* job = _job;
            lock.unlock();
            (*job)(index);
            lock.lock();
            if (--_pending == 0) _done.notify_one();
        }
    }
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _quit = true;
        }
        _wake.notify_all();
        for (std::thread& t : _workers)
            if (t.joinable()) t.join();
        _workers.clear();
    }

    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _wake, _done;
    const std::function<void(int)>* _job = nullptr;
    std::uint64_t _generation = 0;
    int _pending = 0;
    bool _quit = false;
};

SoftRaster::SoftRaster() : _threads(DefaultThreads()) {}
SoftRaster::~SoftRaster() = default;

int SoftRaster::DefaultThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;
#else
    // BOWKEEP_DRAW_THREADS (1 to 16) holds drawing to fewer threads on a busy machine, or to one for
    // comparing figures.
    if (const char* wanted = std::getenv("BOWKEEP_DRAW_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(wanted, &end, 10);
        if (end != wanted && *end == '\0' && n >= 1 && n <= 16) return static_cast<int>(n);
        static bool told = false;
        if (!told) Log::Warning(std::string("Renderer: BOWKEEP_DRAW_THREADS='") + wanted +
                                "' is not a count from 1 to 16; using the default");
        told = true;
    }
    // Half the cores, eight at most: the rest of the game (and the machine) keeps the others.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency() / 2), 1, 8);
#endif
}

void SoftRaster::SetThreads(int count) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    count = 1;
#endif
    count = std::clamp(count, 1, 16);
    if (count == _threads) return;
    Finish();
    _threads = count;
    _pool.reset();
}

void SoftRaster::SetTarget(void* pixels, int width, int height, int pitch) {
    _pixels = static_cast<std::uint8_t*>(pixels);
    _width = pixels ? std::max(0, width) : 0;
    _height = pixels ? std::max(0, height) : 0;
    _pitch = pitch;
    for (Queue& q : _queues)
        q.Clear();
    _bins.clear();
    _viewport = {0, 0, _width, _height};
    _scale = 1.0f;
    SetClip(nullptr);
}

void SoftRaster::SetLogicalSize(int logicalW, int logicalH) {
    Finish(); // what is queued was placed for the old size
    const int w = _width, h = _height;
    if (logicalW <= 0 || logicalH <= 0 || w <= 0 || h <= 0) {
        _viewport = {0, 0, w, h};
        _scale = 1.0f;
        SetClip(nullptr);
        return;
    }
    // The same arithmetic (in float) as SDL's letterbox placement, so the picture lands on the same pixels.
    const float lw = static_cast<float>(logicalW), lh = static_cast<float>(logicalH);
    const float want = lw / lh;
    const float real = static_cast<float>(w) / static_cast<float>(h);
    if (std::fabs(want - real) < 0.0001f) {
        _scale = static_cast<float>(w) / lw;
        _viewport = {0, 0, w, h};
    } else if (want > real) {
        _scale = static_cast<float>(w) / lw;
        const int vh = static_cast<int>(std::floor(lh * _scale));
        _viewport = {0, (h - vh) / 2, w, vh};
    } else {
        _scale = static_cast<float>(h) / lh;
        const int vw = static_cast<int>(std::floor(lw * _scale));
        _viewport = {(w - vw) / 2, 0, vw, h};
    }
    SetClip(nullptr);
}

void SoftRaster::SetClip(const PixelRect* logical) {
    int x0 = _viewport.x, y0 = _viewport.y;
    int x1 = _viewport.x + _viewport.w, y1 = _viewport.y + _viewport.h;
    if (logical) {
        auto px = [&](int v) {
            const double s = std::floor(static_cast<double>(v) * _scale);
            return static_cast<int>(std::clamp(s, -1.0e9, 1.0e9));
        };
        const int cx = _viewport.x + px(logical->x), cy = _viewport.y + px(logical->y);
        x0 = std::max(x0, cx);
        y0 = std::max(y0, cy);
        x1 = std::min(x1, cx + std::max(0, px(logical->w)));
        y1 = std::min(y1, cy + std::max(0, px(logical->h)));
    }
    _clipX0 = std::clamp(x0, 0, _width);
    _clipY0 = std::clamp(y0, 0, _height);
    _clipX1 = std::clamp(x1, _clipX0, _width);
    _clipY1 = std::clamp(y1, _clipY0, _height);
}

SoftRaster::Command SoftRaster::Clipped(Command::Kind kind) const {
    Command c;
    c.kind = kind;
    c.clipX0 = _clipX0;
    c.clipY0 = _clipY0;
    c.clipX1 = _clipX1;
    c.clipY1 = _clipY1;
    return c;
}

void SoftRaster::Clear(Color32 c) {
    if (!_pixels) return;
    Command cmd = Clipped(Command::Kind::Clear);
    cmd.color = c;
    cmd.color.a = 255;
    _q->commands.push_back(cmd);
    _q->entries.push_back({-1, 0, 0, static_cast<int>(_q->commands.size()) - 1});
}

void SoftRaster::DrawTriangles(const PaintVertex* vertices, int vertexCount, const int* indices, int indexCount,
                               const CoverageImage* image) {
    if (!_pixels || _clipX0 >= _clipX1 || _clipY0 >= _clipY1 || vertexCount <= 0) return;
    if (image && (!image->texels || image->width <= 0 || image->height <= 0)) return;
    // Only copied here: placing, culling and sorting into stripes is shared out in Finish.
    const Command* last = _q->commands.empty() ? nullptr : &_q->commands.back();
    const bool sameCommand = !image && last && last->kind == Command::Kind::Triangles && !last->image.texels &&
                             last->clipX0 == _clipX0 && last->clipY0 == _clipY0 && last->clipX1 == _clipX1 &&
                             last->clipY1 == _clipY1;
    if (!sameCommand) {
        Command cmd = Clipped(Command::Kind::Triangles);
        if (image) cmd.image = *image;
        _q->commands.push_back(cmd);
    }
    const int command = static_cast<int>(_q->commands.size()) - 1;
    const int base = static_cast<int>(_q->vertices.size());
    _q->vertices.insert(_q->vertices.end(), vertices, vertices + vertexCount);
    std::vector<Entry>& entries = _q->entries;
    std::vector<int>& rings = _q->rings;
    // Runs of one-coloured triangles around one apex, each starting on the edge the last one ended on
    // (the circles, rounded rects and quads of the shapes), are kept as fans: drawn as one polygon,
    // they cost one set-up instead of one per triangle.
    int apex = -1, ringStart = 0;
    auto endFan = [&] {
        const int count = static_cast<int>(rings.size()) - ringStart;
        if (apex < 0) return;
        if (count == 2) {
            entries.push_back({base + apex, base + rings[ringStart], base + rings[ringStart + 1], command});
            rings.resize(static_cast<std::size_t>(ringStart));
        } else {
            for (std::size_t k = static_cast<std::size_t>(ringStart); k < rings.size(); ++k)
                rings[k] += base;
            entries.push_back({base + apex, ringStart, -count, command});
        }
        apex = -1;
    };
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (static_cast<unsigned>(a) >= static_cast<unsigned>(vertexCount) ||
            static_cast<unsigned>(b) >= static_cast<unsigned>(vertexCount) ||
            static_cast<unsigned>(c) >= static_cast<unsigned>(vertexCount)) {
            endFan();
            continue;
        }
        const Color32 colour = vertices[a].color;
        if (apex == a && b == rings.back() && vertices[c].color == colour &&
            static_cast<int>(rings.size()) - ringStart < kMaxRing) {
            rings.push_back(c);
            continue;
        }
        endFan();
        if (image || !(vertices[b].color == colour && vertices[c].color == colour)) {
            entries.push_back({base + a, base + b, base + c, command});
            continue;
        }
        apex = a;
        ringStart = static_cast<int>(rings.size());
        rings.push_back(b);
        rings.push_back(c);
    }
    endFan();
}

void SoftRaster::DrawImage(const CoverageImage& image, float x, float y, float w, float h, Color32 color) {
    if (!_pixels || !image.texels || image.width <= 0 || image.height <= 0 || color.a == 0) return;
    const float ox = x * _scale, oy = y * _scale, ow = w * _scale, oh = h * _scale;
    if (!(std::fabs(ox) < kLimit && std::fabs(oy) < kLimit && ow > 0.0f && ow < kLimit && oh > 0.0f &&
          oh < kLimit))
        return;
    Command cmd = Clipped(Command::Kind::Image);
    cmd.x = _viewport.x + static_cast<int>(ox);
    cmd.y = _viewport.y + static_cast<int>(oy);
    cmd.w = static_cast<int>(ow);
    cmd.h = static_cast<int>(oh);
    if (cmd.w <= 0 || cmd.h <= 0) return;
    if (std::max(cmd.x, cmd.clipX0) >= std::min(cmd.x + cmd.w, cmd.clipX1) ||
        std::max(cmd.y, cmd.clipY0) >= std::min(cmd.y + cmd.h, cmd.clipY1))
        return;
    cmd.image = image;
    cmd.color = color;
    _q->commands.push_back(cmd);
    _q->entries.push_back({-1, 0, 0, static_cast<int>(_q->commands.size()) - 1});
}

void SoftRaster::Queue::Clear() {
    commands.clear();
    vertices.clear();
    entries.clear();
    rings.clear();
}

void SoftRaster::Finish() {
    if (_q->entries.empty()) {
        _q->Clear();
        return;
    }
    HideCoveredClear();
    int threads = _q->entries.size() >= kThreadedTriangles ? _threads : 1;
    threads = std::min(threads, (_height + kStripe - 1) / kStripe);
    if (threads > 1 && (!_pool || _pool->size() != threads)) {
        _pool.reset();
        try {
            _pool = std::make_unique<Pool>(threads - 1);
        } catch (const std::system_error& e) {
            Log::Warning(std::string("Renderer: drawing on one thread, no workers (") + e.what() + ")");
            _threads = 1;
            threads = 1;
        }
    }
    const int stripes = (_height + kStripe - 1) / kStripe;
    if (threads > 1) {
        // One chunk of the queue per thread, each sorted into its own stripe lists.
        _bins.resize(static_cast<std::size_t>(threads));
        for (std::vector<std::vector<int>>& chunk : _bins)
            chunk.resize(static_cast<std::size_t>(stripes));
        const std::function<void(int)> sort = [&](int chunk) { Sort(chunk, threads); };
        _pool->Run(sort);
        // The busiest stripes first, so no thread is left with a big one at the end.
        _order.resize(static_cast<std::size_t>(stripes));
        _load.assign(static_cast<std::size_t>(stripes), 0);
        for (int s = 0; s < stripes; ++s) {
            _order[static_cast<std::size_t>(s)] = s;
            for (const std::vector<std::vector<int>>& chunk : _bins)
                _load[static_cast<std::size_t>(s)] += chunk[static_cast<std::size_t>(s)].size();
        }
        std::stable_sort(_order.begin(), _order.end(), [this](int a, int b) {
            return _load[static_cast<std::size_t>(a)] > _load[static_cast<std::size_t>(b)];
        });
        std::atomic<int> next{0};
        const std::function<void(int)> draw = [&](int) {
            for (int i = next.fetch_add(1, std::memory_order_relaxed); i < stripes;
                 i = next.fetch_add(1, std::memory_order_relaxed))
                Stripe(_order[static_cast<std::size_t>(i)], threads);
        };
        _pool->Run(draw);
    } else {
        // Alone, in the order queued, with no sorting into stripes.
        for (const Entry& e : _q->entries) {
            const Command& c = _q->commands[static_cast<std::size_t>(e.command)];
            if (e.a >= 0)
                Draw(c, e, c.clipY0, c.clipY1);
            else
                Whole(c, 0, _height);
        }
    }
    for (std::vector<std::vector<int>>& chunk : _bins)
        for (std::vector<int>& items : chunk)
            items.clear();
    _q->Clear();
    _q = _q == &_queues[0] ? &_queues[1] : &_queues[0];
}

namespace {
// A vertex in output pixels, in 1/256 pixel; false when out of range or not a number. Sorting and
// drawing both place vertices with this, so they agree to the bit.
inline bool Place(const PaintVertex& v, float vx, float vy, float scale, std::int64_t& x, std::int64_t& y) {
    const float fx = vx + v.x * scale, fy = vy + v.y * scale;
    if (!(std::fabs(fx) < kLimit && std::fabs(fy) < kLimit)) return false; // NaN fails too
    x = Snap(fx);
    y = Snap(fy);
    return true;
}
} // namespace

// A frame that starts with a clear and then an opaque rect over the whole surface (the sky) writes
// every pixel twice. When the rect's two triangles (or its quad) hold every pixel centre strictly
// inside, each pixel takes the rect's colour whatever was under it, so the clear is left out.
void SoftRaster::HideCoveredClear() {
    const std::vector<Entry>& entries = _q->entries;
    if (entries.size() < 2 || entries[0].a >= 0) return;
    Command& clear = _q->commands[static_cast<std::size_t>(entries[0].command)];
    if (clear.kind != Command::Kind::Clear) return;
    const Entry& e = entries[1];
    if (e.a < 0) return;
    const Command& c = _q->commands[static_cast<std::size_t>(e.command)];
    if (c.image.texels || c.clipX0 != 0 || c.clipY0 != 0 || c.clipX1 != _width || c.clipY1 != _height) return;
    // The two triangles as corner lists: a quad fan (apex, r0, r1, r2) is (apex, r0, r1), (apex, r1, r2).
    int t[2][3];
    if (e.c >= 0) {
        if (entries.size() < 3) return;
        const Entry& f = entries[2];
        if (f.a < 0 || f.c < 0 || f.command != e.command) return;
        t[0][0] = e.a, t[0][1] = e.b, t[0][2] = e.c;
        t[1][0] = f.a, t[1][1] = f.b, t[1][2] = f.c;
    } else {
        if (e.c != -3) return;
        const int* ring = _q->rings.data() + e.b;
        if (ring[2] == ring[0]) return;
        t[0][0] = e.a, t[0][1] = ring[0], t[0][2] = ring[1];
        t[1][0] = e.a, t[1][1] = ring[1], t[1][2] = ring[2];
    }
    const PaintVertex* v = _q->vertices.data();
    const float vx = static_cast<float>(_viewport.x), vy = static_cast<float>(_viewport.y);
    std::int64_t x[2][3], y[2][3];
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k) {
            if (v[t[i][k]].color.a != 255 || !Place(v[t[i][k]], vx, vy, _scale, x[i][k], y[i][k])) return;
        }
    const std::int64_t x0 = std::min({x[0][0], x[0][1], x[0][2]}), x1 = std::max({x[0][0], x[0][1], x[0][2]});
    const std::int64_t y0 = std::min({y[0][0], y[0][1], y[0][2]}), y1 = std::max({y[0][0], y[0][1], y[0][2]});
    // Every pixel centre strictly inside the rect.
    if (!(x0 < kHalf && x1 > static_cast<std::int64_t>(_width - 1) * kOne + kHalf && y0 < kHalf &&
          y1 > static_cast<std::int64_t>(_height - 1) * kOne + kHalf))
        return;
    // Each triangle has three different corners of that rect, and the corner each one lacks is
    // opposite the other's: the two halves of the rect on either side of a diagonal.
    int missing[2];
    for (int i = 0; i < 2; ++i) {
        bool seen[4] = {false, false, false, false};
        for (int k = 0; k < 3; ++k) {
            const bool left = x[i][k] == x0, right = x[i][k] == x1, top = y[i][k] == y0, bottom = y[i][k] == y1;
            if (!(left || right) || !(top || bottom)) return;
            seen[(right ? 1 : 0) + (bottom ? 2 : 0)] = true;
        }
        int lacking = 0, count = 0;
        for (int k = 0; k < 4; ++k) {
            if (seen[k])
                ++count;
            else
                lacking = k;
        }
        if (count != 3) return;
        missing[i] = lacking;
    }
    if ((missing[0] ^ missing[1]) != 3) return;
    clear.hidden = true;
}

void SoftRaster::Sort(int chunk, int chunks) {
    const std::size_t total = _q->entries.size();
    const std::size_t from = total * static_cast<std::size_t>(chunk) / static_cast<std::size_t>(chunks);
    const std::size_t to = total * static_cast<std::size_t>(chunk + 1) / static_cast<std::size_t>(chunks);
    std::vector<std::vector<int>>& bins = _bins[static_cast<std::size_t>(chunk)];
    const PaintVertex* v = _q->vertices.data();
    const float vx = static_cast<float>(_viewport.x), vy = static_cast<float>(_viewport.y);
    auto bin = [&](std::size_t entry, int top, int bottom) {
        for (int s = top / kStripe; s * kStripe < bottom; ++s)
            bins[static_cast<std::size_t>(s)].push_back(static_cast<int>(entry));
    };
    for (std::size_t i = from; i < to; ++i) {
        const Entry& e = _q->entries[i];
        const Command& c = _q->commands[static_cast<std::size_t>(e.command)];
        if (e.a < 0) {
            if (c.kind == Command::Kind::Clear)
                bin(i, 0, _height);
            else
                bin(i, std::max(c.y, c.clipY0), std::min(c.y + c.h, c.clipY1));
            continue;
        }
        std::int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
        if (e.c >= 0) {
            std::int64_t x[3], y[3];
            if (!Place(v[e.a], vx, vy, _scale, x[0], y[0]) || !Place(v[e.b], vx, vy, _scale, x[1], y[1]) ||
                !Place(v[e.c], vx, vy, _scale, x[2], y[2]))
                continue;
            minX = std::min({x[0], x[1], x[2]});
            maxX = std::max({x[0], x[1], x[2]});
            minY = std::min({y[0], y[1], y[2]});
            maxY = std::max({y[0], y[1], y[2]});
        } else {
            // Around every vertex that can be placed: the triangles of the others are not drawn.
            bool any = false;
            auto add = [&](int index) {
                std::int64_t x, y;
                if (!Place(v[index], vx, vy, _scale, x, y)) return;
                minX = any ? std::min(minX, x) : x;
                maxX = any ? std::max(maxX, x) : x;
                minY = any ? std::min(minY, y) : y;
                maxY = any ? std::max(maxY, y) : y;
                any = true;
            };
            add(e.a);
            for (int k = 0; k < -e.c; ++k)
                add(_q->rings[static_cast<std::size_t>(e.b + k)]);
            if (!any) continue;
        }
        // Triangles with no row or column inside the clip go no further.
        const int top = std::max(FirstRow(minY), c.clipY0);
        const int bottom = std::min(FirstRow(maxY), c.clipY1);
        if (top >= bottom) continue;
        if (maxX < static_cast<std::int64_t>(c.clipX0) * kOne || minX > static_cast<std::int64_t>(c.clipX1) * kOne)
            continue;
        bin(i, top, bottom);
    }
}

void SoftRaster::Stripe(int stripe, int chunks) const {
    const int lo = stripe * kStripe, hi = std::min(_height, lo + kStripe);
    for (int chunk = 0; chunk < chunks; ++chunk) {
        for (const int index : _bins[static_cast<std::size_t>(chunk)][static_cast<std::size_t>(stripe)]) {
            const Entry& e = _q->entries[static_cast<std::size_t>(index)];
            const Command& c = _q->commands[static_cast<std::size_t>(e.command)];
            if (e.a >= 0)
                Draw(c, e, std::max(lo, c.clipY0), std::min(hi, c.clipY1));
            else
                Whole(c, lo, hi);
        }
    }
}

void SoftRaster::Whole(const Command& c, int lo, int hi) const {
    if (c.hidden) return;
    if (c.kind == Command::Kind::Clear) {
        const std::uint32_t v = PackPixel(c.color);
        for (int y = lo; y < hi; ++y)
            std::fill_n(Row(y), _width, v);
    } else if (c.kind == Command::Kind::Image) {
        Image(c, std::max({lo, c.y, c.clipY0}), std::min({hi, c.y + c.h, c.clipY1}));
    }
}

void SoftRaster::Image(const Command& c, int rowLo, int rowHi) const {
    const CoverageImage& image = c.image;
    const int x0 = std::max(c.x, c.clipX0), x1 = std::min(c.x + c.w, c.clipX1);
    if (x0 >= x1) return;
    // 16.16 texel steps starting half a step in, as SDL's nearest stretch walks them.
    const std::uint64_t incX = (static_cast<std::uint64_t>(image.width) << 16) / static_cast<std::uint64_t>(c.w);
    const std::uint64_t incY = (static_cast<std::uint64_t>(image.height) << 16) / static_cast<std::uint64_t>(c.h);
    const std::uint64_t startX = incX / 2 + static_cast<std::uint64_t>(x0 - c.x) * incX;
    std::uint64_t posY = incY / 2 + static_cast<std::uint64_t>(rowLo - c.y) * incY;
    const std::uint32_t pixel = PackPixel(c.color);
    const std::uint32_t alpha = c.color.a;
    const int lastX = image.width - 1, lastY = image.height - 1;
    // Every row takes the same texel columns: found once, on the stack (small enough for a browser
    // thread's) for all but the widest texts.
    constexpr int kColumns = 1024;
    int columns[kColumns];
    const bool tabled = x1 - x0 <= kColumns;
    if (tabled) {
        std::uint64_t posX = startX;
        for (int i = 0; i < x1 - x0; ++i, posX += incX)
            columns[i] = std::min(static_cast<int>(posX >> 16), lastX);
    }
    for (int row = rowLo; row < rowHi; ++row, posY += incY) {
        const int ty = std::min(static_cast<int>(posY >> 16), lastY);
        const std::uint8_t* texels = image.texels + static_cast<std::ptrdiff_t>(ty) * image.width;
        std::uint32_t* p = Row(row) + x0;
        std::uint64_t posX = startX;
        for (int i = 0; i < x1 - x0; ++i, posX += incX) {
            const std::uint32_t cov =
                texels[tabled ? columns[i] : std::min(static_cast<int>(posX >> 16), lastX)];
            if (cov == 0) continue;
            const std::uint32_t t = cov * alpha + 128;
            const std::uint32_t a = (t + (t >> 8)) >> 8;
            p[i] = a == 255 ? (pixel | 0xFF000000u) : BlendPixel(p[i], pixel, a);
        }
    }
}

void SoftRaster::Triangle(const Command& c, const Entry& e, int rowLo, int rowHi) const {
    const CoverageImage* image = c.image.texels ? &c.image : nullptr;
    const PaintVertex* vertices = _q->vertices.data();
    const float vx = static_cast<float>(_viewport.x), vy = static_cast<float>(_viewport.y);
    std::int64_t X[3], Y[3];
    const int idx[3] = {e.a, e.b, e.c};
    for (int i = 0; i < 3; ++i)
        if (!Place(vertices[idx[i]], vx, vy, _scale, X[i], Y[i])) return;
    // Sorted top to bottom.
    int o[3] = {0, 1, 2};
    auto order = [&](int i, int j) { // without branches: which way a triangle points is random
        const bool swap = Y[o[j]] < Y[o[i]];
        const int lo = swap ? o[j] : o[i], hi = swap ? o[i] : o[j];
        o[i] = lo;
        o[j] = hi;
    };
    order(0, 1);
    order(1, 2);
    order(0, 1);
    const std::int64_t x0 = X[o[0]], y0 = Y[o[0]];
    const std::int64_t x1 = X[o[1]], y1 = Y[o[1]];
    const std::int64_t x2 = X[o[2]], y2 = Y[o[2]];
    const int rowTop = FirstRow(y0), rowMid = FirstRow(y1), rowEnd = FirstRow(y2);
    const int top = std::max(rowTop, rowLo), bottom = std::min(rowEnd, rowHi);
    if (top >= bottom) return;
    const std::int64_t minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
    if (maxX < static_cast<std::int64_t>(c.clipX0) * kOne || minX > static_cast<std::int64_t>(c.clipX1) * kOne)
        return;
    const std::int64_t cross = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (cross == 0) return; // no area
    const PaintVertex& v0 = vertices[idx[o[0]]];
    const PaintVertex& v1 = vertices[idx[o[1]]];
    const PaintVertex& v2 = vertices[idx[o[2]]];
    if (!image && v0.color.a == 0 && v1.color.a == 0 && v2.color.a == 0) return; // blends to nothing

    const RowWalk walk{x0, y0, x1, y1, x2, y2, top, rowMid, bottom, cross > 0, c.clipX0, c.clipX1};
    const bool flat = v0.color == v1.color && v0.color == v2.color;
    const std::uint32_t flatPixel = PackPixel(v0.color);
    const std::uint32_t flatAlpha = v0.color.a;
    const bool opaque = v0.color.a == 255 && v1.color.a == 255 && v2.color.a == 255;
    if (flat && !image) {
        if (opaque)
            WalkRows(walk, [&](int row, int xl, int n) { FillSpan(Row(row) + xl, n, flatPixel); });
        else
            WalkRows(walk, [&](int row, int xl, int n) { BlendSpan(Row(row) + xl, n, flatPixel, flatAlpha); });
        return;
    }

    // Planes of the colours (and texture coordinates) over the triangle, from its top vertex.
    const float ox = static_cast<float>(x0) / kOne, oy = static_cast<float>(y0) / kOne;
    const float ex1 = static_cast<float>(x1 - x0) / kOne, ey1 = static_cast<float>(y1 - y0) / kOne;
    const float ex2 = static_cast<float>(x2 - x0) / kOne, ey2 = static_cast<float>(y2 - y0) / kOne;
    const float invDet = 1.0f / (ex1 * ey2 - ex2 * ey1);
    auto plane = [&](float a, float b, float c) { return MakePlane(a, b, c, ex1, ey1, ex2, ey2, invDet); };

    if (image) { // text: a flat colour whose alpha the image's coverage scales
        const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
        const Plane pu = plane(v0.u * w, v1.u * w, v2.u * w), pv = plane(v0.v * h, v1.v * h, v2.v * h);
        const float maxU = w - 0.001f, maxV = h - 0.001f;
        WalkRows(walk, [&](int row, int xl, int n) {
            std::uint32_t* p = Row(row) + xl;
            const float sx = static_cast<float>(xl) + 0.5f - ox, sy = static_cast<float>(row) + 0.5f - oy;
            Ramp u(pu, sx, sy, n, 0.0f, maxU), vv(pv, sx, sy, n, 0.0f, maxV);
            for (int i = 0; i < n; ++i, u.value += u.step, vv.value += vv.step) {
                const std::uint32_t cov =
                    image->texels[static_cast<std::ptrdiff_t>(vv.value >> 16) * image->width + (u.value >> 16)];
                if (cov == 0) continue;
                const std::uint32_t t = cov * flatAlpha + 128;
                const std::uint32_t a = (t + (t >> 8)) >> 8;
                p[i] = a == 255 ? (flatPixel | 0xFF000000u) : BlendPixel(p[i], flatPixel, a);
            }
        });
        return;
    }

    const Plane cr = plane(v0.color.r, v1.color.r, v2.color.r);
    const Plane cg = plane(v0.color.g, v1.color.g, v2.color.g);
    const Plane cb = plane(v0.color.b, v1.color.b, v2.color.b);
    const Plane ca = plane(v0.color.a, v1.color.a, v2.color.a);
    // Colours that change by less than half a step across the triangle's width (vertical gradients)
    // are one colour per row.
    const float width = static_cast<float>(maxX - minX) / kOne;
    if (std::fabs(cr.dx) * width < 0.5f && std::fabs(cg.dx) * width < 0.5f && std::fabs(cb.dx) * width < 0.5f &&
        std::fabs(ca.dx) * width < 0.5f) {
        WalkRows(walk, [&](int row, int xl, int n) {
            const float sx = static_cast<float>(xl) + 0.5f * static_cast<float>(n) - ox;
            const float sy = static_cast<float>(row) + 0.5f - oy;
            auto channel = [&](const Plane& pl) {
                return static_cast<std::uint32_t>(std::clamp(pl.At(sx, sy), 0.0f, 255.0f) + 0.5f);
            };
            const std::uint32_t src = channel(cr) | channel(cg) << 8 | channel(cb) << 16;
            const std::uint32_t alpha = opaque ? 255u : channel(ca);
            if (alpha == 255)
                FillSpan(Row(row) + xl, n, src | 0xFF000000u);
            else if (alpha > 0)
                BlendSpan(Row(row) + xl, n, src, alpha);
        });
        return;
    }
    WalkRows(walk, [&](int row, int xl, int n) {
        std::uint32_t* p = Row(row) + xl;
        const float sx = static_cast<float>(xl) + 0.5f - ox, sy = static_cast<float>(row) + 0.5f - oy;
        Ramp r(cr, sx, sy, n, 0.0f, 255.0f), g(cg, sx, sy, n, 0.0f, 255.0f), b(cb, sx, sy, n, 0.0f, 255.0f);
        if (opaque) {
            for (int i = 0; i < n; ++i, r.value += r.step, g.value += g.step, b.value += b.step)
                p[i] = static_cast<std::uint32_t>((r.value + 32768) >> 16) |
                       static_cast<std::uint32_t>((g.value + 32768) >> 16) << 8 |
                       static_cast<std::uint32_t>((b.value + 32768) >> 16) << 16 | 0xFF000000u;
            return;
        }
        Ramp a(ca, sx, sy, n, 0.0f, 255.0f);
        for (int i = 0; i < n; ++i, r.value += r.step, g.value += g.step, b.value += b.step, a.value += a.step) {
            const std::uint32_t alpha = static_cast<std::uint32_t>((a.value + 32768) >> 16);
            if (alpha == 0) continue;
            const std::uint32_t src = static_cast<std::uint32_t>((r.value + 32768) >> 16) |
                                      static_cast<std::uint32_t>((g.value + 32768) >> 16) << 8 |
                                      static_cast<std::uint32_t>((b.value + 32768) >> 16) << 16;
            p[i] = BlendPixel(p[i], src, alpha);
        }
    });
}

void SoftRaster::Draw(const Command& c, const Entry& e, int rowLo, int rowHi) const {
    if (e.c >= 0)
        Triangle(c, e, rowLo, rowHi);
    else
        Fan(c, e, rowLo, rowHi);
}

namespace {
// (b - a) x (c - a) in 1/256 pixel: the sign of the turn a, b, c (|values| < 2^30, so no overflow).
inline std::int64_t Turn(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by, std::int64_t cx,
                         std::int64_t cy) {
    return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
}
} // namespace

// A fan drawn as its outline: when the placed polygon is convex and every triangle of the fan turns
// the same way, the triangles tile it, and the fill rule (exact for every shared edge) gives the
// polygon exactly the pixels the triangles would have taken, each once. Otherwise (a sliver folded by
// the snapping to 1/256 pixel, a vertex that cannot be placed) the triangles are drawn one by one.
void SoftRaster::Fan(const Command& c, const Entry& e, int rowLo, int rowHi) const {
    const int* ring = _q->rings.data() + e.b;
    const int count = -e.c;
    const PaintVertex* vertices = _q->vertices.data();
    auto oneByOne = [&] {
        for (int k = 0; k + 1 < count; ++k)
            Triangle(c, Entry{e.a, ring[k], ring[k + 1], e.command}, rowLo, rowHi);
    };
    const PaintVertex& apex = vertices[e.a];
    if (apex.color.a == 0) return; // blends to nothing
    const float vx = static_cast<float>(_viewport.x), vy = static_cast<float>(_viewport.y);
    // The polygon: the ring when it closes on itself around the apex, else the apex and the ring.
    const bool closed = ring[count - 1] == ring[0];
    std::int64_t X[kMaxRing + 1], Y[kMaxRing + 1];
    int m = 0;
    if (!closed) {
        if (!Place(apex, vx, vy, _scale, X[0], Y[0])) return oneByOne();
        m = 1;
    }
    for (int k = 0; k < (closed ? count - 1 : count); ++k, ++m)
        if (!Place(vertices[ring[k]], vx, vy, _scale, X[m], Y[m])) return oneByOne();
    std::int64_t ax = 0, ay = 0;
    if (closed && !Place(apex, vx, vy, _scale, ax, ay)) return oneByOne();
    if (!closed) ax = X[0], ay = Y[0];
    // Every triangle of the fan turns one way (none without area) and so does every corner of the
    // polygon (or goes straight on), and the outline goes down once and up once: a convex polygon
    // that the fan's triangles tile.
    const int first = closed ? 0 : 1;
    const std::int64_t t0 = Turn(ax, ay, X[first], Y[first], X[first + 1], Y[first + 1]);
    if (t0 == 0) return oneByOne();
    const bool positive = t0 > 0;
    for (int k = first + 1; k < m; ++k) {
        const int next = k + 1 < m ? k + 1 : (closed ? 0 : m);
        if (next == m) break;
        const std::int64_t t = Turn(ax, ay, X[k], Y[k], X[next], Y[next]);
        if (t == 0 || (t > 0) != positive) return oneByOne();
    }
    int top = 0, turnsOfY = 0;
    std::int64_t lastDy = 0;
    for (int k = 0; k < m; ++k) {
        const int p = k == 0 ? m - 1 : k - 1, n = k + 1 < m ? k + 1 : 0;
        const std::int64_t t = Turn(X[p], Y[p], X[k], Y[k], X[n], Y[n]);
        if (t != 0 && (t > 0) != positive) return oneByOne();
        if (Y[k] < Y[top]) top = k;
        const std::int64_t dy = Y[n] - Y[k];
        if (dy != 0) {
            if (lastDy != 0 && (dy > 0) != (lastDy > 0)) ++turnsOfY;
            lastDy = dy;
        }
    }
    // The turn from the last rising or falling edge back to the first one.
    for (int k = 0; k < m; ++k) {
        const std::int64_t dy = Y[k + 1 < m ? k + 1 : 0] - Y[k];
        if (dy != 0) {
            if ((dy > 0) != (lastDy > 0)) ++turnsOfY;
            break;
        }
    }
    if (turnsOfY > 2) return oneByOne();

    std::int64_t bottomY = Y[0];
    for (int k = 1; k < m; ++k)
        bottomY = std::max(bottomY, Y[k]);
    const int rowFirst = std::max(FirstRow(Y[top]), rowLo), rowEnd = std::min(FirstRow(bottomY), rowHi);
    if (rowFirst >= rowEnd) return;

    // Two chains down from the top vertex: going forward round a positive outline (y down) is the
    // right-hand one. Each keeps its edge and the first row below it.
    struct Chain {
        int at, step, end = 0;
        Edge edge;
    };
    Chain left{top, positive ? m - 1 : 1, 0, {}}, right{top, positive ? 1 : m - 1, 0, {}};
    auto advance = [&](Chain& ch, int row) {
        // Past the edges that end at or above this row (horizontal ones included).
        for (int guard = 0; guard < m; ++guard) {
            const int from = ch.at, to = (ch.at + ch.step) % m;
            const int end = FirstRow(Y[to]);
            ch.at = to;
            if (end > row) {
                ch.end = end;
                ch.edge.Start(X[from], Y[from], X[to], Y[to], row, std::min(end, rowEnd) - row > 1);
                return;
            }
        }
        ch.end = rowEnd; // not reached for a convex outline
    };
    advance(left, rowFirst);
    advance(right, rowFirst);
    const bool opaque = apex.color.a == 255;
    const std::uint32_t pixel = PackPixel(apex.color);
    const std::uint32_t alpha = apex.color.a;
    for (int row = rowFirst; row < rowEnd; ++row) {
        if (row >= left.end) advance(left, row);
        if (row >= right.end) advance(right, row);
        const int xl = std::max(left.edge.x(), c.clipX0), xr = std::min(right.edge.x(), c.clipX1);
        if (xl < xr) {
            if (opaque)
                FillSpan(Row(row) + xl, xr - xl, pixel);
            else
                BlendSpan(Row(row) + xl, xr - xl, pixel, alpha);
        }
        left.edge.Step();
        right.edge.Step();
    }
}

} // namespace engine::detail
