// Wall-clock cost of one frame's work by stage, in milliseconds, measured by the engine and its
// systems (never read by game logic: the simulation runs on game time only).
#pragma once

#include <chrono>

namespace engine {

struct FrameTimes {
    double update = 0.0;  // input, hooks, timed calls, routines, animators, destroys, audio
    double physics = 0.0; // the fixed steps of the physics world, trigger callbacks included
    double draw = 0.0;    // building the frame's geometry and rasterising it
    double present = 0.0; // handing the frame to the display (vsync waits show here)
    double total() const { return update + physics + draw + present; }
};

// A monotonic stopwatch in milliseconds.
class StopWatch {
  public:
    StopWatch() : _start(std::chrono::steady_clock::now()) {}
    double Lap() {
        const auto now = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - _start).count();
        _start = now;
        return ms;
    }
    double Elapsed() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _start).count();
    }

  private:
    std::chrono::steady_clock::time_point _start;
};

} // namespace engine
