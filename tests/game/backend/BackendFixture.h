// Shared fixture of the backend tests: a temp-file settings store, a hand-driven clock and a small
// configuration whose numbers the tests name.
#pragma once

#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "engine/util/Random.h"
#include "game/backend/BackendProviderLocalSave.h"
#include "game/backend/GameData.h"
#include "game/backend/SaveFormat.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace BackendTest {

using namespace BackendCore;

// Fills a table row by position, so the parameter order has to follow the members of LootBoxData.
// The defaults let a box of coins and gems alone be written with four numbers.
inline LootBoxData Box(int wins, float minutes, int coins, int gems, std::string hero = "",
                       InventoryItemType item = InventoryItemType::None, int amount = 0) {
    return LootBoxData{wins, minutes, coins, gems, std::move(hero), item, amount};
}

// Tests compute their expected balances, levels and timers from these values, so a change here
// shifts assertions elsewhere. Each call builds a new object, and a test may alter its own freely.
inline std::shared_ptr<GameDataScriptable> MakeTestConfig() {
    auto c = std::make_shared<GameDataScriptable>();
    c->defaultHeroes = {"archer", "ranger"};
    c->heroes = {{"archer", {{HeroSkillType::ExtraHp, 10}}},
                 {"ranger", {{HeroSkillType::ExtraDamage, 10}, {HeroSkillType::ExtraDamage, 15}}},
                 {"knight", {{HeroSkillType::CriticalDamageChance, 20}}},
                 {"mage", {{HeroSkillType::TripleArrowChance, 15}}}};
    // Both weapons share one table. The first price, 10, is what a first upgrade takes: a wallet
    // of 100 drops to 90.
    auto weapon = [](InventoryItemType t) {
        return UpgradableItem{
            t, {{"Damage", {2, 10}}, {"ReloadTime", {1, 0.5f}}, {"PushForce", {1, 3}}}, {10, 20, 30}};
    };
    c->upgradableItems = {weapon(InventoryItemType::WeaponPrimary),
                          weapon(InventoryItemType::WeaponSecondary),
                          {InventoryItemType::Castle, {{"HP", {100, 300}}}, {15, 25, 35, 45}},
                          {InventoryItemType::PowerUpDynamite,
                           {{"Range", {2, 4}}, {"Damage", {20, 60}}, {"FxScale", {1, 2}}},
                           {40, 80}},
                          {InventoryItemType::PowerUpFreeze,
                           {{"Range", {2, 4}}, {"Time", {3, 6}}, {"FxScale", {1, 2}}},
                           {40, 80}}};
    // A dynamite costs 50 coins, so the 90 left after a weapon upgrade become 40.
    c->purchasableItems = {{InventoryItemType::PowerUpDynamite, 50}, {InventoryItemType::PowerUpFreeze, 80}};
    // Dynamite comes with the win that raises the last unlocked level from 2 to 3.
    c->unlockedOverTimeItems = {{InventoryItemType::PowerUpDynamite, 3},
                                {InventoryItemType::PowerUpFreeze, 5}};
    // A positive last number is a price in gems; zero means the hero is paid in coins. The knight
    // therefore costs 50 gems from level 2 and the mage 1000 coins from level 0.
    c->purchasableHeroes = {{"knight", 2, 1000, 50}, {"mage", 0, 1000, 0}};
    // The first win grants the first of these, 5 minutes and 100 coins, which the timer and claim
    // tests count on.
    c->preDesignedLootBoxes = {Box(1, 5, 100, 0), Box(2, 10, 150, 5, "knight"), Box(3, 30, 200, 10)};
    c->randomLootBoxes = {Box(0, 60, 300, 0), Box(0, 60, 0, 20, "", InventoryItemType::PowerUpFreeze, 2)};
    auto& p = c->proceduralLevelConfig;
    p.levelDurationCurve = Curve::Smooth({{0, 8}, {50, 40}});
    p.playerMinimumDpsCurve = Curve::Smooth({{0, 2}, {50, 20}});
    p.inLevelDpsMultiplierCurve = Curve::Constant(1);
    p.inBossLevelDpsMultiplierCurve = Curve::Constant(1);
    p.dynamicDpsMultiplierRange = {0.8f, 1.2f};
    p.dDpsLvlWin3Stars = 0.05f;
    p.dDpsLvlWin = 0.02f;
    p.dDpsLvlLose = -0.1f;
    // One upgrade moves a new player's multiplier from 0.95 to 0.98, still inside the 0.8 to 1.2
    // range above.
    p.dDpsUpgrade = 0.03f;
    p.waveBreakAfter = {8, 12};
    p.waveBreakDuration = {2, 4};
    c->unitUnlockData = {{UnitType::GoblinWalk, 0}};
    return c;
}

