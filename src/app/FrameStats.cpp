/*
 * Collects the time each stage of a frame takes and turns it into percentiles, per second and for
 * the whole run. Add puts a frame into _current, which holds the exact samples of one second, and
 * into _all, the histograms of the run. When the clock enters another second, Close writes the
 * JSON line and makes the text the overlay draws. Finish has to be called at the end, or the last
 * second is missing from the file.
 */
#include "app/FrameStats.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/render/Painter.h"
#include "engine/render/Renderer.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace engine;

Spread Spread::Of(std::vector<double> samples) {
    Spread s;
    if (samples.empty()) return s;
    std::sort(samples.begin(), samples.end());
    // Ranks count from 1: with 10 samples p50 is ceil(5.0) = 5, the fifth smallest, and p95 is
    // ceil(9.5) = 10, the largest. The clamp keeps the index inside the samples.
    auto rank = [&](double q) {
        const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(samples.size())));
        return samples[std::clamp<std::size_t>(i, 1, samples.size()) - 1];
    };
    s.p50 = rank(0.50);
    s.p95 = rank(0.95);
    s.max = samples.back();
    return s;
}

const char* FrameStats::StageName(int stage) {
    static const char* const kNames[kStages] = {"update", "physics", "draw", "present", "frame"};
    return stage >= 0 && stage < kStages ? kNames[stage] : "?";
}

FrameStats::FrameStats(const std::string& path) : _path(path) {
    if (path.empty()) return;
    _out.open(path, std::ios::out | std::ios::trunc);
    if (!_out) {
        _failed = true;
        Log::Error("Frame stats: cannot write " + path);
    }
}

namespace {
std::array<double, FrameStats::kStages> Stages(const FrameTimes& f) {
    return {f.update, f.physics, f.draw, f.present, f.total()};
}

std::string Ms(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}
} // namespace

void FrameStats::Add(const FrameTimes& frame, double clockSeconds) {
    // A line appears only for seconds that had frames: after frames at 3.2 and 3.9, one at 5.1
    // closes second 3, and second 4 gets no line. A _second of -1 means no frame yet, and the max
    // with 0 keeps real seconds apart from it.
    const auto second = static_cast<long long>(std::floor(std::max(0.0, clockSeconds)));
    if (_second < 0) _second = second;
    if (second != _second) {
        Close(_second);
        _second = second;
    }
    const auto values = Stages(frame);
    for (int i = 0; i < kStages; ++i) {
        _current[static_cast<std::size_t>(i)].push_back(values[static_cast<std::size_t>(i)]);
        _all[static_cast<std::size_t>(i)].Add(values[static_cast<std::size_t>(i)]);
    }
    ++_frames;
}

namespace {
constexpr double kBinGrowth = 1.02;
constexpr double kFirstBinMs = 0.001;
const double kLogGrowth = std::log(kBinGrowth);
constexpr std::size_t kBinCount = 814; // 1 us * 1.02^814 is about 10 s
} // namespace

// Bin 0 takes times up to 0.001 ms, and bin k those up to about 0.001 * 1.02^k: 1 ms gives
// floor(348.8) + 1 = 349, whose upper edge is about 1.003 ms. Finite times beyond the last edge go
// into the last bin. A negative time or NaN is counted as 0.
void FrameStats::Histogram::Add(double ms) {
    if (bins.empty()) bins.assign(kBinCount + 1, 0);
    if (!(ms >= 0.0)) ms = 0.0;
    max = std::max(max, ms);
    const double k = ms <= kFirstBinMs ? 0.0 : std::floor(std::log(ms / kFirstBinMs) / kLogGrowth) + 1.0;
    ++bins[std::min(kBinCount, static_cast<std::size_t>(k))];
}

// Adds up the bins until the wanted rank is reached: for q 0.50 and 100 frames that is the bin
// holding the 50th smallest time. count must equal the number of Add calls; _frames does, as
// FrameStats::Add feeds each histogram once per frame.
double FrameStats::Histogram::Quantile(double q, long long count) const {
    if (count <= 0 || bins.empty()) return 0.0;
    const auto rank =
        std::max<long long>(1, static_cast<long long>(std::ceil(q * static_cast<double>(count))));
    long long seen = 0;
    for (std::size_t k = 0; k < bins.size(); ++k) {
        seen += bins[k];
        if (seen >= rank) {
            // The bin's upper edge, never above what was actually seen.
            const double edge = kFirstBinMs * std::pow(kBinGrowth, static_cast<double>(k));
            return std::min(edge, max);
        }
    }
    return max;
}

