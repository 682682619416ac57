/*
 * Checks how an event treats its handlers while it is being raised and after it is gone. The cases
 * change the handler list from inside a handler, then raise again to see when the change takes
 * hold. A handler stays subscribed only while its Subscription lives, so each test keeps that
 * object in a variable.
 */
#include "engine/util/Event.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using engine::Event;
using engine::Subscription;

TEST(Event, DeliversInSubscriptionOrder) {
    Event<int> e;
    std::vector<int> seen;
    auto a = e.Subscribe([&](int v) { seen.push_back(v * 10 + 1); });
    auto b = e.Subscribe([&](int v) { seen.push_back(v * 10 + 2); });
    e.Invoke(3);
    EXPECT_EQ(seen, (std::vector<int>{31, 32}));
}

TEST(Event, HandlerRemovedDuringDispatchStillCalledForThatRaiseOnly) {
    Event<> e;
    int firstCalls = 0, secondCalls = 0;
    // Optional, so the first handler can destroy it mid-raise; it is filled after the first
    // subscription to fix the calling order.
    std::optional<Subscription> second;
    auto first = e.Subscribe([&] {
        ++firstCalls;
        second.reset(); // removes the next handler in the middle of the raise
    });
    second.emplace(e.Subscribe([&] { ++secondCalls; }));
    e.Invoke();
    EXPECT_EQ(secondCalls, 1);
    e.Invoke();
    EXPECT_EQ(firstCalls, 2);
    EXPECT_EQ(secondCalls, 1);
}

TEST(Event, SelfUnsubscribeAndAddDuringDispatchTakeEffectNextRaise) {
    Event<> e;
    int selfCalls = 0, added = 0;
    // Declared ahead of the handler, which captures it and drops its own subscription while still
    // running.
    Subscription self;
    Subscription late;
    self = e.Subscribe([&] {
        ++selfCalls;
        self.Reset();
        late = e.Subscribe([&] { ++added; });
    });
    e.Invoke();
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(added, 0);
    e.Invoke();
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(added, 1);
}

TEST(Event, SubscriptionOutlivingEventAndResetAreSafe) {
    Subscription s;
    {
        Event<> e;
        s = e.Subscribe([] {});
        EXPECT_EQ(e.HandlerCount(), 1u);
        e.Reset();
        EXPECT_EQ(e.HandlerCount(), 0u);
    }
    s.Reset(); // the event is gone; must not touch it
    SUCCEED();
}
