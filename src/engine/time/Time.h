// Game time (scaled), real time and the frame counter of the running engine.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0.0;         // scaled seconds since start
    double unscaledTime = 0.0; // real seconds since start
    double fixedTime = 0.0;    // scaled time of the last fixed step
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 0.1f; // longest scaled frame the simulation accepts
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float time() { return static_cast<float>(S().time); }
    static double timeAsDouble() { return S().time; }
    static float unscaledTime() { return static_cast<float>(S().unscaledTime); }
    static double unscaledTimeAsDouble() { return S().unscaledTime; }
    // Inside FixedUpdate this is the fixed step, as game code expects.
    static float deltaTime() { return S().inFixedStep ? S().fixedDeltaTime : S().deltaTime; }
    static float unscaledDeltaTime() { return S().unscaledDeltaTime; }
    static float fixedDeltaTime() { return S().fixedDeltaTime; }
    static float timeScale() { return S().timeScale; }
    static void SetTimeScale(float scale) { S().timeScale = scale < 0.0f ? 0.0f : scale; }
    static std::int64_t frameCount() { return S().frameCount; }

    // The state read above; the engine swaps in its own while it runs.
    static TimeState& S() { return *_current; }
    static void Bind(TimeState* state) { _current = state ? state : &_default; }

private:
    static inline TimeState _default{};
    static inline TimeState* _current = &_default;
};

class Application {
public:
    static int targetFrameRate() { return _targetFrameRate; }
    static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

private:
    static inline int _targetFrameRate = 60;
};

} // namespace engine
