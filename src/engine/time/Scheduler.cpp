/*
 * Fires named timed calls and resumes coroutines, both tied to an owner, against the clock and
 * frame counter in Time::S(). Update runs due timers first and then steps the routines, and Step
 * resumes the innermost nested routine until one has to wait. Stopping or cancelling just marks an
 * entry dead, because the lists may be in the middle of a walk. Compact erases the dead entries
 * once the outermost Update is finished.
 */
#include "engine/time/Scheduler.h"

#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

namespace detail {
double NowScaled() { return Time::S().time; }
double NowReal() { return Time::S().unscaledTime; }
std::int64_t Frame() { return Time::S().frameCount; }
} // namespace detail

namespace {
// A wait counts as over in a later frame than the one that suspended, so WaitForSeconds(0) begun
// in frame 10 resumes in frame 11 at the earliest. None is ready at once, which lets a new
// routine, or a parent whose child has ended, go on in the same frame.
bool Ready(const WaitRequest& w) {
    switch (w.kind) {
    case WaitKind::None: return true;
    case WaitKind::NextFrame: return detail::Frame() > w.afterFrame;
    case WaitKind::Seconds: return detail::Frame() > w.afterFrame && detail::NowScaled() >= w.until;
    case WaitKind::SecondsRealtime: return detail::Frame() > w.afterFrame && detail::NowReal() >= w.until;
    }
    return true;
}

Routine::Handle Innermost(Routine::Handle h) {
    while (h.promise().child && !h.promise().child.done()) h = h.promise().child;
    return h;
}
} // namespace

// Destroying the outermost frame is enough: a nested Routine lives inside the frame that awaits it
// and destroys its own handle.
Scheduler::~Scheduler() {
    for (auto& r : _routines)
        if (r->top) r->top.destroy();
}

void Scheduler::Invoke(Owner owner, const std::string& name, float delay, std::function<void()> fn) {
    InvokeRepeating(owner, name, delay, 0.0f, std::move(fn));
}

void Scheduler::InvokeRepeating(Owner owner, const std::string& name, float first, float every,
                                std::function<void()> fn) {
    _timers.push_back(std::make_unique<Timer>(
        Timer{owner, name, Time::S().time + std::max(0.0f, first), std::max(0.0f, every), std::move(fn)}));
    // Keeps the bound at or below the new due time; otherwise Update could skip the walk and fire
    // this timer late.
    _nextDue = std::min(_nextDue, _timers.back()->due);
}

void Scheduler::CancelInvoke(Owner owner, const std::string& name) {
    for (auto& t : _timers)
        if (t->owner == owner && t->name == name) t->dead = true;
}

void Scheduler::CancelAllInvokes(Owner owner) {
    for (auto& t : _timers)
        if (t->owner == owner) t->dead = true;
}

bool Scheduler::IsInvoking(Owner owner, const std::string& name) const {
    return std::any_of(_timers.begin(), _timers.end(),
                       [&](const auto& t) { return !t->dead && t->owner == owner && t->name == name; });
}

bool Scheduler::IsInvokingAny(Owner owner) const {
    return std::any_of(_timers.begin(), _timers.end(), [&](const auto& t) { return !t->dead && t->owner == owner; });
}

bool Scheduler::StartRoutine(Owner owner, const std::string& name, Routine routine) {
    Routine::Handle h = routine.Release();
    // Nothing to run for an empty Routine, and Step would read the promise through a null handle.
    if (!h) return false;
    _routines.push_back(std::make_unique<Running>(Running{owner, name, h}));
    // Index, not reference: the routine may start others, which grows the list.
    const std::size_t index = _routines.size() - 1;
    Running* r = _routines[index].get();
    if (Step(*r)) {
        Kill(*r);
        return false;
    }
    return !r->dead;
}

void Scheduler::Kill(Running& r) {
    // For a running routine the flag is all that changes here. Clearing top after the destroy
    // makes a second Kill harmless.
    r.dead = true;
    // A routine is never destroyed while it runs; Step finishes the job when it returns.
    if (!r.running && r.top) {
        r.top.destroy();
        r.top = nullptr;
    }
}

void Scheduler::StopRoutine(Owner owner, const std::string& name) {
    for (auto& r : _routines)
        if (!r->dead && r->owner == owner && r->name == name) Kill(*r);
}

void Scheduler::StopAllRoutines(Owner owner) {
    for (auto& r : _routines)
        if (!r->dead && r->owner == owner) Kill(*r);
}

bool Scheduler::IsRunning(Owner owner, const std::string& name) const {
    return std::any_of(_routines.begin(), _routines.end(),
                       [&](const auto& r) { return !r->dead && r->owner == owner && r->name == name; });
}

int Scheduler::RoutineCount() const {
    return static_cast<int>(std::count_if(_routines.begin(), _routines.end(), [](const auto& r) { return !r->dead; }));
}

void Scheduler::DropOwner(Owner owner) {
    CancelAllInvokes(owner);
    StopAllRoutines(owner);
}

bool Scheduler::Step(Running& r) {
    while (!r.dead) {
        Routine::Handle h = Innermost(r.top);
        if (!Ready(h.promise().wait)) return false;
        // The finished wait is cleared before resuming; the next co_await writes a new one.
        h.promise().wait = {};
        r.running = true;
        h.resume();
        r.running = false;
        if (r.dead) {
            Kill(r);
            return false;
        }
        // final_suspend keeps a finished frame alive, so done() can still be asked and the parent
        // link read.
        if (h.done()) {
            if (h == r.top) return true;
            // The parent continues in the same frame; its awaiting expression owns the child frame.
            Routine::Handle parent = h.promise().parent;
            parent.promise().child = nullptr;
            parent.promise().wait = {};
        }
    }
    return false;
}

void Scheduler::Update() {
    ++_updating;
    const double now = Time::S().time;
    // Timers added by a callback wait for the next update.
    const std::size_t timerCount = now < _nextDue ? 0 : _timers.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        int guard = 0;
        // A repeating timer catches up on missed calls: due at 1.0 with an interval of 0.25, it
        // fires three times when now is 1.6 and is next due at 1.75. The guard limits this to 1000
        // calls per timer in one update.
        while (!_timers[i]->dead && _timers[i]->due <= now && guard++ < 1000) {
            Timer& t = *_timers[i];
            if (t.every > 0.0) {
                // The timer's state moves on before the callback runs, so inside a one-shot
                // callback IsInvoking no longer counts that timer.
                t.due += t.every;
            } else {
                t.dead = true;
            }
            auto fn = t.fn; // the callback may cancel (and so release) its own timer
            if (fn) fn();
        }
    }
    if (timerCount > 0) {
        // Rebuilt from the whole list, so timers added by callbacks in this pass count too.
        _nextDue = std::numeric_limits<double>::infinity();
        for (const auto& t : _timers)
            if (!t->dead) _nextDue = std::min(_nextDue, t->due);
    }
    const std::size_t routineCount = _routines.size();
    for (std::size_t i = 0; i < routineCount; ++i) {
        Running& r = *_routines[i];
        if (r.dead) continue;
        if (Step(r)) Kill(r);
    }
    --_updating;
    // A nested Update must not erase entries, since the outer one still walks by index.
    if (_updating == 0) Compact();
}

void Scheduler::Compact() {
    std::erase_if(_timers, [](const auto& t) { return t->dead; });
    std::erase_if(_routines, [](const auto& r) {
        if (!r->dead) return false;
        if (r->top) r->top.destroy();
        return true;
    });
}

} // namespace engine
