// Timed calls by name and running routines, per owner (a component). Owned by the engine.
#pragma once

#include "engine/time/Routine.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Owner = const void*;

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls fn once after delay seconds of game time.
    void Invoke(Owner owner, const std::string& name, float delay, std::function<void()> fn);
    // Calls fn after first seconds and then every `every` seconds (every <= 0 means once).
    void InvokeRepeating(Owner owner, const std::string& name, float first, float every, std::function<void()> fn);
    void CancelInvoke(Owner owner, const std::string& name);
    void CancelAllInvokes(Owner owner);
    bool IsInvoking(Owner owner, const std::string& name) const;
    bool IsInvokingAny(Owner owner) const;

    // Runs the routine at once up to its first wait. Returns false if it ended right away.
    bool StartRoutine(Owner owner, const std::string& name, Routine routine);
    void StopRoutine(Owner owner, const std::string& name);
    void StopAllRoutines(Owner owner);
    bool IsRunning(Owner owner, const std::string& name) const;
    int RoutineCount() const;

    // Both of the above, for an owner that is going away.
    void DropOwner(Owner owner);

    // Fires due timed calls, then resumes due routines (frame step 4).
    void Update();

private:
    struct Timer {
        Owner owner;
        std::string name;
        double due;
        double every;
        std::function<void()> fn;
        bool dead = false;
    };
    struct Running {
        Owner owner;
        std::string name;
        Routine::Handle top;
        bool dead = false;
        bool running = false;
    };

    // Steps one routine while its innermost wait is over; true when it has ended.
    bool Step(Running& r);
    void Kill(Running& r);
    void Compact();

    std::vector<std::unique_ptr<Timer>> _timers;
    // No live timer is due before this (a cancelled one may hold it earlier): a frame before it
    // does not walk the timers.
    double _nextDue = std::numeric_limits<double>::infinity();
    std::vector<std::unique_ptr<Running>> _routines;
    int _updating = 0;
};

} // namespace engine
