#include "engine/core/Engine.h"

#include "engine/io/Log.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>

namespace engine {

namespace {
// A function-local static is built on first use, so scenes can be registered during static
// initialisation, whatever the order of the source files.
std::map<std::string, std::function<void()>, std::less<>>& SceneRegistry() {
    static std::map<std::string, std::function<void()>, std::less<>> registry;
    return registry;
}

constexpr int kMaxFixedStepsPerFrame = 5;
} // namespace

// Engines nest: the newest becomes current and the one before it comes back on destruction, so
// they must be destroyed in reverse order of creation.
Engine::Engine() {
    _previous = _current;
    _current = this;
    Time::Bind(&_time);
}

Engine::~Engine() {
    _shuttingDown = true;
    // Objects go first, while the systems, the clock and Current() still belong to this engine,
    // because OnDisable and OnDestroy may use them.
    DestroyAll();
    _systemIndex.clear();
    _systems.clear();
    Time::Bind(_previous ? &_previous->_time : nullptr);
    _current = _previous;
}

Engine& Engine::Current() {
    assert(_current && "no engine is running");
    return *_current;
}

// ---- objects and components -------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* go = owned.get();
    go->_scene = _sceneHandle;
    go->_seq = _nextObjectSeq++;
    _objects.push_back(std::move(owned));
    _objectSeqs.push_back(go->_seq);
    if (parent) go->_transform.SetParent(parent, false);
    return go;
}

void Engine::Register(Component* c) {
    c->_seq = _nextComponentSeq++;
    const auto type = static_cast<std::size_t>(c->_typeId);
    if (type >= _byType.size()) _byType.resize(type + 1);
    _byType[type].push_back(c);
    // The start pass looks at it once it wakes and the hook lists take it once it has started: most
    // components of a running game sit on inactive templates and pools, and walking past them every
    // frame was most of the cost of the hooks and of the start pass.
    if (_batch > 0) {
        _toWake.push_back(c);
        return;
    }
    if (c->_gameObject->activeInHierarchy()) Wake(c);
}

void Engine::Wake(Component* c) {
    if (!c->IsAlive() || c->IsDestroying() || c->_gameObject->IsDestroying()) return;
    MayStart(c);
    if (!c->_awoken) {
        c->_awoken = true;
        c->Awake();
    }
    if (c->_enabled && !c->_onEnableCalled && c->_gameObject->activeInHierarchy() && !c->IsDestroying()) {
        c->_onEnableCalled = true;
        c->OnEnable();
    }
}

void Engine::EndBatch() {
    // Only the outermost batch wakes its components: with two nested, the first end takes the
    // count from 2 to 1 and returns.
    if (--_batch > 0) return;
    // Components added while waking join the queue and wake in the same pass.
    for (std::size_t i = 0; i < _toWake.size(); ++i) {
        Component* c = _toWake[i];
        // A component on an inactive object leaves the queue unwoken; ActivationChanged wakes it
        // when the object becomes active.
        if (c->IsAlive() && c->_gameObject->activeInHierarchy()) Wake(c);
    }
    _toWake.clear();
}

void Engine::ActivationChanged(Component* c, bool active) {
    if (active) {
        MayStart(c);
        if (_batch > 0 && !c->_awoken) return; // the batch wakes it
        Wake(c);
        return;
    }
    if (c->_onEnableCalled) {
        c->_onEnableCalled = false;
        c->OnDisable();
    }
    _scheduler.StopAllRoutines(c);
}

void Engine::Destroy(Object* obj, float delay) {
    if (!obj || !obj->IsAlive() || obj->_destroying) return;
    if (delay > 0.0f) {
        _delayedDestroy.push_back({obj, obj->Life(), _time.time + delay});
        return;
    }
    obj->_destroying = true;
    if (auto* c = obj->_isGameObject ? nullptr : dynamic_cast<Component*>(obj); c && c->_gameObject)
        c->_gameObject->_uiPartsKnown = false;
    if (obj->_isGameObject) {
        auto* go = static_cast<GameObject*>(obj);
        // The whole subtree reads as going away from now on.
        std::vector<Transform*> stack;
        stack.swap(_walkScratch); // kept between calls, so a destroy allocates nothing
        stack.push_back(go->transform());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject()->_destroying = true;
            for (Transform* c : t->children())
                stack.push_back(c);
        }
        _walkScratch.swap(stack);
    }
    _pendingDestroy.push_back(obj);
}

