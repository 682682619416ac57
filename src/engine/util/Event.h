// Multicast event with RAII subscriptions; a raise delivers to a snapshot of the handlers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Unsubscribes when destroyed. Safe to outlive the event it came from.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : _cancel(std::exchange(other._cancel, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _cancel = std::exchange(other._cancel, nullptr);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() {
        if (_cancel) std::exchange(_cancel, nullptr)();
    }
    explicit operator bool() const { return static_cast<bool>(_cancel); }

private:
    std::function<void()> _cancel;
};

// Keeps several subscriptions alive together (a component's "subscribed while alive" set).
class SubscriptionSet {
public:
    SubscriptionSet& operator+=(Subscription s) {
        _items.push_back(std::move(s));
        return *this;
    }
    void Clear() { _items.clear(); }
    std::size_t Size() const { return _items.size(); }

private:
    std::vector<Subscription> _items;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // The handler is called on every raise until the returned subscription is destroyed or reset.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const std::uint64_t id = ++_state->nextId;
        auto next = std::make_shared<List>(*_state->handlers);
        next->push_back({id, std::move(handler)});
        _state->handlers = std::move(next);
        std::weak_ptr<State> weak = _state;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) Remove(*state, id);
        });
    }

    // Handlers added or removed while this runs take effect from the next raise.
    void Invoke(Args... args) const {
        const std::shared_ptr<const List> snapshot = _state->handlers;
        for (const auto& entry : *snapshot) entry.handler(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

    std::size_t HandlerCount() const { return _state->handlers->size(); }

    // Drops every handler (test fixtures reset class-wide events with this).
    void Reset() { _state->handlers = std::make_shared<List>(); }

private:
    struct Entry {
        std::uint64_t id;
        Handler handler;
    };
    using List = std::vector<Entry>;
    struct State {
        std::shared_ptr<const List> handlers = std::make_shared<List>();
        std::uint64_t nextId = 0;
    };

    static void Remove(State& state, std::uint64_t id) {
        auto next = std::make_shared<List>();
        next->reserve(state.handlers->size());
        for (const auto& e : *state.handlers)
            if (e.id != id) next->push_back(e);
        state.handlers = std::move(next);
    }

    std::shared_ptr<State> _state;
};

} // namespace engine
