// Animator: named states on layers, events at normalised times, cross-fades, bool parameters and a
// speed; drawing code reads the current state and its progress to pose the vector characters.
#pragma once

#include "engine/core/Component.h"
#include "engine/util/Event.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class AnimationSystem;

// What a layer plays, as drawing code reads it. `name` points into the animator and stays valid
// as long as the animator lives.
struct AnimatorStateInfo {
    std::string_view name; // empty when the layer plays nothing
    float length = 0.0f;   // seconds of one pass
    bool loop = false;
    float normalizedTime = 0.0f; // passes so far: 2.25 = a quarter into the third pass
    float phase = 0.0f;          // 0..1 within the current pass (1 once a one-shot has ended)
    float time = 0.0f;           // seconds into the current pass = phase * length

    bool valid() const { return !name.empty(); }
    bool IsName(std::string_view n) const { return name == n; }
};

// An automatic change of state. With a parameter it fires while that bool has the given value;
// with exitTime it waits for the end of the current pass (one-shots: their end).
struct AnimatorTransition {
    std::string from{}; // empty = from any state (but never into the state already playing)
    std::string to{};
    std::string parameter{}; // empty = no condition
    bool value = true;
    bool exitTime = false;
    float duration = 0.0f; // cross-fade in seconds
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
  public:
    // States are looked up by name; names are unique within a layer. Layers are 0..15.
    void AddState(const std::string& name, float lengthSeconds, bool loop, int layer = 0);
    bool HasState(std::string_view name, int layer = -1) const;
    // Calls fn each time the state's playback passes normalizedTime (0..1), also when a frame
    // jumps over it; a looping state fires once per loop. An event at the exact time a state is
    // played from fires on the first step. `eventName` is passed to onEvent.
    void AddEvent(const std::string& state, float normalizedTime, std::function<void()> fn,
                  const std::string& eventName = "", int layer = -1);
    void AddTransition(AnimatorTransition transition, int layer = 0);

    // layer -1 = the layer the state lives on. normalizedTime 0 = from the start.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    // Blends from what plays now into `state` over normalizedDuration x the new state's length,
    // the way the game's controllers speak of transitions (0.25 = a quarter of the clip). The state
    // fading out keeps moving for the drawing code but fires no more events.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedTime = 0.0f);
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                              float normalizedTime = 0.0f);

    void SetBool(const std::string& name, bool value) { _bools[name] = value; }
    bool GetBool(const std::string& name) const;

    // 1 = normal, 0 = frozen (no progress, no events). Below 0 reads as 0.
    float speed() const { return _speed; }
    void SetSpeed(float speed);
    AnimatorUpdateMode updateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The state being faded out while IsInTransition; invalid otherwise.
    AnimatorStateInfo GetPreviousAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    // Weight of the current state in its blend with the previous one: 1 when not fading.
    float GetBlendWeight(int layer = 0) const;
    int layerCount() const { return static_cast<int>(_layers.size()); }

    // A one-shot state reached its end (after its events at 1.0; not when one of those events
    // started another state). Arguments: layer, state.
    Event<int, const std::string&> onStateEnd;
    // Every fired event. Arguments: state, event name (may be empty).
    Event<const std::string&, const std::string&> onEvent;

    // Advances by deltaSeconds of animation time (before speed). The AnimationSystem calls it;
    // call it yourself only for an animator that is not enrolled in one.
    void Advance(float deltaSeconds);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AnimationSystem;

    struct StateEvent {
        float time;
        std::string name;
        std::function<void()> fn;
    };
    struct State {
        std::string name;
        int layer = 0;
        float length = 1.0f;
        bool loop = false;
        std::vector<StateEvent> events; // sorted by time
    };
    struct Layer {
        // The states playing, by index and by address (a state stays put in the deque): a frame's
        // step and the rigs' reads reach them without walking the deque's blocks.
        const State* state = nullptr;
        const State* previousState = nullptr;
        int current = -1;
        double time = 0.0; // normalised, unwrapped
        int previous = -1;
        double previousTime = 0.0;
        float fadeDuration = 0.0f;
        float fadeElapsed = 0.0f;
        bool fresh = false; // just played: events at exactly the start time still fire
        bool ended = false; // the one-shot's end was reported
        std::uint64_t generation = 0;
        std::vector<AnimatorTransition> transitions;
    };

    int Find(std::string_view name, int layer) const;
    Layer* LayerFor(int layer);
    void StartState(int stateIndex, float fadeSeconds, float normalizedTime);
    void StepLayer(int layerIndex, float dt);
    bool FireEvents(int layerIndex, const State& state, double from, double to, bool inclusive);
    bool TryTransitions(int layerIndex, bool atEndOfPass);
    static AnimatorStateInfo Info(const State* state, double time);

    std::deque<State> _states; // deque: names stay put when states are added
    std::deque<Layer> _layers; // deque: a callback that adds a layer leaves the others in place
    std::unordered_map<std::string, bool> _bools;
    float _speed = 1.0f;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    AnimationSystem* _system = nullptr;
};

} // namespace engine