// Closing flushes the stream, so a write error may show only here. A second call writes nothing
// more, because Close has emptied _current and the file is no longer open.
bool FrameStats::Finish() {
    if (_second >= 0 && !_current[0].empty()) Close(_second);
    if (!_out.is_open()) return !_failed;
    _out.close();
    if (_out.fail() && !_failed) {
        _failed = true;
        Log::Error("Frame stats: cannot write " + _path);
    }
    return !_failed;
}

// Runs without an open file too, since the overlay draws _lastText. The first stage's vector
// stands for all five, as Add gives each the same number of samples.
void FrameStats::Close(long long second) {
    if (_current[0].empty()) return;
    std::string line =
        "{\"second\":" + std::to_string(second) + ",\"frames\":" + std::to_string(_current[0].size());
    std::string text;
    for (int i = 0; i < kStages; ++i) {
        const Spread s = Spread::Of(_current[static_cast<std::size_t>(i)]);
        line += std::string(",\"") + StageName(i) + "\":{\"p50\":" + Ms(s.p50) + ",\"p95\":" + Ms(s.p95) +
                ",\"max\":" + Ms(s.max) + "}";
        char row[96];
        std::snprintf(row, sizeof row, "%-8s p50 %6.2f  p95 %6.2f  max %6.2f ms\n", StageName(i), s.p50,
                      s.p95, s.max);
        text += row;
    }
    line += "}\n";
    if (_out.is_open()) _out << line;
    _lastText = std::to_string(_current[0].size()) + " frames/s\n" + text;
    for (auto& v : _current)
        v.clear();
}

std::array<Spread, FrameStats::kStages> FrameStats::RunSpread() const {
    std::array<Spread, kStages> out;
    for (int i = 0; i < kStages; ++i) {
        const Histogram& h = _all[static_cast<std::size_t>(i)];
        out[static_cast<std::size_t>(i)] = {h.Quantile(0.50, _frames), h.Quantile(0.95, _frames), h.max};
    }
    return out;
}

std::string FrameStats::SummaryText() const {
    const auto spread = RunSpread();
    std::string text = "Frame times over " + std::to_string(frames()) + " frames (ms):";
    for (int i = 0; i < kStages; ++i) {
        const Spread& s = spread[static_cast<std::size_t>(i)];
        text += std::string(" ") + StageName(i) + " p50 " + Ms(s.p50) + " p95 " + Ms(s.p95) + " max " +
                Ms(s.max) + (i + 1 < kStages ? ";" : "");
    }
    return text;
}

namespace {
class FrameStatsOverlay : public Component, public ScreenLayer {
  public:
    const FrameStats* stats = nullptr;
    bool shown = false;

    int screenSortingOrder() const override { return 1 << 20; } // over every canvas
    void DrawScreen(Painter& painter) override {
        if (!shown || !stats || stats->lastSecondText().empty()) return;
        TextStyle style;
        style.size = 26.0f;
        style.color = Color(0.85f, 1.0f, 0.85f, 1.0f);
        style.outlineWidth = 2.0f;
        style.alignment = TextAlignment::UpperLeft;
        painter.DrawText(stats->lastSecondText(), style, Affine2D{},
                         Vector2(16.0f, painter.screenSize().y - 16.0f));
    }
    void Update() override {
        if (Input::GetKeyDown(SDLK_F3)) shown = !shown;
    }
    void OnEnable() override {
        // The engine is remembered so that OnDisable takes the layer out of the same list it was
        // put in.
        _in = Engine::TryCurrent();
        RenderLists::Add(RenderLists::For(_in).screens, static_cast<ScreenLayer*>(this));
    }
    void OnDisable() override {
        RenderLists::Remove(RenderLists::For(_in).screens, static_cast<ScreenLayer*>(this));
        _in = nullptr;
    }

  private:
    Engine* _in = nullptr;
};
} // namespace

// The overlay is kept across scene loads and holds only the address of stats, which must therefore
// outlive it. It stays hidden until F3 is pressed.
void InstallFrameStatsOverlay(Engine& engine, const FrameStats& stats) {
    GameObject* go = engine.CreateObject("FrameStatsOverlay", nullptr);
    engine.DontDestroyOnLoad(go);
    go->AddComponent<FrameStatsOverlay>()->stats = &stats;
}
