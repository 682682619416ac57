// Scanline triangle filling for the offscreen target.
//
// Vertices are snapped to 1/256 pixel and each edge is walked with exact integer steps, so two
// triangles sharing an edge split its pixels between them with no gap and no pixel drawn twice. A
// pixel is covered when its centre is inside, or on a top or left edge.
#include "engine/render/SoftRaster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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

std::int64_t FloorDiv(std::int64_t n, std::int64_t d) { // d > 0
    std::int64_t q = n / d;
    if (n % d != 0 && n < 0) --q;
    return q;
}
std::int64_t CeilDiv(std::int64_t n, std::int64_t d) { return FloorDiv(n + d - 1, d); }

// First sample row at or below the fixed-point y (centres at row + 0.5).
int FirstRow(std::int64_t y) { return static_cast<int>(CeilDiv(y - kHalf, kOne)); }

// Where an edge (top to bottom) crosses each sample row: the first pixel whose centre is at or right
// of it, kept as an exact quotient and remainder.
struct Edge {
    std::int64_t q = 0, rem = 0, den = 1, stepQ = 0, stepRem = 0;

    void Start(std::int64_t xa, std::int64_t ya, std::int64_t xb, std::int64_t yb, int row) {
        const std::int64_t dy = yb - ya, dx = xb - xa;
        den = dy * kOne;
        const std::int64_t yc = static_cast<std::int64_t>(row) * kOne + kHalf;
        // ceil((x(yc) - half) / one) with x(yc) = xa + dx * (yc - ya) / dy.
        const std::int64_t n = xa * dy + dx * (yc - ya) - kHalf * dy + den - 1;
        q = FloorDiv(n, den);
        rem = n - q * den;
        stepQ = FloorDiv(dx, dy);
        stepRem = (dx - stepQ * dy) * kOne;
    }
    int x() const { return static_cast<int>(q); }
    void Step() {
        q += stepQ;
        rem += stepRem;
        if (rem >= den) {
            rem -= den;
            ++q;
        }
    }
};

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
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv), sa);
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv), sa);
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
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

void SoftRaster::SetTarget(void* pixels, int width, int height, int pitch) {
    _pixels = static_cast<std::uint8_t*>(pixels);
    _width = pixels ? std::max(0, width) : 0;
    _height = pixels ? std::max(0, height) : 0;
    _pitch = pitch;
    _viewport = {0, 0, _width, _height};
    _scale = 1.0f;
    SetClip(nullptr);
}

void SoftRaster::SetLogicalSize(int logicalW, int logicalH) {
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

void SoftRaster::Clear(Color32 c) {
    c.a = 255;
    const std::uint32_t v = PackPixel(c);
    for (int y = 0; y < _height; ++y)
        std::fill_n(Row(y), _width, v);
}

void SoftRaster::DrawTriangles(const PaintVertex* vertices, int vertexCount, const int* indices, int indexCount,
                               const CoverageImage* image) {
    if (!_pixels || _clipX0 >= _clipX1 || _clipY0 >= _clipY1) return;
    if (image && (!image->texels || image->width <= 0 || image->height <= 0)) return;
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        Triangle(vertices[a], vertices[b], vertices[c], image);
    }
}

void SoftRaster::DrawImage(const CoverageImage& image, float x, float y, float w, float h, Color32 color) {
    if (!_pixels || !image.texels || image.width <= 0 || image.height <= 0 || color.a == 0) return;
    const float ox = x * _scale, oy = y * _scale, ow = w * _scale, oh = h * _scale;
    if (!(std::fabs(ox) < kLimit && std::fabs(oy) < kLimit && ow > 0.0f && ow < kLimit && oh > 0.0f &&
          oh < kLimit))
        return;
    const int dx = _viewport.x + static_cast<int>(ox), dy = _viewport.y + static_cast<int>(oy);
    const int dw = static_cast<int>(ow), dh = static_cast<int>(oh);
    if (dw <= 0 || dh <= 0) return;
    const int x0 = std::max(dx, _clipX0), x1 = std::min(dx + dw, _clipX1);
    const int y0 = std::max(dy, _clipY0), y1 = std::min(dy + dh, _clipY1);
    if (x0 >= x1 || y0 >= y1) return;
    // 16.16 texel steps starting half a step in, as SDL's nearest stretch walks them.
    const std::uint64_t incX = (static_cast<std::uint64_t>(image.width) << 16) / static_cast<std::uint64_t>(dw);
    const std::uint64_t incY = (static_cast<std::uint64_t>(image.height) << 16) / static_cast<std::uint64_t>(dh);
    const std::uint64_t startX = incX / 2 + static_cast<std::uint64_t>(x0 - dx) * incX;
    std::uint64_t posY = incY / 2 + static_cast<std::uint64_t>(y0 - dy) * incY;
    const std::uint32_t pixel = PackPixel(color);
    const std::uint32_t alpha = color.a;
    const int lastX = image.width - 1, lastY = image.height - 1;
    for (int row = y0; row < y1; ++row, posY += incY) {
        const int ty = std::min(static_cast<int>(posY >> 16), lastY);
        const std::uint8_t* texels = image.texels + static_cast<std::ptrdiff_t>(ty) * image.width;
        std::uint32_t* p = Row(row);
        std::uint64_t posX = startX;
        for (int px = x0; px < x1; ++px, posX += incX) {
            const std::uint32_t cov = texels[std::min(static_cast<int>(posX >> 16), lastX)];
            if (cov == 0) continue;
            const std::uint32_t t = cov * alpha + 128;
            const std::uint32_t a = (t + (t >> 8)) >> 8;
            p[px] = a == 255 ? (pixel | 0xFF000000u) : BlendPixel(p[px], pixel, a);
        }
    }
}

