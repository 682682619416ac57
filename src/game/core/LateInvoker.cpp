/*
 * Starts a separate coroutine for each call, which waits out the delay and then runs the action
 * unless it is empty.
 */
#include "game/core/LateInvoker.h"

void LateInvoker::Invoke(float delay, std::function<void()> action) {
    StartCoroutine("InvokeAction", InvokeAction(delay, std::move(action)));
}

engine::Routine LateInvoker::InvokeAction(float delay, std::function<void()> action) {
    co_await engine::WaitForSeconds(delay);
    if (action) action();
}
