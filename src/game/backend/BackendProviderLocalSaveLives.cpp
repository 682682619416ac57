// The local provider's lives requests and its clock.
#include "game/backend/BackendProviderLocalSave.h"
#include "game/backend/GameData.h"
#include "game/backend/SafeMath.h"

namespace BackendCore {

namespace {
// Gives RecalculateLiveTimer a positive interval whatever the configuration holds: 0 or -5 becomes
// 60 seconds.
std::int32_t Refill(const GameDataScriptable& cfg) {
    return cfg.liveRefillTimeInSeconds > 0 ? cfg.liveRefillTimeInSeconds : 60;
}

// Leaves success alone, because it fills both the granted and the refused answer of RefillLives.
void FillLives(RefillLivesResponse& r, const User& user) {
    r.hardCurrency = user.wallet.hardCurrency;
    r.currentLives = user.userLives.current;
    r.maxLives = user.userLives.max;
    r.timer = user.userLives.timer;
}
} // namespace

void BackendProviderLocalSave::ConsumeLive(Callback<ConsumeLiveResponse> callback) {
    auto user = LoadForRequest("ConsumeLive");
    ConsumeLiveResponse response(false);
    response.serverTime = Now();
    if (!user) {
        NoteLoadFailure(response);
        Answer(callback, response);
        return;
    }
    LivesData& lives = user->userLives;
    const std::int32_t refill = Refill(Config());
    // Brought up to date before the count is tested, so the decision rests on the lives as of now,
    // not as last stored.
    lives.RecalculateLiveTimer(Now(), *_clock, refill);
    // Nothing is saved here: the updated timer is only reported, and the next request works it out
    // again from the stored one.
    if (lives.current <= 0) {
        response.lives = 0;
        response.totalLives = lives.max;
        response.liveTimer = lives.timer;
        Answer(callback, response);
        return;
    }
    // Copied after the first recalculation and before the spending, so with 5 of 5 lives success
    // answers 4 and a failed write answers 5.
    const LivesData before = lives;
    lives.current -= 1;
    // Repeated because the count has just changed.
    lives.RecalculateLiveTimer(Now(), *_clock, refill);
    // Not spent when the write fails: the battle does not start without a stored life.
    ConsumeLiveResponse refused = response;
    refused.lives = before.current;
    refused.totalLives = before.max;
    refused.liveTimer = before.timer;
    response.success = true;
    response.serverTime = Now();
    response.lives = lives.current;
    response.totalLives = lives.max;
    response.liveTimer = lives.timer;
    SaveThenAnswer(*user, callback, response, refused);
}

// refill must leave the record untouched when it returns false: that branch answers from the same
// record but does not save it, so a change would be shown to the game and then lost.
void BackendProviderLocalSave::RefillLives(const char* request, const Callback<RefillLivesResponse>& callback,
                                           const std::function<bool(User&)>& refill) {
    auto user = LoadForRequest(request);
    RefillLivesResponse response(false);
    if (!user) {
        NoteLoadFailure(response);
        Answer(callback, response);
        return;
    }
    LivesData& lives = user->userLives;
    const std::int32_t refillTime = Refill(Config());
    lives.RecalculateLiveTimer(Now(), *_clock, refillTime);
    const std::int32_t gems = user->wallet.hardCurrency;
    const LivesData before = lives;
    if (refill(*user)) {
        lives.RecalculateLiveTimer(Now(), *_clock, refillTime);
        // When the write fails the answer keeps the gems and lives as they were.
        RefillLivesResponse refused = response;
        refused.hardCurrency = gems;
        refused.currentLives = before.current;
        refused.maxLives = before.max;
        refused.timer = before.timer;
        response.success = true;
        FillLives(response, *user);
        SaveThenAnswer(*user, callback, response, refused);
        return;
    }
    FillLives(response, *user);
    Answer(callback, response);
}

void BackendProviderLocalSave::RefillLivesForVideo(Callback<RefillLivesResponse> callback) {
    RefillLives("RefillLivesForVideo", callback, [this](User& user) {
        LivesData& lives = user.userLives;
        if (lives.current >= lives.max) return false;
        // With a maximum of 5 and numberOfLivesForAd at 1, 3 lives become 4 and the timer is kept;
        // at 3 they would reach 6, so the count is cut to 5 and the timer cleared.
        lives.current = SaturatingAdd(lives.current, Config().numberOfLivesForAd);
        if (lives.current >= lives.max) {
            lives.current = lives.max;
            lives.timer = Timer{};
        }
        return true;
    });
}

void BackendProviderLocalSave::RefillAllLives(Callback<RefillLivesResponse> callback) {
    RefillLives("RefillAllLives", callback, [this](User& user) {
        LivesData& lives = user.userLives;
        const std::int32_t cost = Config().refillAllLivesCost;
        // Full lives are refused as well, so gems are not taken for nothing.
        if (lives.current >= lives.max || user.wallet.hardCurrency < cost) return false;
        user.wallet.hardCurrency = SaturatingAdd(user.wallet.hardCurrency, -static_cast<long long>(cost));
        lives.current = lives.max;
        lives.timer = Timer{};
        return true;
    });
}

// Reads no record, so it answers at once and does not wait for queued writes as Answer does.
void BackendProviderLocalSave::GetServerTime(Callback<GetServerTimeResponse> callback) {
    GetServerTimeResponse response(true);
    response.serverTime = Now();
    if (callback) callback(response);
}

} // namespace BackendCore