// True when an error line of this run starts with the text.
inline bool LogStartsWith(const std::string& prefix, engine::LogLevel level = engine::LogLevel::Error) {
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test that does not scan the rest of the line.
    for (const auto& line : engine::Log::Lines())
        if (line.level == level && line.text.rfind(prefix, 0) == 0) return true;
    return false;
}

class BackendFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The facade is static, so whatever the previous test left in it has to go before the new
        // config, clock and store are put in.
        GameData::ResetForTests();
        engine::Log::ClearCaptured();
        engine::Log::SetEcho(false);
        // A fixed seed makes random choices repeat from run to run.
        engine::Random::InitState(7);
        // Process id, suite and test name together keep tests running in parallel out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() /
              ("bk_backend_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so leftovers under the same name are removed first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(store.Open((dir / "settings.db").string()));
        clock = std::make_shared<ManualClock>(ticks::FromDate(2024, 6, 1, 12));
        config = MakeTestConfig();
        GameData::SetConfig(config);
        GameData::SetClock(clock);
        GameData::SetSettingsStore(&store);
        // The provider works on the same store, key and clock as the facade, so a test can send
        // requests to either and meet the same stored record.
        provider = std::make_unique<BackendProviderLocalSave>("PLAYER_SAVE", &store, clock);
    }
    void TearDown() override {
        // The provider holds a pointer to the store and goes first; the facade lets go next, then
        // the file is closed, and only then is its directory deleted.
        provider.reset();
        GameData::ResetForTests();
        store.Close();
        std::filesystem::remove_all(dir);
        engine::Log::SetEcho(true);
    }

    // Creates the stored record through initialisation and returns it.
    std::shared_ptr<User> Init() {
        // Stays null if no answer arrives before the request returns, so callers depend on the
        // provider answering at once.
        std::shared_ptr<User> user;
        provider->InitializeRequest([&](const InitializeResponse& r) { user = r.user; });
        return user;
    }
    // The record as stored now.
    std::shared_ptr<User> Stored() { return SaveFormat::Read(store.GetString("PLAYER_SAVE")).user; }
    // Changes the stored record in place.
    template <typename Fn> void Edit(Fn fn) {
        // Reads, changes and writes back the whole record. If none can be read the assertion
        // leaves this helper before fn runs, and the store stays as it was.
        auto user = Stored();
        ASSERT_TRUE(user);
        fn(*user);
        store.SetString("PLAYER_SAVE", SaveFormat::Write(*user));
    }
    // Goes straight to the provider, so the facade's copy of the player does not follow. A missing
    // answer fails the test but still returns a failed response, which spares the caller an empty
    // optional.
    SessionResultResponse Push(bool win, float hp = 1.0f, int coins = 0, int gems = 0, int bonus = 0) {
        SessionResult s;
        s.levelComplete = win;
        s.hpPercentLeft = hp;
        s.coins = coins;
        s.gems = gems;
        s.coinBonus = bonus;
        std::optional<SessionResultResponse> out;
        provider->PushSessionResult(s, [&](const SessionResultResponse& r) { out = r; });
        EXPECT_TRUE(out.has_value());
        return out.value_or(SessionResultResponse(false));
    }
    // Calls a provider request and returns its single answer (fails the test when it answers not once).
    template <typename Response, typename Fn> Response Ask(Fn request) {
        // Counting matters because a second answer would silently overwrite the first in the
        // optional.
        int calls = 0;
        std::optional<Response> out;
        request([&](const Response& r) {
            ++calls;
            out = r;
        });
        EXPECT_EQ(calls, 1);
        return out.value_or(Response(false));
    }

    std::filesystem::path dir;
    // Declared ahead of the provider, so it is destroyed after it.
    engine::SettingsStore store;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<GameDataScriptable> config;
    std::unique_ptr<BackendProviderLocalSave> provider;
};

} // namespace BackendTest
