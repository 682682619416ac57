// Font discovery, the font cache and text measurement.
#include "engine/render/Fonts.h"

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/FontCache.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

namespace engine {

namespace {
// Shared by the functions below. The flags record that a step was tried, not that it worked, so a
// failure is neither repeated nor logged again on the next call.
struct FontState {
    bool triedInit = false;
    bool ttfReady = false;
    bool searched = false;
    std::string path;
    // Keyed by pixel size and outline. A null value is a remembered failure, which is why the
    // loops that close fonts test for it.
    std::map<std::pair<int, int>, TTF_Font*> fonts;
    bool loggedOpenFailure = false;

    // Fonts must be closed before TTF_Quit, since SDL_ttf may not be used on them after it has
    // shut down.
    ~FontState() {
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
        fonts.clear();
        if (ttfReady) TTF_Quit();
    }
};

// Built on first use, so text can be measured during static initialisation of other files without
// depending on their order.
FontState& S() {
    static FontState s;
    return s;
}

bool EnsureTtf() {
    FontState& s = S();
    if (!s.triedInit) {
        s.triedInit = true;
        s.ttfReady = TTF_Init() == 0;
        if (!s.ttfReady) Log::Error(std::string("Text: SDL_ttf could not start: ") + TTF_GetError());
    }
    return s.ttfReady;
}

// The first candidate that is a regular file wins. An empty result means no font, and it stays
// that way until SetFontPath supplies one, because searched is set before looking.
const std::string& ResolvePath() {
    FontState& s = S();
    if (s.searched) return s.path;
    s.searched = true;
    const std::vector<std::string> candidates = {
        Resources::Root() + "/fonts/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    };
    std::error_code ec;
    for (const std::string& c : candidates) {
        if (std::filesystem::is_regular_file(c, ec)) {
            s.path = c;
            return s.path;
        }
    }
    Log::Warning("Text: DejaVu Sans Bold not found (looked in the assets' fonts folder and "
                 "/usr/share/fonts); text is measured approximately and not drawn");
    return s.path;
}

// Counts code points, so approximate widths do not grow with multi-byte characters.
std::size_t CodePoints(std::string_view text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter such
    // as 0xC3 0xA9 counts once.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

float LineWidth(TTF_Font* font, std::string_view line, float approxPx) {
    if (line.empty()) return 0.0f;
    // Without a font, each code point is taken as 0.62 of the pixel size wide: 10 of them at 20 px
    // give 124.
    if (!font) return static_cast<float>(CodePoints(line)) * approxPx * 0.62f;
    int w = 0, h = 0;
    // A string_view need not end in a zero byte, which TTF_SizeUTF8 requires, hence the copy.
    const std::string s(line);
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0.0f;
    return static_cast<float>(w);
}
} // namespace

namespace detail {
// The cache keeps ownership of the returned font, so callers must not close it. The outline is
// part of the key because it is set on the font object itself; sharing one font between outlines
// would change text already using it.
TTF_Font* FontFor(int pixelSize, int outline) {
    FontState& s = S();
    const auto key = std::make_pair(pixelSize, outline);
    if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    if (EnsureTtf() && !ResolvePath().empty()) {
        font = TTF_OpenFont(s.path.c_str(), pixelSize);
        if (font) {
            if (outline > 0) TTF_SetFontOutline(font, outline);
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        } else if (!s.loggedOpenFailure) {
            s.loggedOpenFailure = true;
            Log::Error("Text: could not open font " + s.path + ": " + TTF_GetError());
        }
    }
    // Failures are stored too, so a size that could not be opened is not tried again until
    // SetFontPath empties the map.
    s.fonts[key] = font;
    return font;
}
} // namespace detail

// Closes the cached fonts, so a pointer obtained from FontFor earlier must not be used after this
// call. Marking the search as done keeps ResolvePath from replacing the chosen path, even when the
// file is missing and the path ends up empty.
void Fonts::SetFontPath(const std::string& path) {
    FontState& s = S();
    for (auto& [key, font] : s.fonts)
        if (font) TTF_CloseFont(font);
    s.fonts.clear();
    s.searched = true;
    s.loggedOpenFailure = false;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        s.path = path;
    } else {
        s.path.clear();
        Log::Warning("Text: font file " + path + " not found; text is measured approximately and not drawn");
    }
}

// Probes by really opening a 32 px font, which then stays in the cache.
bool Fonts::Available() { return detail::FontFor(32, 0) != nullptr; }

std::string Fonts::FontPath() { return ResolvePath(); }

// Rounds to fewer sizes as they grow, so that smoothly scaled text does not open a font per pixel
// size: steps of 1 up to 40, 2 up to 80, 4 up to 160, then 8, capped at 256. So 41 gives 42, 83
// gives 84 and 165 gives 168. Zero, negative, NaN and infinite sizes give the minimum of 6.
int Fonts::QuantizeSize(float px) {
    if (!(px > 0.0f) || !std::isfinite(px)) return 6;
    const int p = static_cast<int>(std::lround(px));
    if (p <= 6) return 6;
    if (p <= 40) return p;
    if (p <= 80) return (p + 1) / 2 * 2;
    if (p <= 160) return (p + 2) / 4 * 4;
    return std::min(256, (p + 4) / 8 * 8);
}

float Fonts::LineHeight(float pixelSize) {
    const int q = QuantizeSize(pixelSize);
    TTF_Font* font = detail::FontFor(q, 0);
    const float skip = font ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(q) * 1.17f;
    // The font was opened at the quantized size, so its metric is scaled back: a request for 83 px
    // uses the 84 px font times 83/84.
    return skip * pixelSize / static_cast<float>(q);
}

namespace {
// One paragraph broken at spaces into lines no wider than `wrap`, as evenly as the words allow: as
// few lines as a greedy fill needs, each as short as keeps that count (so a short text reads as one
// block, not a full line and a stub). Then it never ends on a lone word while the line above can spare
// one and both still fit. A single word wider than `wrap` stays whole.
std::vector<std::string> WrapParagraph(TTF_Font* font, std::string_view paragraph, float wrap, float q) {
    std::vector<std::string_view> words;
    // The <= makes an empty paragraph yield one empty word, and so one empty line. Repeated spaces
    // yield empty words between them, which join turns back into the same spaces.
    for (std::size_t i = 0; i <= paragraph.size();) {
        const std::size_t sp = std::min(paragraph.find(' ', i), paragraph.size());
        words.push_back(paragraph.substr(i, sp - i));
        i = sp + 1;
    }
    using Line = std::vector<std::string_view>;
    auto join = [](const Line& line) {
        std::string joined;
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (k) joined += ' ';
            joined += line[k];
        }
        return joined;
    };
    auto width = [&](const Line& line) { return LineWidth(font, join(line), q); };
    auto fill = [&](float limit) {
        std::vector<Line> lines(1);
        for (std::string_view word : words) {
            lines.back().push_back(word);
            // The size test leaves a word that is too wide alone on its line; without it, the word
            // would be moved on and leave an empty line behind.
            if (lines.back().size() > 1 && width(lines.back()) > limit) {
                lines.back().pop_back();
                lines.push_back({word});
            }
        }
        return lines;
    };
    std::vector<Line> lines = fill(wrap);
    if (lines.size() >= 2) {
        // Bisects for the narrowest limit that needs no more lines than the greedy fill. hi always
        // meets that condition, starting from wrap itself, so the final fill uses hi and not the
        // last mid. Ten halvings leave an error of wrap/1024, under half a pixel for 400.
        float lo = 0.0f, hi = wrap;
        for (int step = 0; step < 10; ++step) {
            const float mid = 0.5f * (lo + hi);
            (fill(mid).size() <= lines.size() ? hi : lo) = mid;
        }
        lines = fill(hi);
    }
    while (lines.size() >= 2 && lines.back().size() == 1) {
        Line& above = lines[lines.size() - 2];
        // The line above must keep at least two words, or the lone word would merely move up a
        // line. "a b c" over "d" becomes "a b" over "c d", after which the last line has two words
        // and the loop ends.
        if (above.size() < 3) break;
        Line last = {above.back(), lines.back().front()};
        if (width(last) > wrap) break;
        above.pop_back();
        lines.back() = std::move(last);
    }
    std::vector<std::string> out;
    for (const Line& line : lines)
        out.push_back(join(line));
    return out;
}

// Every line of the text as drawn: its own line breaks, then word wrap within `wrap` (<= 0: none).
std::vector<std::string> LayoutLines(TTF_Font* font, std::string_view text, float wrap, float q) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The <= keeps a trailing line break as an empty last line, and means the result always holds
    // at least one line.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (wrap <= 0.0f) {
            lines.emplace_back(line);
        } else {
            for (std::string& l : WrapParagraph(font, line, wrap, q))
                lines.push_back(std::move(l));
        }
        start = end + 1;
    }
    return lines;
}
} // namespace

