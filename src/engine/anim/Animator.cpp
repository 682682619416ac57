// Animator state playback: passes, events, one-shot ends, transitions and cross-fades.
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Valid layers run from 0 to 15; the bound keeps a stray number from growing the layer list
// without limit.
constexpr int kMaxLayers = 16;
// Playback divides by a state's length, so lengths are held at or above this to keep the step
// finite.
constexpr float kMinLength = 0.001f;
// A frame never runs more loops than this worth of events (a tiny looping state under a huge step).
constexpr long kMaxPassesPerStep = 1000;
bool g_warnedNoSystem = false; // said once per run: a missing system is a wiring mistake

std::string OwnerName(const Component& c) {
    return c.gameObject() ? c.gameObject()->name() : std::string("?");
}
} // namespace

// Adding a name that already exists on the layer changes its length and loop flag in place and
// keeps its events. Layers hold pointers to states while playing them, so a state's address must
// survive later additions.
void Animator::AddState(const std::string& name, float lengthSeconds, bool loop, int layer) {
    if (layer < 0 || layer >= kMaxLayers) {
        Log::Warning(Log::Format("Animator on '{0}': layer {1} of state '{2}' is out of range, using layer 0",
                                 OwnerName(*this), layer, name));
        layer = 0;
    }
    // The negated comparison also catches NaN, which a plain "less than" would let through.
    if (!(lengthSeconds >= kMinLength) || !std::isfinite(lengthSeconds)) {
        Log::Warning(Log::Format("Animator on '{0}': state '{1}' has length {2}, using {3}", OwnerName(*this),
                                 name, lengthSeconds, kMinLength));
        lengthSeconds = kMinLength;
    }
    while (static_cast<int>(_layers.size()) <= layer)
        _layers.emplace_back();
    if (int existing = Find(name, layer); existing >= 0) {
        _states[existing].length = lengthSeconds;
        _states[existing].loop = loop;
        return;
    }
    State s;
    s.name = name;
    s.layer = layer;
    s.length = lengthSeconds;
    s.loop = loop;
    _states.push_back(std::move(s));
}

bool Animator::HasState(std::string_view name, int layer) const { return Find(name, layer) >= 0; }

// A negative layer matches any layer. With "Idle" on layers 2 and 0, Find("Idle", -1) returns the
// one on layer 0, whichever was added first. Returns -1 when nothing matches.
int Animator::Find(std::string_view name, int layer) const {
    // Lowest layer first when any layer will do.
    int best = -1;
    for (int i = 0; i < static_cast<int>(_states.size()); ++i) {
        const State& s = _states[i];
        if (s.name != name || (layer >= 0 && s.layer != layer)) continue;
        if (best < 0 || s.layer < _states[best].layer) best = i;
    }
    return best;
}

// The time is a fraction of the state's length, clamped to 0..1. The state must already exist,
// otherwise the event is dropped with a warning.
void Animator::AddEvent(const std::string& state, float normalizedTime, std::function<void()> fn,
                        const std::string& eventName, int layer) {
    const int idx = Find(state, layer);
    if (idx < 0) {
        Log::Warning(Log::Format("Animator on '{0}': no state '{1}' for event '{2}'", OwnerName(*this), state,
                                 eventName));
        return;
    }
    if (!std::isfinite(normalizedTime)) normalizedTime = 0.0f;
    normalizedTime = std::clamp(normalizedTime, 0.0f, 1.0f);
    auto& events = _states[idx].events;
    // Keeps events sorted by time, which lets FireEvents stop at the first one that is still
    // ahead. Events at the same time fire in the order they were added.
    auto at = std::upper_bound(events.begin(), events.end(), normalizedTime,
                               [](float t, const StateEvent& e) { return t < e.time; });
    events.insert(at, StateEvent{normalizedTime, eventName, std::move(fn)});
}

