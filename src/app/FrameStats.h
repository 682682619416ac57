// Frame-time figures of a run: per-second p50/p95/max of each stage of the frame's work, written
// as JSON lines, summed up over the whole run at exit, and shown on screen while F3 is on.
#pragma once

#include "engine/core/FrameTimes.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

// p50 / p95 / max of a set of samples (nearest rank; zeros when empty).
struct Spread {
    double p50 = 0.0, p95 = 0.0, max = 0.0;
    static Spread Of(std::vector<double> samples);
};

class FrameStats {
  public:
    static constexpr int kStages = 5; // update, physics, draw, present, total
    static const char* StageName(int stage);

    // Lines go to `path` when it is not empty; an unopenable file logs an error and is skipped.
    explicit FrameStats(const std::string& path);

    // One finished frame, at `clockSeconds` of the run's own clock (real time in a window, the
    // virtual clock headless): a line is written for every whole second that has gone by.
    void Add(const engine::FrameTimes& frame, double clockSeconds);
    // Writes what is left of the current second.
    // Writes what is left; false (with an error line) when the file could not be written whole.
    bool Finish();

    // The figures of the last complete second, one line per stage ("update  p50 0.12 ...").
    const std::string& lastSecondText() const { return _lastText; }
    // The whole run so far (percentiles from a histogram of 2 % wide bins; the max is exact).
    std::array<Spread, kStages> RunSpread() const;
    std::string SummaryText() const;
    long long frames() const { return _frames; }

  private:
    // Log-spaced bins from 1 microsecond to 10 seconds, so a long run keeps a fixed small size.
    struct Histogram {
        std::vector<std::uint32_t> bins;
        double max = 0.0;
        void Add(double ms);
        double Quantile(double q, long long count) const;
    };
    void Close(long long second);
    std::ofstream _out;
    std::string _path;
    bool _failed = false; // the file was asked for and could not be written
    long long _second = -1;
    long long _frames = 0;
    std::array<std::vector<double>, kStages> _current;
    std::array<Histogram, kStages> _all;
    std::string _lastText;
};

// Shows the last second's figures in the top-left corner while on; F3 switches it.
void InstallFrameStatsOverlay(engine::Engine& engine, const FrameStats& stats);