std::string Fonts::Wrap(std::string_view text, float pixelSize, float wrapWidth) {
    if (text.empty() || !(pixelSize > 0.0f) || !(wrapWidth > 0.0f)) return std::string(text);
    const int q = QuantizeSize(pixelSize);
    TTF_Font* font = detail::FontFor(q, 0);
    const float k = pixelSize / static_cast<float>(q);
    std::string out;
    // Layout works in pixels of the quantized font, so the width is converted first: 415 at 83 px
    // becomes 420 at 84 px.
    for (const std::string& line : LayoutLines(font, text, wrapWidth / k, static_cast<float>(q))) {
        out += line;
        out += '\n';
    }
    // Drops the break after the last line; LayoutLines never returns an empty list, so there is
    // one to drop.
    out.pop_back();
    return out;
}

// Uses the same layout as Wrap, so both break the text at the same places for the same size and
// width. Sizes are summed in the quantized font's pixels and scaled by k once at the end.
Vector2 Fonts::Measure(std::string_view text, float pixelSize, float wrapWidth) {
    if (text.empty() || !(pixelSize > 0.0f)) return Vector2(0.0f);
    const int q = QuantizeSize(pixelSize);
    TTF_Font* font = detail::FontFor(q, 0);
    const float k = pixelSize / static_cast<float>(q);
    const float wrap = wrapWidth > 0.0f ? wrapWidth / k : 0.0f;
    float widest = 0.0f;
    const std::vector<std::string> lines = LayoutLines(font, text, wrap, static_cast<float>(q));
    for (const std::string& line : lines)
        widest = std::max(widest, LineWidth(font, line, static_cast<float>(q)));
    const float lineSkip = font ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(q) * 1.17f;
    const float n = static_cast<float>(lines.size());
    // The last line needs its glyph height but no gap below it: with height 40 and skip 38, three
    // lines take 40 + 2 * 38 = 116.
    const float height =
        font ? static_cast<float>(TTF_FontHeight(font)) + lineSkip * (n - 1.0f) : lineSkip * n;
    return Vector2(widest, height) * k;
}

} // namespace engine