void Engine::DontDestroyOnLoad(Object* obj) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    if (!go) return;
    // The mark goes on the root because ReplaceScene looks at roots alone, so the whole tree
    // around the object survives.
    go->transform()->root()->gameObject()->_persistent = true;
}

void Engine::DestroyComponentNow(Component* c) {
    if (!c->IsAlive()) return;
    if (c->_onEnableCalled) {
        c->_onEnableCalled = false;
        c->OnDisable();
    }
    if (c->_awoken) c->OnDestroy();
    _scheduler.DropOwner(c);
    c->_life->alive = false;
    c->_dead = true;
    c->_gameObject->_uiPartsKnown = false;
    _diedComponents.push_back(c);
    if (!c->_gameObject->IsDestroying()) _trimComponents.push_back(c->_gameObject);
    _behavioursDirty = true;
}

void Engine::DestroyNow(GameObject* root) {
    if (!root->IsAlive()) return;
    // Children first, so a parent's OnDestroy still sees a consistent tree above it.
    // The lists are borrowed from the engine (a hook that destroys a whole scene gets lists of its own).
    std::vector<GameObject*> order;
    order.swap(_orderScratch);
    order.clear();
    std::vector<Transform*> stack;
    stack.swap(_walkScratch);
    stack.push_back(root->transform());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        order.push_back(t->gameObject());
        for (Transform* c : t->children())
            stack.push_back(c);
    }
    _walkScratch.swap(stack);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* go = *it;
        go->_destroying = true;
        for (std::size_t i = 0; i < go->_components.size(); ++i)
            DestroyComponentNow(go->_components[i].get());
        go->_life->alive = false;
        go->_dead = true;
        _diedSeqs.push_back(go->_seq);
    }
    _objectsDied = true;
    root->transform()->SetParent(nullptr, true);
    _behavioursDirty = true;
    _orderScratch.swap(order);
}

void Engine::FlushDestroys() {
    // Delayed destroys that are due join the pending list.
    if (!_delayedDestroy.empty()) {
        std::vector<Delayed>& due = _dueDestroy;
        due.clear();
        std::erase_if(_delayedDestroy, [&](const Delayed& d) {
            if (!d.life->alive) return true;
            if (d.due <= _time.time) {
                due.push_back(d);
                return true;
            }
            return false;
        });
        for (const Delayed& d : due)
            Destroy(d.obj, 0.0f);
        due.clear();
    }
    // OnDestroy may destroy more; bounded so a bad cycle cannot hang the frame.
    for (int round = 0; round < 64 && !_pendingDestroy.empty(); ++round) {
        // The two lists trade places, so neither gives its room back to the heap.
        std::vector<Object*>& pending = _destroying;
        pending.clear();
        pending.swap(_pendingDestroy);
        for (Object* obj : pending) {
            if (!obj->IsAlive()) continue;
            if (obj->_isGameObject)
                DestroyNow(static_cast<GameObject*>(obj));
            else if (auto* c = dynamic_cast<Component*>(obj))
                DestroyComponentNow(c);
        }
    }
    if (_hooksDirty && !_behavioursDirty) {
        _hooksDirty = false;
        RemoveListedComponents();
    }
    if (!_behavioursDirty) return;
    _behavioursDirty = false;
    _hooksDirty = false;
    RemoveListedComponents();
    auto dead = [](Component* c) { return c->_dead; };
    std::erase_if(_toWake, dead);
    // Only objects that lost a component of their own need their list trimmed; the others either
    // live on untouched or go as a whole.
    for (GameObject* go : _trimComponents)
        if (!go->_dead) std::erase_if(go->_components, [](const auto& c) { return c->_dead; });
    _trimComponents.clear();
    if (_objectsDied) {
        _objectsDied = false;
        RemoveDeadObjects();
    }
}

