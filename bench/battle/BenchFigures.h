// Per-sample figures for benchmarks whose goals are medians and 95th percentiles.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

class FrameSamples {
  public:
    void Add(double ms) { _ms.push_back(ms); }
    // Nearest-rank percentile of what was added, in milliseconds.
    double Percentile(double q) {
        if (_ms.empty()) return 0.0;
        std::sort(_ms.begin(), _ms.end());
        const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(_ms.size())));
        return _ms[std::clamp<std::size_t>(rank, 1, _ms.size()) - 1];
    }
    void Report(benchmark::State& state, const std::string& what) {
        state.counters[what + "_p50_ms"] = Percentile(0.50);
        state.counters[what + "_p95_ms"] = Percentile(0.95);
        state.counters[what + "_max_ms"] = Percentile(1.0);
    }

  private:
    std::vector<double> _ms;
};