// The target state must be added first. The source name is not checked, so a misspelled one simply
// never matches. Transitions are tried in the order they were added and the first that qualifies
// wins.
void Animator::AddTransition(AnimatorTransition transition, int layer) {
    if (layer < 0 || layer >= kMaxLayers) layer = 0;
    if (Find(transition.to, layer) < 0) {
        Log::Warning(Log::Format("Animator on '{0}': transition to unknown state '{1}' on layer {2} ignored",
                                 OwnerName(*this), transition.to, layer));
        return;
    }
    if (!std::isfinite(transition.duration) || transition.duration < 0.0f) transition.duration = 0.0f;
    while (static_cast<int>(_layers.size()) <= layer)
        _layers.emplace_back();
    _layers[layer].transitions.push_back(std::move(transition));
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    CrossFadeInFixedTime(state, 0.0f, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTime) {
    // The fade is a fraction of the target state's length: 0.25 into a 0.8 s state fades for 0.2
    // s. An unknown state passes on with 0 and is reported by the call below.
    const int idx = Find(state, layer);
    const float seconds =
        idx >= 0 && std::isfinite(normalizedDuration) ? normalizedDuration * _states[idx].length : 0.0f;
    CrossFadeInFixedTime(state, seconds, layer, normalizedTime);
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float normalizedTime) {
    const int idx = Find(state, layer);
    if (idx < 0) {
        Log::Warning(Log::Format("Animator on '{0}': state '{1}' not found on layer {2}", OwnerName(*this),
                                 state, layer));
        return;
    }
    StartState(idx, std::isfinite(seconds) ? seconds : 0.0f, normalizedTime);
    // A disabled animator has no system either, so the engine is asked before warning.
    if (!_system && !g_warnedNoSystem) {
        Engine* e = Engine::TryCurrent();
        if (!e || !e->GetSystem<AnimationSystem>()) {
            g_warnedNoSystem = true;
            Log::Warning(
                "Animator: the running engine has no AnimationSystem (engine.AddSystem<AnimationSystem>()), "
                "animators stand still");
        }
    }
}

void Animator::StartState(int stateIndex, float fadeSeconds, float normalizedTime) {
    const State& s = _states[stateIndex];
    Layer& L = _layers[s.layer];
    // Only two states can blend. A fade started during another one takes the current state as its
    // source and drops the older source at once. Without a fade, or with nothing playing yet, the
    // layer cuts straight over.
    if (fadeSeconds > 0.0f && L.current >= 0) {
        L.previous = L.current;
        L.previousState = L.state;
        L.previousTime = L.time;
        L.fadeDuration = fadeSeconds;
    } else {
        L.previous = -1;
        L.previousState = nullptr;
        L.fadeDuration = 0.0f;
    }
    L.fadeElapsed = 0.0f;
    if (!std::isfinite(normalizedTime) || normalizedTime < 0.0f) normalizedTime = 0.0f;
    // A looping state may start beyond 1, where 2.3 means 0.3 into its third pass; a one-shot
    // stops at its end.
    if (!s.loop) normalizedTime = std::min(normalizedTime, 1.0f);
    L.current = stateIndex;
    L.state = &s;
    L.time = normalizedTime;
    L.fresh = true;
    L.ended = false;
    // Goes up on every start, even a restart of the same state, so code that has just run a
    // callback can tell that playback was replaced.
    ++L.generation;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = _bools.find(name);
    return it != _bools.end() && it->second;
}

void Animator::SetSpeed(float speed) { _speed = std::isfinite(speed) && speed > 0.0f ? speed : 0.0f; }

void Animator::Advance(float deltaSeconds) {
    // With a zero step or zero speed nothing runs, transitions included: a bool set while frozen
    // takes effect on the next step that moves.
    if (!(deltaSeconds > 0.0f) || !(_speed > 0.0f) || !std::isfinite(deltaSeconds)) return;
    const float dt = deltaSeconds * _speed;
    for (int i = 0; i < static_cast<int>(_layers.size()); ++i)
        StepLayer(i, dt);
}

void Animator::StepLayer(int li, float dt) {
    Layer& L = _layers[li];
    if (L.current < 0) return;
    // Checked before time moves, so a state entered here already advances by this frame's step.
    TryTransitions(li, false);

    // The outgoing state keeps moving while it fades, but its events do not fire. With a 0.2 s
    // fade and 0.05 s steps, the blend weight is 0.25 after the first step.
    if (L.previous >= 0) {
        const State& p = *L.previousState;
        L.fadeElapsed += dt;
        L.previousTime += dt / p.length;
        if (!p.loop) L.previousTime = std::min(L.previousTime, 1.0);
        if (L.fadeElapsed >= L.fadeDuration) {
            L.previous = -1;
            L.previousState = nullptr;
        }
    }

    const State& s = *L.state;
    const double from = L.time;
    double to = from + static_cast<double>(dt) / s.length;
    if (!s.loop) to = std::min(to, 1.0);
    L.time = to;
    // The first step after a start includes its own starting point; otherwise an event at time 0
    // would be missed on the first pass.
    const bool inclusive = L.fresh;
    L.fresh = false;
    const std::uint64_t generation = L.generation;

    if (!FireEvents(li, s, from, to, inclusive)) return;

    if (!s.loop) {
        // A finished one-shot rests at 1 and gets here every frame; the flag makes its end report
        // once per start.
        if (to >= 1.0 && !L.ended) {
            L.ended = true;
            onStateEnd.Invoke(li, s.name);
            // A listener may have started another state, and the end-of-pass transitions must not
            // act on that one.
            if (L.generation != generation) return;
            TryTransitions(li, true);
        }
    } else if (std::floor(to) > std::floor(from)) {
        TryTransitions(li, true);
    }
}

// Fires the events after `from` up to and including `to`, counting whole passes. A loop going from
// 0.9 to 1.2 fires an event at 0.95 from pass 0, then one at 0.1 from pass 1, whose time is 1.1.
// Returns false once a callback has started a state on this layer, and the caller must then stop.
bool Animator::FireEvents(int li, const State& s, double from, double to, bool inclusive) {
    if (s.events.empty()) return true;
    const Layer& L = _layers[li];
    const std::uint64_t generation = L.generation;
    long first = 0, last = 0;
    if (s.loop) {
        first = static_cast<long>(std::floor(from));
        last = static_cast<long>(std::floor(to));
        // After a huge step only the latest passes fire their events; the playback time still
        // moves the full distance.
        if (last - first > kMaxPassesPerStep) first = last - kMaxPassesPerStep;
    }
    for (long pass = first; pass <= last; ++pass) {
        // By index and by copy: a callback may add events to this very state.
        for (std::size_t i = 0; i < s.events.size(); ++i) {
            const double t = static_cast<double>(pass) + s.events[i].time;
            if (t > to) break;
            if (!(t > from || (inclusive && t >= from))) continue;
            const std::function<void()> fn = s.events[i].fn;
            const std::string eventName = s.events[i].name;
            const std::string stateName = s.name;
            if (fn) fn();
            onEvent.Invoke(stateName, eventName);
            if (L.generation != generation) return false; // the callback started another state
        }
    }
    return true;
}

bool Animator::TryTransitions(int li, bool atEndOfPass) {
    Layer& L = _layers[li];
    if (L.current < 0 || L.transitions.empty()) return false;
    const State& s = *L.state;
    for (const AnimatorTransition& t : L.transitions) {
        if (!t.from.empty() && t.from != s.name) continue;
        const int to = Find(t.to, li);
        // A transition from any state skips its own target, or it would restart that state on
        // every step while its condition holds.
        if (to < 0 || (t.from.empty() && to == L.current)) continue;
        if (!t.parameter.empty() && GetBool(t.parameter) != t.value) continue;
        // An exit-time transition waits for a loop to wrap or a one-shot to end. An ended one-shot
        // stays eligible, so a bool set later still releases it.
        if (t.exitTime && !atEndOfPass && !(!s.loop && L.ended)) continue;
        StartState(to, t.duration, 0.0f);
        return true;
    }
    return false;
}

AnimatorStateInfo Animator::Info(const State* state, double time) {
    AnimatorStateInfo info;
    if (!state) return info;
    const State& s = *state;
    info.name = s.name;
    info.length = s.length;
    info.loop = s.loop;
    info.normalizedTime = static_cast<float>(time);
    // For a loop at 2.3 the phase is 0.3, and the time in seconds is 0.3 of the length; a
    // one-shot's phase stops at 1.
    const double phase = s.loop ? time - std::floor(time) : std::min(time, 1.0);
    info.phase = static_cast<float>(phase);
    info.time = info.phase * s.length;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const Layer& L = _layers[layer];
    return Info(L.state, L.time);
}

AnimatorStateInfo Animator::GetPreviousAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const Layer& L = _layers[layer];
    return Info(L.previousState, L.previousTime);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && _layers[layer].previous >= 0;
}

float Animator::GetBlendWeight(int layer) const {
    if (!IsInTransition(layer)) return 1.0f;
    const Layer& L = _layers[layer];
    // StartState sets a previous state only with a positive fade duration, so this never divides
    // by zero.
    return std::clamp(L.fadeElapsed / L.fadeDuration, 0.0f, 1.0f);
}

// If the system does not exist yet, nothing happens here; its first step enrols the animators
// already enabled.
void Animator::OnEnable() {
    if (Engine* e = Engine::TryCurrent())
        if (auto* system = e->GetSystem<AnimationSystem>()) system->Enrol(this);
}

// Layers keep their state and time, so playback resumes where it stopped when enabled again.
void Animator::OnDisable() {
    if (_system) _system->Withdraw(this);
}

} // namespace engine
