// The local provider's loot-box timers, immediate unlocks and reward claims.
#include "engine/io/Log.h"
#include "game/backend/BackendProviderLocalSave.h"
#include "game/backend/GameData.h"
#include "game/backend/SafeMath.h"

#include <algorithm>
#include <cmath>

using engine::Log;

namespace BackendCore {

namespace {
// Remaining time of a box in seconds, fractions included; negative once it has run out.
double RemainingSeconds(const LootBox& box, Ticks now) {
    // Sub saturates, so extreme stored times cannot wrap round and flip the sign.
    return ticks::ToSeconds(ticks::Sub(box.currentTimer.timerEnd, now));
}
} // namespace

// One pass over the boxes finds the target, unlocks boxes whose countdown has run out, and stops
// at the first one still counting. Each such unlock is saved at once and outlives a later refusal:
// if A has run out and B, next in the list, has 10 minutes left, A stays unlocked though the
// request fails.
void BackendProviderLocalSave::StartLootBoxTimer(const std::string& lootBoxUid,
                                                 Callback<StartLootBoxTimerResponse> callback) {
    auto user = LoadForRequest("StartLootBoxTimer");
    engine::StoreResult saved;
    // Reads user and saved when called, so one lambda reports a failed load, a failed save and a
    // plain refusal.
    auto fail = [&] {
        if (!callback) return;
        StartLootBoxTimerResponse response(false);
        if (!user) NoteLoadFailure(response);
        if (!saved) {
            response.storeFailed = true;
            response.error = saved.reason;
        }
        response.lootBoxUid = lootBoxUid;
        response.serverTime = Now();
        Answer(callback, response);
    };
    if (!user) return fail();
    LootBox* target = nullptr;
    for (auto& box : user->inventory.lootBoxes) {
        if (!target && box.uid == lootBoxUid) target = &box;
        if (box.unlocked || !box.currentTimer.IsRunning()) continue;
        if (RemainingSeconds(box, Now()) > 0.0) return fail(); // one box counts down at a time
        box.unlocked = true;
        box.currentTimer = Timer{};
        if (!(saved = SavePlayerPrefs(*user))) return fail();
    }
    // The target itself may have been unlocked by the loop above; it then has nothing left to
    // start.
    if (!target || target->unlocked) return fail();
    Timer timer;
    // unlockTime counts minutes: 15 gives an end 900 seconds from now.
    timer.timerEnd =
        ticks::ClampTime(ticks::Add(Now(), ticks::FromMinutesToMillisecond(target->data.unlockTime)));
    timer.timerStart = Now();
    target->currentTimer = timer;
    StartLootBoxTimerResponse refused(false);
    refused.lootBoxUid = lootBoxUid;
    refused.serverTime = Now();
    StartLootBoxTimerResponse response(true);
    response.lootBoxUid = lootBoxUid;
    response.serverTime = Now();
    response.timer = timer;
    SaveThenAnswer(*user, callback, response, refused);
}

void BackendProviderLocalSave::UnlockLootBoxImmediately(const std::string& lootBoxUid,
                                                        Callback<UnlockLootBoxImmediatelyResponse> callback) {
    auto user = LoadForRequest("UnlockLootBoxImmediately");
    UnlockLootBoxImmediatelyResponse response(false);
    response.lootBoxUid = lootBoxUid;
    // The balance before any payment, which the refusals report; it is 0 when no record could be
    // loaded.
    std::int32_t gems = user ? user->wallet.hardCurrency : 0;
    auto answer = [&] {
        response.hardCurrencyLeft = gems;
        Answer(callback, response);
    };
    if (!user) NoteLoadFailure(response);
    LootBox* box = user ? user->inventory.FindLootBox(lootBoxUid) : nullptr;
    if (!box) return answer();
    // An unlocked box has nothing left to pay for.
    if (box->unlocked) {
        response.success = true;
        return answer();
    }
    float minutesLeft = box->data.unlockTime;
    if (box->currentTimer.IsRunning()) {
        const double remaining = RemainingSeconds(*box, Now());
        if (remaining <= 0.0) {
            // Already run out: free, and the timer is left as it was.
            box->unlocked = true;
            response.hardCurrencyLeft = gems;
            UnlockLootBoxImmediatelyResponse unlocked = response;
            unlocked.success = true;
            return SaveThenAnswer(*user, callback, unlocked, response);
        }
        // Never more than the wait of a box not yet started.
        minutesLeft = std::min(box->data.unlockTime, static_cast<float>(std::trunc(remaining / 60.0)));
    }
    // For a running timer minutesLeft holds whole minutes: 125 seconds left count as 2 and 45
    // seconds as 0. With an unlockTime of 30, a remainder of 40 minutes is priced as 30.
    const std::int32_t cost = Config().GetUnlockNowCost(minutesLeft);
    if (user->wallet.hardCurrency < cost) return answer();
    user->wallet.hardCurrency -= cost;
    box->unlocked = true;
    box->currentTimer = Timer{};
    response.hardCurrencyLeft = gems;
    // response stays the refusal with the old balance; only the copy is turned into the success.
    UnlockLootBoxImmediatelyResponse unlocked = response;
    unlocked.success = true;
    unlocked.hardCurrencyLeft = user->wallet.hardCurrency;
    SaveThenAnswer(*user, callback, unlocked, response);
}

void BackendProviderLocalSave::ClaimLootBoxReward(const std::string& lootBoxUid,
                                                  Callback<ClaimLootBoxRewardResponse> callback) {
    auto user = LoadForRequest("ClaimLootBoxReward");
    ClaimLootBoxRewardResponse response(false);
    response.uid = lootBoxUid;
    if (!user) NoteLoadFailure(response);
    std::int32_t coins = user ? user->wallet.softCurrency : 0, gems = user ? user->wallet.hardCurrency : 0;
    auto answer = [&] {
        response.totalCoins = coins;
        response.totalGems = gems;
        Answer(callback, response);
    };
    LootBox* box = user ? user->inventory.FindLootBox(lootBoxUid) : nullptr;
    if (!box) {
        if (user) Log::Error("E: No loot box " + lootBoxUid + " to claim");
        return answer();
    }
    if (!box->unlocked) {
        // A box that was never started is refused too. One whose time is up is unlocked here and
        // needs no separate save, since the claim below writes the record.
        if (!box->currentTimer.IsRunning() || box->currentTimer.TimeLeft(Now()) > 0) {
            Log::Error("E: Loot box " + lootBoxUid + " is still locked (" +
                       (box->currentTimer.IsRunning()
                            ? std::to_string(ticks::ToSeconds(box->currentTimer.TimeLeft(Now()))) + " s left"
                            : std::string("not started")) +
                       ")");
            return answer();
        }
        box->currentTimer = Timer{};
        box->unlocked = true;
    }
    // A copy, because RemoveLootBox below takes the box out of the list while the data is still
    // needed for the answer.
    const LootBoxData data = box->data;
    Wallet& wallet = user->wallet;
    if (data.rewardCoins > 0) wallet.softCurrency = SaturatingAdd(wallet.softCurrency, data.rewardCoins);
    if (data.rewardGems > 0) wallet.hardCurrency = SaturatingAdd(wallet.hardCurrency, data.rewardGems);
    // A hero already owned or missing from the configuration is skipped with nothing in its place,
    // yet the box is still used up and rewardData still names the hero.
    if (!data.rewardHero.empty() && Config().FindHero(data.rewardHero) &&
        !user->inventory.HasHero(data.rewardHero))
        user->inventory.heroes.push_back(data.rewardHero);
    if (data.itemType != InventoryItemType::None && data.itemAmount > 0)
        user->inventory.AddItem(data.itemType, data.itemAmount, 0);
    // The removal goes into the same write as the rewards, so the stored record holds either the
    // box or what it gave, and a failed write leaves the box to be claimed again.
    user->inventory.RemoveLootBox(lootBoxUid);
    response.totalCoins = coins;
    response.totalGems = gems;
    ClaimLootBoxRewardResponse claimed = response;
    claimed.success = true;
    claimed.totalCoins = wallet.softCurrency;
    claimed.totalGems = wallet.hardCurrency;
    claimed.rewardData = data;
    SaveThenAnswer(*user, callback, claimed, response);
}

} // namespace BackendCore