void Engine::RemoveListed(std::vector<Component*>& list, const Component* const* gone, std::size_t count) {
    if (list.empty() || count == 0) return;
    auto bySeq = [](const Component* a, const Component* b) { return a->_seq < b->_seq; };
    std::vector<std::size_t>& hits = _hitScratch;
    hits.clear();
    // The gone ones of one object sit side by side in a list: each search gallops on from the last
    // one found, so a run of them costs a read or two each.
    auto from = list.begin();
    for (std::size_t k = 0; k < count && from != list.end(); ++k) {
        const Component* want = gone[k];
        std::ptrdiff_t step = 1;
        auto lo = from;
        while (list.end() - lo > step && bySeq(lo[step - 1], want)) {
            lo += step;
            step *= 2;
        }
        from = std::lower_bound(lo, lo + std::min(step, list.end() - lo), want, bySeq);
        if (from != list.end() && *from == want) hits.push_back(static_cast<std::size_t>(from - list.begin()));
    }
    if (hits.empty()) return;
    std::size_t w = hits.front(), h = 0;
    for (std::size_t i = w; i < list.size(); ++i) {
        if (h < hits.size() && hits[h] == i) {
            ++h;
            continue;
        }
        list[w++] = list[i];
    }
    list.resize(w);
}

void Engine::RemoveListedComponents() {
    auto bySeq = [](const Component* a, const Component* b) { return a->_seq < b->_seq; };
    auto prepare = [&](std::vector<Component*>& v) {
        std::sort(v.begin(), v.end(), bySeq);
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    std::vector<Component*>& died = _diedComponents;
    prepare(died);
    prepare(_unusedFixed);
    prepare(_unusedUpdate);
    prepare(_unusedLate);
    const std::pair<std::vector<Component*>*, std::vector<Component*>*> hooks[] = {
        {&_fixedUpdaters, &_unusedFixed}, {&_updaters, &_unusedUpdate}, {&_lateUpdaters, &_unusedLate}};
    for (const auto& [list, unused] : hooks) {
        RemoveListed(*list, died.data(), died.size());
        RemoveListed(*list, unused->data(), unused->size());
        unused->clear();
    }
    if (died.empty()) return;
    // The start pass reads its candidates, and merges what it started into the hook lists, so the
    // dead leave them before they are deleted (a pass under way, when a Start replaced the scene,
    // has its entries blanked, so that it keeps its place, and drops them when that Start returns).
    auto gone = [](const Component* c) { return c->_dead; };
    std::erase_if(_startable, gone);
    std::erase_if(_justStarted, gone);
    for (Component*& c : _startPass)
        if (c && c->_dead) {
            c = nullptr;
            _startPassBlanked = true;
        }
    // By class: the same numbers, grouped by the list each one sits in.
    std::sort(died.begin(), died.end(), [](const Component* a, const Component* b) {
        return a->_typeId != b->_typeId ? a->_typeId < b->_typeId : a->_seq < b->_seq;
    });
    for (std::size_t i = 0; i < died.size();) {
        std::size_t j = i;
        while (j < died.size() && died[j]->_typeId == died[i]->_typeId)
            ++j;
        const auto type = static_cast<std::size_t>(died[i]->_typeId);
        if (type < _byType.size()) RemoveListed(_byType[type], died.data() + i, j - i);
        i = j;
    }
    died.clear();
}

void Engine::RemoveDeadObjects() {
    assert(_objectSeqs.size() == _objects.size());
    std::vector<std::uint64_t>& died = _diedSeqs;
    std::sort(died.begin(), died.end());
    died.erase(std::unique(died.begin(), died.end()), died.end());
    if (died.empty()) return;
    // Everything before the first of the dead stays where it is; from there on the two sorted lists
    // of numbers meet at the dead. Moved as a plain erase moves them, so the objects are deleted in
    // the same order (each as a survivor takes its place, the rest at the end).
    const std::size_t n = _objects.size();
    std::size_t w = static_cast<std::size_t>(
        std::lower_bound(_objectSeqs.begin(), _objectSeqs.end(), died.front()) - _objectSeqs.begin());
    std::size_t next = 0;
    for (std::size_t i = w; i < n; ++i) {
        if (next < died.size() && _objectSeqs[i] == died[next]) {
            ++next;
            continue;
        }
        _objects[w] = std::move(_objects[i]);
        _objectSeqs[w] = _objectSeqs[i];
        ++w;
    }
    _objects.erase(_objects.begin() + static_cast<std::ptrdiff_t>(w), _objects.end());
    _objectSeqs.resize(w);
    died.clear();
}

void Engine::DestroyAll() {
    for (auto& go : _objects)
        if (!go->transform()->parent() && go->IsAlive()) Destroy(go.get());
    _delayedDestroy.clear();
    FlushDestroys();
    _objects.clear();
    _objectSeqs.clear();
    _diedSeqs.clear();
    _diedComponents.clear();
    _unusedFixed.clear();
    _unusedUpdate.clear();
    _unusedLate.clear();
    _byType.clear();
    _startable.clear();
    _fixedUpdaters.clear();
    _updaters.clear();
    _lateUpdaters.clear();
}

// Searches in creation order, so the oldest active object wins among equal names.
GameObject* Engine::FindObjectNamed(std::string_view name) const {
    for (const auto& go : _objects)
        if (!go->IsDestroying() && go->activeInHierarchy() && go->name() == name) return go.get();
    return nullptr;
}

GameObject* Engine::FindObjectWithTag(std::string_view tag) const {
    for (const auto& go : _objects)
        if (!go->IsDestroying() && go->activeInHierarchy() && go->tag() == tag) return go.get();
    return nullptr;
}

// ---- scenes ------------------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, std::function<void()> builder) {
    SceneRegistry()[name] = std::move(builder);
}