void SoftRaster::Triangle(const PaintVertex& pa, const PaintVertex& pb, const PaintVertex& pc,
                          const CoverageImage* image) {
    const PaintVertex* v[3] = {&pa, &pb, &pc};
    float fx[3], fy[3];
    for (int i = 0; i < 3; ++i) {
        fx[i] = static_cast<float>(_viewport.x) + v[i]->x * _scale;
        fy[i] = static_cast<float>(_viewport.y) + v[i]->y * _scale;
        if (!(std::fabs(fx[i]) < kLimit && std::fabs(fy[i]) < kLimit)) return; // NaN fails too
    }
    // Whole triangle outside the clip: nothing to do.
    const float minX = std::min({fx[0], fx[1], fx[2]}), maxX = std::max({fx[0], fx[1], fx[2]});
    const float minY = std::min({fy[0], fy[1], fy[2]}), maxY = std::max({fy[0], fy[1], fy[2]});
    if (maxX < static_cast<float>(_clipX0) || minX > static_cast<float>(_clipX1) ||
        maxY < static_cast<float>(_clipY0) || minY > static_cast<float>(_clipY1))
        return;
    if (!image && pa.color.a == 0 && pb.color.a == 0 && pc.color.a == 0) return; // blends to nothing

    std::int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = std::llrint(static_cast<double>(fx[i]) * static_cast<double>(kOne));
        Y[i] = std::llrint(static_cast<double>(fy[i]) * static_cast<double>(kOne));
    }
    int o[3] = {0, 1, 2}; // top to bottom
    if (Y[o[1]] < Y[o[0]]) std::swap(o[0], o[1]);
    if (Y[o[2]] < Y[o[1]]) std::swap(o[1], o[2]);
    if (Y[o[1]] < Y[o[0]]) std::swap(o[0], o[1]);
    const std::int64_t x0 = X[o[0]], y0 = Y[o[0]], x1 = X[o[1]], y1 = Y[o[1]], x2 = X[o[2]], y2 = Y[o[2]];
    const std::int64_t cross = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (cross == 0) return; // no area
    const bool midRight = cross > 0;

    const int rowTop = FirstRow(y0), rowMid = FirstRow(y1), rowEnd = FirstRow(y2);
    const int top = std::max(rowTop, _clipY0), bottom = std::min(rowEnd, _clipY1);
    if (top >= bottom) return;

    // Shading: flat colour, colour ramps, or a textured (coverage) image with a flat colour.
    const PaintVertex& v0 = *v[o[0]];
    const PaintVertex& v1 = *v[o[1]];
    const PaintVertex& v2 = *v[o[2]];
    const bool flat = v0.color == v1.color && v0.color == v2.color;
    const float ox = static_cast<float>(x0) / kOne, oy = static_cast<float>(y0) / kOne;
    const float ex1 = static_cast<float>(x1 - x0) / kOne, ey1 = static_cast<float>(y1 - y0) / kOne;
    const float ex2 = static_cast<float>(x2 - x0) / kOne, ey2 = static_cast<float>(y2 - y0) / kOne;
    const float invDet = 1.0f / (ex1 * ey2 - ex2 * ey1);
    auto plane = [&](float a, float b, float c) { return MakePlane(a, b, c, ex1, ey1, ex2, ey2, invDet); };

    Plane pr, pg, pbl, pal, pu, pv;
    if (!flat) {
        pr = plane(v0.color.r, v1.color.r, v2.color.r);
        pg = plane(v0.color.g, v1.color.g, v2.color.g);
        pbl = plane(v0.color.b, v1.color.b, v2.color.b);
        pal = plane(v0.color.a, v1.color.a, v2.color.a);
    }
    if (image) {
        const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
        pu = plane(v0.u * w, v1.u * w, v2.u * w);
        pv = plane(v0.v * h, v1.v * h, v2.v * h);
    }
    const std::uint32_t flatPixel = PackPixel(v0.color);
    const std::uint32_t flatAlpha = v0.color.a;
    const bool opaque = v0.color.a == 255 && v1.color.a == 255 && v2.color.a == 255;

    auto span = [&](int row, int xl, int xr) {
        xl = std::max(xl, _clipX0);
        xr = std::min(xr, _clipX1);
        if (xl >= xr) return;
        std::uint32_t* p = Row(row) + xl;
        const int n = xr - xl;
        if (image) {
            const float sx = static_cast<float>(xl) + 0.5f - ox, sy = static_cast<float>(row) + 0.5f - oy;
            const float maxU = static_cast<float>(image->width) - 0.001f;
            const float maxV = static_cast<float>(image->height) - 0.001f;
            Ramp u(pu, sx, sy, n, 0.0f, maxU), vv(pv, sx, sy, n, 0.0f, maxV);
            for (int i = 0; i < n; ++i, u.value += u.step, vv.value += vv.step) {
                const std::uint32_t cov = image->texels[static_cast<std::ptrdiff_t>(vv.value >> 16) * image->width +
                                                        (u.value >> 16)];
                if (cov == 0) continue;
                const std::uint32_t t = cov * flatAlpha + 128;
                const std::uint32_t a = (t + (t >> 8)) >> 8;
                p[i] = a == 255 ? (flatPixel | 0xFF000000u) : BlendPixel(p[i], flatPixel, a);
            }
        } else if (flat) {
            if (opaque)
                std::fill_n(p, n, flatPixel);
            else
                BlendSpan(p, n, flatPixel, flatAlpha);
        } else {
            const float sx = static_cast<float>(xl) + 0.5f - ox, sy = static_cast<float>(row) + 0.5f - oy;
            Ramp r(pr, sx, sy, n, 0.0f, 255.0f), g(pg, sx, sy, n, 0.0f, 255.0f), b(pbl, sx, sy, n, 0.0f, 255.0f);
            if (opaque) {
                for (int i = 0; i < n; ++i, r.value += r.step, g.value += g.step, b.value += b.step)
                    p[i] = static_cast<std::uint32_t>((r.value + 32768) >> 16) |
                           static_cast<std::uint32_t>((g.value + 32768) >> 16) << 8 |
                           static_cast<std::uint32_t>((b.value + 32768) >> 16) << 16 | 0xFF000000u;
            } else {
                Ramp a(pal, sx, sy, n, 0.0f, 255.0f);
                for (int i = 0; i < n;
                     ++i, r.value += r.step, g.value += g.step, b.value += b.step, a.value += a.step) {
                    const std::uint32_t alpha = static_cast<std::uint32_t>((a.value + 32768) >> 16);
                    if (alpha == 0) continue;
                    const std::uint32_t src = static_cast<std::uint32_t>((r.value + 32768) >> 16) |
                                              static_cast<std::uint32_t>((g.value + 32768) >> 16) << 8 |
                                              static_cast<std::uint32_t>((b.value + 32768) >> 16) << 16;
                    p[i] = BlendPixel(p[i], src, alpha);
                }
            }
        }
    };

    Edge longEdge, shortEdge;
    longEdge.Start(x0, y0, x2, y2, top);
    int row = top;
    auto walk = [&](int end) {
        for (; row < end; ++row) {
            if (midRight)
                span(row, longEdge.x(), shortEdge.x());
            else
                span(row, shortEdge.x(), longEdge.x());
            longEdge.Step();
            shortEdge.Step();
        }
    };
    if (row < rowMid) {
        shortEdge.Start(x0, y0, x1, y1, row);
        walk(std::min(rowMid, bottom));
    }
    if (row < bottom) {
        shortEdge.Start(x1, y1, x2, y2, row);
        walk(bottom);
    }
}

} // namespace engine::detail
