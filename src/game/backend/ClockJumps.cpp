#include "game/backend/ClockJumps.h"

#include <algorithm>

namespace BackendCore {

namespace {
bool Limit(Timer& t, Ticks now, Ticks duration, PulledTimers* memo) {
    if (!t.IsRunning()) return false;
    // Corrected before, even if the clock has since passed the stored start.
    if (memo) {
        for (const auto& [from, to] : memo->pulled) {
            if (from.timerStart == t.timerStart && from.timerEnd == t.timerEnd && to.timerStart <= now) {
                t = to;
                return true;
            }
        }
    }
    // Only a start after now tells of a clock set back; any other timer runs as stored.
    if (t.timerStart <= now) return false;
    const Timer original = t;
    t.timerStart = std::max<Ticks>(now, 1);
    // Both fields stay non-zero: the timer keeps running and runs out at once at worst.
    t.timerEnd = std::max<Ticks>(
        1, std::min(t.timerEnd, ticks::ClampTime(ticks::Add(now, std::max<Ticks>(duration, 0)))));
    if (memo) memo->pulled.emplace_back(original, t);
    return true;
}

void Note(std::string* what, const std::string& name) {
    if (!what) return;
    if (!what->empty()) *what += ", ";
    *what += name;
}
} // namespace

bool PullBackFutureTimers(User& user, Ticks now, std::int32_t refillSeconds, float cooldownMinutes,
                          std::string* what, PulledTimers* memo) {
    bool changed = false;
    LivesData& lives = user.userLives;
    const long long missing = std::max<long long>(1, static_cast<long long>(lives.max) - lives.current);
    if (Limit(lives.timer, now,
              ticks::FromSeconds(static_cast<double>(std::max(refillSeconds, 1)) *
                                 static_cast<double>(missing)),
              memo)) {
        changed = true;
        Note(what, "userLives.timer");
    }
    for (std::size_t i = 0; i < user.inventory.lootBoxes.size(); ++i) {
        LootBox& box = user.inventory.lootBoxes[i];
        if (box.unlocked) continue;
        if (Limit(box.currentTimer, now, ticks::FromMinutesToMillisecond(box.data.unlockTime), memo)) {
            changed = true;
            Note(what, "inventory.lootBoxes[" + std::to_string(i) + "].currentTimer");
        }
    }
    if (Limit(user.rewardedVdoTimer, now, ticks::FromMinutesToMillisecond(cooldownMinutes), memo)) {
        changed = true;
        Note(what, "rewardedVdoTimer");
    }
    return changed;
}

} // namespace BackendCore