bool Engine::HasScene(const std::string& name) { return SceneRegistry().count(name) > 0; }

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    // Only remembered here, so a later call in the same frame replaces an earlier one.
    _pendingScene = name;
}

void Engine::LoadSceneNow(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name +
                   "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    ReplaceScene(name);
}

void Engine::ReplaceScene(std::string name) {
    for (auto& go : _objects)
        if (!go->transform()->parent() && !go->_persistent && go->IsAlive()) Destroy(go.get());
    FlushDestroys();
    ++_sceneHandle;
    _sceneName = name;
    auto builder = SceneRegistry().find(name)->second;
    {
        Batch batch(*this);
        builder();
    }
    sceneLoaded.Invoke(name);
}

// ---- the frame ---------------------------------------------------------------------------

void Engine::MayStart(Component* c) {
    if (!c->_started) _startable.push_back(c);
}

void Engine::RunStarts() {
    // Start runs once, just before a component's first update, for enabled components of active
    // objects; Start may add components, which start in the same pass. Only a component woken,
    // enabled or activated since the last pass can have become ready, so only those are looked at
    // (a running game holds hundreds that wait, disabled or on hidden panels), in registration
    // order, as if every waiting one had been walked.
    if (_startable.empty()) return;
    auto bySeq = [](const Component* a, const Component* b) { return a->_seq < b->_seq; };
    std::vector<Component*>& pass = _startPass;
    pass.clear();
    pass.swap(_startable);
    std::sort(pass.begin(), pass.end(), bySeq);
    pass.erase(std::unique(pass.begin(), pass.end()), pass.end());
    std::vector<Component*>& started = _justStarted;
    started.clear();
    _startPassBlanked = false;
    for (std::size_t i = 0; i < pass.size(); ++i) {
        Component* c = pass[i];
        if (!c || c->_started || c->_dead || c->IsDestroying() || c->_gameObject->IsDestroying()) continue;
        if (!c->_awoken || !c->isActiveAndEnabled()) continue;
        c->_started = true;
        started.push_back(c);
        const std::uint64_t at = c->_seq; // the Start may replace the scene, and c with it
        c->Start();
        if (_startPassBlanked) { // what is still to come stays in order without the dead
            pass.erase(std::remove(pass.begin() + static_cast<std::ptrdiff_t>(i) + 1, pass.end(), nullptr),
                       pass.end());
            _startPassBlanked = false;
        }
        if (_startable.empty()) continue;
        // Made ready by this Start: those that came after it join this pass in their place, the
        // others wait for the next pass.
        std::erase_if(_startable, [&](Component* a) {
            if (a->_seq <= at) return false;
            auto it = std::lower_bound(pass.begin() + static_cast<std::ptrdiff_t>(i) + 1, pass.end(), a, bySeq);
            if (it == pass.end() || *it != a) pass.insert(it, a);
            return true;
        });
    }
    pass.clear();
    if (started.empty()) return;
    // The hooks run in registration order, as if every component had been listed when it came.
    std::sort(started.begin(), started.end(), bySeq);
    for (std::vector<Component*>* list : {&_fixedUpdaters, &_updaters, &_lateUpdaters}) {
        std::vector<Component*>& merged = _mergeScratch;
        merged.clear();
        std::merge(list->begin(), list->end(), started.begin(), started.end(), std::back_inserter(merged),
                   bySeq);
        list->swap(merged);
    }
    started.clear();
}

