// Routines: C++20 coroutines that wait on game time, real time or the next frame.
//
//   Routine Blink() { while (true) { co_await WaitForSeconds(0.5f); Toggle(); } }
//   StartCoroutine("Blink", Blink());
//
// A routine may co_await another Routine to run it to its end. Arguments are copied into the
// coroutine frame; never capture references to temporaries.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double until = 0.0;           // time at which the wait ends (scaled or real)
    std::int64_t afterFrame = -1; // never resume in the frame that suspended
};

class Routine {
public:
    struct promise_type {
        WaitRequest wait;
        std::coroutine_handle<promise_type> child;
        std::coroutine_handle<promise_type> parent;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_h) _h.destroy();
    }

    Handle Release() { return std::exchange(_h, nullptr); }
    explicit operator bool() const { return static_cast<bool>(_h); }

    // co_await on a nested routine: the scheduler runs the child until it ends, then the parent.
    bool await_ready() const noexcept { return !_h || _h.done(); }
    void await_suspend(Handle parent) noexcept {
        parent.promise().child = _h;
        parent.promise().wait = {};
        _h.promise().parent = parent;
    }
    void await_resume() noexcept {}

private:
    Handle _h;
};

namespace detail {
double NowScaled();
double NowReal();
std::int64_t Frame();
} // namespace detail

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::Seconds, detail::NowScaled() + seconds, detail::Frame()};
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::SecondsRealtime, detail::NowReal() + seconds, detail::Frame()};
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::NextFrame, 0.0, detail::Frame()};
    }
    void await_resume() const noexcept {}
};

} // namespace engine
