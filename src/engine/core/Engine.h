// The engine: owns the objects, the clock, the scheduler and the platform systems, and runs frames
// in a fixed order (input, fixed steps and physics, Start/Update, timed calls and routines,
// animators, LateUpdate, deferred destroys and scene loads, then rendering and audio).
#pragma once

#include "engine/core/FrameTimes.h"
#include "engine/core/GameObject.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"
#include "engine/util/Event.h"

#include <algorithm>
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

    // What the last finished frame cost, by stage. Systems add their share to the frame in progress.
    const FrameTimes& lastFrameTimes() const { return _lastFrame; }
    // Off, the frame reads no clock and its stage times stay zero (a run that keeps no stats).
    void SetFramesTimed(bool timed) { _framesTimed = timed; }
    FrameTimes& currentFrameTimes() { return _frame; }
    Scheduler& scheduler() { return _scheduler; }
    // Runs once a frame after LateUpdate, before destroys and the scene change: where answers that
    // were made on other threads (the settings store's writes) reach the game.
    void SetFramePump(std::function<void()> pump) { _framePump = std::move(pump); }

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

    // Answered from the per-class lists of components, in the order a walk over every object (in
    // creation order) and its components would meet them.
    template <typename T> T* FindObjectOfType(bool includeInactive = false) const {
        Component* best = nullptr;
        for (int id : MatchingTypes<T>()) {
            for (Component* c : _byType[static_cast<std::size_t>(id)])
                if (Findable(c, includeInactive) && (!best || SceneOrderLess(c, best))) best = c;
        }
        return best ? ComponentCast<T>(best) : nullptr;
    }
    template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<Component*> found;
        for (int id : MatchingTypes<T>()) {
            for (Component* c : _byType[static_cast<std::size_t>(id)])
                if (Findable(c, includeInactive)) found.push_back(c);
        }
        std::sort(found.begin(), found.end(), SceneOrderLess);
        std::vector<T*> out;
        out.reserve(found.size());
        for (Component* c : found)
            out.push_back(ComponentCast<T>(c));
        return out;
    }
    // The same into a buffer kept by the caller, so that a lookup made every frame allocates nothing.
    template <typename T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        _found.clear();
        for (int id : MatchingTypes<T>()) {
            for (Component* c : _byType[static_cast<std::size_t>(id)])
                if (Findable(c, includeInactive)) _found.push_back(c);
        }
        std::sort(_found.begin(), _found.end(), SceneOrderLess);
        out.clear();
        for (Component* c : _found)
            out.push_back(ComponentCast<T>(c));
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
    // Goes to the background (true) or comes back: raises applicationPaused on a change only, so a
    // window both hidden and minimised goes once.
    void SetInBackground(bool background) {
        if (background == _inBackground) return;
        _inBackground = background;
        applicationPaused.Invoke(background);
    }
    bool inBackground() const { return _inBackground; }
    // Raised once when the app is about to quit, while every object is still alive.
    Event<> applicationQuitting;

    // False in a run that draws nothing: what only shows a battle (debris of the fallen, ragdolls)
    // is then not simulated. It never changes what decides a battle.
    bool presentationShown() const { return _presentationShown; }
    void SetPresentationShown(bool shown) { _presentationShown = shown; }

    void Quit() { _quitRequested = true; }
    bool quitRequested() const { return _quitRequested; }

  private:
    bool _inBackground = false;
    friend class GameObject;
    friend class Component;

    // Which concrete classes (by type id) convert to T, learnt from live instances; ids none of
    // whose instances were seen yet are looked at again on the next call.
    template <typename T> struct Matches {
        static inline std::vector<int> yes;
        static inline std::vector<int> unseen;
        static inline int scanned = 0;
    };
    template <typename T> const std::vector<int>& MatchingTypes() const {
        using M = Matches<std::remove_cv_t<T>>;
        const int count = detail::ComponentTypeCount();
        for (int id = M::scanned; id < count; ++id)
            M::unseen.push_back(id);
        M::scanned = count;
        if (!M::unseen.empty()) {
            std::erase_if(M::unseen, [&](int id) {
                const auto i = static_cast<std::size_t>(id);
                if (i >= _byType.size() || _byType[i].empty()) return false;
                if (ComponentCast<T>(_byType[i].front())) M::yes.push_back(id);
                return true;
            });
        }
        if (_byType.size() < static_cast<std::size_t>(count)) _byType.resize(static_cast<std::size_t>(count));
        return M::yes;
    }
    static bool Findable(const Component* c, bool includeInactive) {
        const GameObject* go = c->_gameObject;
        return !c->IsDestroying() && !go->IsDestroying() && (includeInactive || go->activeInHierarchy());
    }
    static bool SceneOrderLess(const Component* a, const Component* b) {
        if (a->_gameObject != b->_gameObject) return a->_gameObject->_seq < b->_gameObject->_seq;
        return a->_seq < b->_seq;
    }

    void Register(Component* c);
    void Wake(Component* c);
    void ActivationChanged(Component* c, bool active);
    void RunStarts();
    void MayStart(Component* c);
    template <Component::Hook H, void (Component::*Fn)()> void RunHook(std::vector<Component*>& list);
    void FlushDestroys();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    // By value: the name may belong to something the old scene takes with it.
    void ReplaceScene(std::string name);
    void DestroyAll();
    void RemoveDeadObjects();
    void RemoveListedComponents();
    // Takes `gone` (sorted by registration number, no repeats) out of a list sorted the same way.
    void RemoveListed(std::vector<Component*>& list, const Component* const* gone, std::size_t count);

    static inline Engine* _current = nullptr;
    Engine* _previous = nullptr;

    TimeState _time;
    Scheduler _scheduler;
    std::function<void()> _framePump;
    FrameTimes _frame;
    FrameTimes _lastFrame;
    bool _framesTimed = true;
    double _fixedAccumulator = 0.0;
    std::vector<std::unique_ptr<EngineSystem>> _systems;
    std::unordered_map<std::type_index, EngineSystem*> _systemIndex;

    std::vector<std::unique_ptr<GameObject>> _objects;
    // The creation numbers of _objects, in the same order (so ascending): the destroy pass finds the
    // dead among thousands of objects here instead of reading every object.
    std::vector<std::uint64_t> _objectSeqs;
    std::vector<std::uint64_t> _diedSeqs; // of the objects that died since the last pass
    // Started components that still run each per-frame hook, in registration order.
    std::vector<Component*> _fixedUpdaters;
    std::vector<Component*> _updaters;
    std::vector<Component*> _lateUpdaters;
    std::vector<Component*> _justStarted;  // scratch of a start pass
    std::vector<Component*> _mergeScratch; // scratch of joining the hook lists
    bool _hooksDirty = false;
    // Components that reached an empty hook since the last destroy pass, one list per hook, and
    // components destroyed since then: the pass takes exactly these out of the lists, found by
    // registration number, instead of reading every listed component.
    std::vector<Component*> _unusedFixed, _unusedUpdate, _unusedLate;
    std::vector<Component*> _diedComponents;
    std::vector<std::size_t> _hitScratch;
    // Components by concrete class (index = type id), in attach order.
    mutable std::vector<std::vector<Component*>> _byType;
    mutable std::vector<Component*> _found; // scratch of the buffered lookup
    std::vector<GameObject*> _trimComponents; // lost a component while living on
    bool _objectsDied = false;
    std::uint64_t _nextObjectSeq = 1;
    std::uint64_t _nextComponentSeq = 1;
    // Components woken, enabled or activated since the last start pass (repeats allowed): the
    // only ones that can have become ready to start.
    std::vector<Component*> _startable;
    std::vector<Component*> _startPass; // the pass under way, by registration number
    bool _startPassBlanked = false;     // the dead in it were blanked since the last Start returned

    std::vector<Component*> _toWake;
    std::vector<Object*> _pendingDestroy;
    struct Delayed {
        Object* obj;
        std::shared_ptr<Liveness> life;
        double due;
    };
    std::vector<Delayed> _delayedDestroy;
    std::vector<Delayed> _dueDestroy;       // scratch of FlushDestroys
    std::vector<Object*> _destroying;       // the round being destroyed
    std::vector<Transform*> _walkScratch;   // subtree walks of Destroy and DestroyNow
    std::vector<GameObject*> _orderScratch; // DestroyNow's children-first order
    bool _behavioursDirty = false;

    int _batch = 0;
    int _sceneHandle = 1;
    std::string _sceneName;
    std::string _pendingScene;
    bool _quitRequested = false;
    bool _shuttingDown = false;
    bool _presentationShown = true;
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
template <typename T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
    out.clear();
    if (Engine* e = Engine::TryCurrent()) e->template FindObjectsOfType<T>(out, includeInactive);
}

} // namespace engine
