// The engine: owns the objects, the clock, the scheduler and the platform systems, and runs frames
// in a fixed order (input, fixed steps and physics, Start/Update, timed calls and routines,
// animators, LateUpdate, deferred destroys and scene loads, then rendering and audio).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "engine/util/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

// A platform layer hooked into the frame (physics, animation, rendering, audio, input).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void BeginFrame() {}            // step 1: sample input
    virtual void FixedStep(float dt) {}     // step 2: after FixedUpdate of every component
    virtual void AfterRoutines(float dt) {} // step 4: after timed calls and routines
    virtual void EndFrame() {}              // step 5: after destroys: draw, play
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that is running (the last one constructed and still alive).
    static Engine& Current();
    static Engine* TryCurrent() { return _current; }

    // One frame of realDelta seconds of real time.
    void Tick(float realDelta);
    void RunFrames(int frames, float realDelta = 1.0f / 60.0f);
    void RunSeconds(float seconds, float realDelta = 1.0f / 60.0f);

    TimeState& time() { return _time; }
    Scheduler& scheduler() { return _scheduler; }

    // Systems are called in the order they were added and destroyed after every object.
    template <typename T, typename... Args> T& AddSystem(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        _systemIndex[std::type_index(typeid(T))] = owned.get();
        _systems.push_back(std::move(owned));
        return ref;
    }
    template <typename T> T* GetSystem() const {
        auto it = _systemIndex.find(std::type_index(typeid(T)));
        return it == _systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Scenes: builders registered by name; loading replaces every object not kept across loads.
    static void RegisterScene(const std::string& name, std::function<void()> builder);
    static bool HasScene(const std::string& name);
    // Replaces the scene at the end of this frame, then raises sceneLoaded.
    void LoadScene(const std::string& name);
    // Replaces the scene right away (start-up and tests).
    void LoadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return _sceneName; }
    Event<const std::string&> sceneLoaded;

    GameObject* CreateObject(std::string name, Transform* parent);
    void Destroy(Object* obj, float delay = 0.0f);
    void DontDestroyOnLoad(Object* obj);

    template <typename T> T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& go : _objects) {
            if (go->IsDestroying() || (!includeInactive && !go->activeInHierarchy())) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& go : _objects) {
            if (go->IsDestroying() || (!includeInactive && !go->activeInHierarchy())) continue;
            for (T* t : go->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }
    GameObject* FindObjectNamed(std::string_view name) const;
    GameObject* FindObjectWithTag(std::string_view tag) const;
    std::size_t objectCount() const { return _objects.size(); }

    // While a batch is open, Awake and OnEnable of new components wait for its end, so builders
    // can wire a whole object tree before any of it wakes up.
    void BeginBatch() { ++_batch; }
    void EndBatch();
    struct Batch {
        Engine& e;
        explicit Batch(Engine& engine) : e(engine) { e.BeginBatch(); }
        ~Batch() { e.EndBatch(); }
    };

    // Raised with true when the app goes to the background (or its window is minimised) and with
    // false when it comes back; the platform pump raises it.
    Event<bool> applicationPaused;

    void Quit() { _quitRequested = true; }
    bool quitRequested() const { return _quitRequested; }

private:
    friend class GameObject;
    friend class Component;

    void Register(Component* c);
    void Wake(Component* c);
    void ActivationChanged(Component* c, bool active);
    void RunStarts();
    void FlushDestroys();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void ReplaceScene(const std::string& name);
    void DestroyAll();

    static inline Engine* _current = nullptr;
    Engine* _previous = nullptr;

    TimeState _time;
    Scheduler _scheduler;
    double _fixedAccumulator = 0.0;
    std::vector<std::unique_ptr<EngineSystem>> _systems;
    std::unordered_map<std::type_index, EngineSystem*> _systemIndex;

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _behaviours;
    std::vector<Component*> _unstarted;
    std::vector<Component*> _toWake;
    std::vector<Object*> _pendingDestroy;
    struct Delayed {
        Object* obj;
        std::shared_ptr<Liveness> life;
        double due;
    };
    std::vector<Delayed> _delayedDestroy;
    bool _behavioursDirty = false;

    int _batch = 0;
    int _sceneHandle = 1;
    std::string _sceneName;
    std::string _pendingScene;
    bool _quitRequested = false;
    bool _shuttingDown = false;
};

// Unity-style free functions on the running engine.
inline void Destroy(Object* obj, float delay = 0.0f) { Object::Destroy(obj, delay); }
inline void DontDestroyOnLoad(Object* obj) { Object::DontDestroyOnLoad(obj); }
template <typename T> T* FindObjectOfType(bool includeInactive = false) {
    Engine* e = Engine::TryCurrent();
    return e ? e->template FindObjectOfType<T>(includeInactive) : nullptr;
}
template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    Engine* e = Engine::TryCurrent();
    return e ? e->template FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}

} // namespace engine
