// libFuzzer targets for the stored player record. save_reader_fuzz: the reader and its round trip.
// save_provider_fuzz (BOWKEEP_FUZZ_PROVIDER): any text under the save key must also start the game
// without a crash or a hang, keep the text when it cannot be taken as stored, and leave a record that
// reads back clean and survives every request.
#include "engine/io/Json.h"
#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/util/Random.h"
#include "game/backend/BackendProviderLocalSave.h"
#include "game/backend/GameData.h"
#include "game/backend/SaveFormat.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

using namespace BackendCore;

namespace {
std::shared_ptr<GameDataScriptable> Config() {
    auto c = std::make_shared<GameDataScriptable>();
    c->defaultHeroes = {"archer"};
    c->heroes = {{"archer", {}}, {"knight", {}}};
    c->upgradableItems = {{InventoryItemType::WeaponPrimary, {{"Damage", {2, 10}}}, {10, 20}},
                          {InventoryItemType::Castle, {{"HP", {100, 300}}}, {15}}};
    c->purchasableItems = {{InventoryItemType::PowerUpDynamite, 50}};
    c->unlockedOverTimeItems = {{InventoryItemType::PowerUpDynamite, 3}};
    c->purchasableHeroes = {{"knight", 0, 100, 0}};
    c->preDesignedLootBoxes = {{1, 5, 100, 0, "", InventoryItemType::None, 0}};
    c->randomLootBoxes = {{0, 60, 300, 2, "knight", InventoryItemType::PowerUpFreeze, 2}};
    c->proceduralLevelConfig.dynamicDpsMultiplierRange = {0.8f, 1.2f};
    return c;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

struct Setup {
    Setup() {
        engine::Log::SetEcho(false);
        GameData::SetConfig(Config());
        GameData::SetClock(clock);
    }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(ticks::FromDate(2024, 6, 1, 12));
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The reader alone: a record it gives writes a text that reads back identically and clean.
    SaveReadResult read = SaveFormat::Read(text);
    if (read.user) {
        const std::string written = SaveFormat::Write(*read.user);
        SaveReadResult again = SaveFormat::Read(written);
        Check(again.user != nullptr, "written record unreadable");
        Check(again.issues.Empty(), "written record needs repairs");
        Check(SaveFormat::Write(*again.user) == written, "round trip changed the text");
    } else if (const std::optional<std::string> mended = SaveFormat::Salvage(text)) {
        // What the salvage gives is always a text the reader takes.
        Check(engine::json::Parse(*mended, nullptr, nullptr).has_value(), "salvaged text unreadable");
    }
#ifdef BOWKEEP_FUZZ_PROVIDER

    // The provider on an in-memory store holding the text.
    engine::Log::ClearCaptured();
    engine::Random::InitState(1);
    engine::SettingsStore store;
    store.SetString("PLAYER_SAVE", text);
    BackendProviderLocalSave provider("PLAYER_SAVE", &store, setup.clock);
    int answers = 0;
    std::shared_ptr<User> user;
    provider.InitializeRequest([&](const InitializeResponse& r) {
        ++answers;
        user = r.user;
    });
    Check(answers == 1 && user, "start-up did not answer once with a record");
    if (!text.empty() && (!read.user || !read.issues.Empty()))
        Check(store.GetString("PLAYER_SAVE_BACKUP") == text, "stored text not kept");
    SaveReadResult stored = SaveFormat::Read(store.GetString("PLAYER_SAVE"));
    Check(stored.user && stored.issues.Empty(), "start-up left a record that needs repairs");

    // Every rule on whatever the record holds: none may crash or overflow.
    SessionResult win;
    win.levelComplete = true;
    win.coins = 2'000'000'000;
    win.hpPercentLeft = 0.9f;
    provider.PushSessionResult(win, [](const SessionResultResponse&) {});
    provider.UpgradeInventoryItemRequest(0, {});
    provider.PurchaseInventoryItemRequest(4, {});
    provider.ConsumeInventoryItemRequest(4, {});
    provider.AddInventoryItem(InventoryItemType::PowerUpFreeze, {});
    provider.PurchaseHero("knight", {});
    provider.ClaimRewardedVideo([](const ClaimRewardedVideoResponse&) {});
    for (const auto& box : stored.user->inventory.lootBoxes) {
        provider.StartLootBoxTimer(box.uid, {});
        provider.UnlockLootBoxImmediately(box.uid, {});
        provider.ClaimLootBoxReward(box.uid, {});
    }
    provider.ConsumeLive({});
    provider.RefillLivesForVideo({});
    provider.RefillAllLives({});
    LivesData lives = stored.user->userLives;
    lives.RecalculateLiveTimer(ticks::Max, *setup.clock, 60);
    (void)lives.GetTimeToNextEnergyRefill(0, 60);
    for (const auto& box : stored.user->inventory.lootBoxes)
        (void)LootBox::GetTimeString(box.currentTimer, 0);
    SaveReadResult after = SaveFormat::Read(store.GetString("PLAYER_SAVE"));
    Check(after.user && after.issues.Empty(), "requests left a record that needs repairs");
#endif
    return 0;
}