template <Component::Hook H, void (Component::*Fn)()> void Engine::RunHook(std::vector<Component*>& list) {
    // Components added by a hook join the list and first run next frame.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Read from the component and its object only: the liveness token lives elsewhere in memory.
        if (!c->_started || !c->_enabled || c->_destroying || c->_dead) continue;
        const GameObject* go = c->_gameObject;
        if (!go->activeInHierarchy() || go->IsDestroying()) continue;
        (c->*Fn)();
        if (c->_unusedHooks & H) {
            _hooksDirty = true;
            if constexpr (H == Component::kFixedUpdate) _unusedFixed.push_back(c);
            if constexpr (H == Component::kUpdate) _unusedUpdate.push_back(c);
            if constexpr (H == Component::kLateUpdate) _unusedLate.push_back(c);
        }
    }
}

void Engine::Tick(float realDelta) {
    std::optional<StopWatch> whole;
    if (_framesTimed) whole.emplace();
    _frame = {};
    if (!(realDelta >= 0.0f) || !std::isfinite(realDelta)) realDelta = 0.0f;
    ++_time.frameCount;
    _time.unscaledDeltaTime = realDelta;
    _time.unscaledTime += realDelta;
    const float scaled = std::min(realDelta, _time.maximumDeltaTime) * _time.timeScale;
    _time.deltaTime = scaled;
    _time.time += scaled;

    // 1. input
    for (auto& s : _systems)
        s->BeginFrame();

    RunStarts();

    // 2. fixed steps
    _fixedAccumulator += scaled;
    int steps = 0;
    const double fixed = _time.fixedDeltaTime;
    while (_fixedAccumulator + 1e-9 >= fixed && steps < kMaxFixedStepsPerFrame) {
        _fixedAccumulator -= fixed;
        _time.fixedTime += fixed;
        ++steps;
        _time.inFixedStep = true;
        RunHook<Component::kFixedUpdate, &Component::FixedUpdate>(_fixedUpdaters);
        std::optional<StopWatch> step;
        if (_framesTimed) step.emplace();
        for (auto& s : _systems)
            s->FixedStep(_time.fixedDeltaTime);
        if (step) _frame.physics += step->Elapsed();
        _time.inFixedStep = false;
    }
    if (steps == kMaxFixedStepsPerFrame && _fixedAccumulator > fixed)
        _fixedAccumulator = std::fmod(_fixedAccumulator, fixed);

    // 3. Start, Update
    RunStarts();
    RunHook<Component::kUpdate, &Component::Update>(_updaters);

    // 4. timed calls and routines, animators, LateUpdate
    _scheduler.Update();
    for (auto& s : _systems)
        s->AfterRoutines(_time.deltaTime);
    RunHook<Component::kLateUpdate, &Component::LateUpdate>(_lateUpdaters);
    if (_framePump) _framePump();

    // 5. destroys, scene change, then drawing and audio
    FlushDestroys();
    if (!_pendingScene.empty()) {
        std::string name;
        name.swap(_pendingScene);
        ReplaceScene(name);
    }
    for (auto& s : _systems)
        s->EndFrame();
    if (whole) _frame.update = std::max(0.0, whole->Elapsed() - _frame.physics - _frame.draw - _frame.present);
    _lastFrame = _frame;
}

void Engine::RunFrames(int frames, float realDelta) {
    for (int i = 0; i < frames && !_quitRequested; ++i)
        Tick(realDelta);
}

void Engine::RunSeconds(float seconds, float realDelta) {
    // Rounds up to whole frames, less a little for rounding errors: 60.00001 gives 60, 60.5 gives
    // 61. realDelta must be above zero.
    const int frames = static_cast<int>(std::ceil(seconds / realDelta - 1e-4));
    RunFrames(frames, realDelta);
}

} // namespace engine
