// The stored text of the player record: exact layout, float formatting, round trips and hostile texts.
#include "BackendFixture.h"

#include "game/backend/Uuid.h"

#include <functional>
#include <limits>

using namespace BackendTest;

namespace {
// The text is compared character by character, so the indent, the key order and the absent newline
// at the end all count. The hostile cases are cut from it with Replace, which looks for pieces
// spelled exactly as here, so a change of layout or default must be carried into those patterns.
const char* const NewPlayerText = R"({
    "lastUnlockedLevel": 0,
    "isNew": true,
    "wallet": {
        "softCurrency": 0,
        "hardCurrency": 0
    },
    "inventory": {
        "heroes": [
            "archer",
            "ranger"
        ],
        "items": [
            {
                "type": 0,
                "level": 0,
                "amount": 1
            },
            {
                "type": 1,
                "level": 0,
                "amount": 1
            },
            {
                "type": 2,
                "level": 0,
                "amount": 1
            },
            {
                "type": 3,
                "level": 0,
                "amount": 0
            }
        ],
        "lootBoxes": [],
        "preDesignedLootBoxId": 0,
        "totalGrantedLootBoxes": 0,
        "lootBoxCounter": 0,
        "currentHeroId": "archer",
        "recentlyUpgraded": false
    },
    "dynamicDPSMultiplier": 0.95,
    "userLives": {
        "max": 6,
        "current": 6,
        "timer": {
            "timerEnd": 0,
            "timerStart": 0
        }
    },
    "rewardedVdoTimer": {
        "timerEnd": 0,
        "timerStart": 0
    }
})";
} // namespace

using SaveFormatTest = BackendFixture;

TEST_F(SaveFormatTest, NewPlayerIsStoredInTheExactLayout) {
    Init();
    EXPECT_EQ(store.GetString("PLAYER_SAVE"), NewPlayerText);
    EXPECT_FALSE(store.HasKey("PLAYER_SAVE_BACKUP"));
    EXPECT_FALSE(LogStartsWith("E:"));
}

// The values set here differ from the new player's text, so a field lost on the way shows up when
// the record is written a second time. The item list holds two entries instead of four, and Read
// has to hand it back like that without an issue.
TEST_F(SaveFormatTest, RecordRoundTripsWithFloatsAsWritten) {
    User u;
    u.lastUnlockedLevel = 12;
    u.wallet = Wallet(1234, 56);
    u.inventory.heroes = {"archer", "knight"};
    u.inventory.items = {{InventoryItemType::WeaponPrimary, 3, 1}, {InventoryItemType::PowerUpFreeze, 0, 9}};
    LootBox box;
    box.uid = "0f8fad5b-d9cb-469f-a165-70867728950e";
    box.data = Box(2, 0.1f, 10, 2, "knight", InventoryItemType::PowerUpDynamite, 3);
    box.currentTimer = {ticks::Max, ticks::FromDate(2024, 6, 1)};
    u.inventory.lootBoxes = {box};
    u.inventory.preDesignedLootBoxId = 2;
    u.inventory.currentHeroId = "knight";
    u.inventory.recentlyUpgraded = true;
    u.dynamicDPSMultiplier = 1.1f;
    u.userLives.current = 2;
    u.userLives.timer = {638'500'000'000'000'000, 638'499'999'000'000'000};
    u.rewardedVdoTimer = {5, 4};

    const std::string text = SaveFormat::Write(u);
    // Widened to double, 1.1f is about 1.10000002384, but the text has to carry the short decimal
    // that still reads back as the same float. The comma in the pattern ends the number, so
    // 1.10000002 would not match.
    EXPECT_NE(text.find("\"dynamicDPSMultiplier\": 1.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"unlockTime\": 0.1,"), std::string::npos) << text;
    // 3155378975999999999 is far above 2 to the power 53, from where on a double can no longer
    // hold every integer, so the last digits survive only if ticks do not pass through a double.
    EXPECT_NE(text.find("\"timerEnd\": 3155378975999999999"), std::string::npos);
    SaveReadResult back = SaveFormat::Read(text);
    ASSERT_TRUE(back.user);
    EXPECT_TRUE(back.issues.Empty()) << back.issues.Summary();
    EXPECT_EQ(SaveFormat::Write(*back.user), text);
    EXPECT_EQ(back.user->dynamicDPSMultiplier, 1.1f);
    EXPECT_EQ(back.user->inventory.lootBoxes[0], box);
}

// Found by the fuzzer: the largest float is written as a decimal just above it and must read back clean.
TEST_F(SaveFormatTest, ExtremeFloatsRoundTripWithoutRepairs) {
    // As a short decimal the largest float is 3.4028235e38, a little more than its true value of
    // about 3.40282346639e38, so a plain comparison with the limit would reject it. Read applies
    // no narrower range to the multiplier; the limit of 1.2 shows in the start-up case
    // MultiplierBeyondFloat.
    for (float v : {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::denorm_min(), 0.1f, 1e-30f}) {
        User u;
        u.dynamicDPSMultiplier = v;
        SaveReadResult back = SaveFormat::Read(SaveFormat::Write(u));
        ASSERT_TRUE(back.user);
        EXPECT_TRUE(back.issues.Empty()) << v << ": " << back.issues.Summary();
        EXPECT_EQ(back.user->dynamicDPSMultiplier, v);
    }
}

TEST_F(SaveFormatTest, WhitespaceCarriesNoMeaning) {
    auto compact = engine::json::Dump(engine::json::Parse(NewPlayerText).value(), false);
    SaveReadResult r = SaveFormat::Read(compact);
    ASSERT_TRUE(r.user);
    EXPECT_TRUE(r.issues.Empty());
    EXPECT_EQ(SaveFormat::Write(*r.user), NewPlayerText);
}

// Every hostile text: start-up answers once, keeps the text it could not take as stored under the backup
// key, and leaves a record that reads back clean.
struct HostileCase {
    const char* name;
    std::string text;
    bool keepsProgress; // false: a new player is started (true: what could be read is taken)
    // May be empty, as {} in the table; the test asks before it calls, because calling an empty
    // std::function throws.
    std::function<void(const User&)> check;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileSaveTest : public BackendFixture, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileSaveTest, StartUpNeverCrashesHangsOrLosesTheText) {
    const HostileCase& c = GetParam();
    store.SetString("PLAYER_SAVE", c.text);
    // The callback writes into locals, and the count is checked right after the call with no frame
    // run in between, so the answer has to come before InitializeRequest returns.
    int answers = 0;
    std::shared_ptr<User> user;
    provider->InitializeRequest([&](const InitializeResponse& r) {
        ++answers;
        EXPECT_TRUE(r.success);
        user = r.user;
    });
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(user);
    EXPECT_EQ(store.GetString("PLAYER_SAVE_BACKUP"), c.text) << "the stored text is kept";
    EXPECT_TRUE(LogStartsWith("E: Stored player record under PLAYER_SAVE"));
    // A repaired record counts as a returning player even where its text says isNew is true, as in
    // LivesAboveMax; just the texts that could not be taken at all leave a new player.
    EXPECT_EQ(user->isNew, !c.keepsProgress);
    if (c.check) c.check(*user);

    // What is stored now reads clean, and a second start repairs nothing more.
    SaveReadResult again = SaveFormat::Read(store.GetString("PLAYER_SAVE"));
    ASSERT_TRUE(again.user);
    EXPECT_TRUE(again.issues.Empty()) << again.issues.Summary();
    // The first start has logged the very line that must be absent after the second, so the
    // captured log is emptied in between.
    engine::Log::ClearCaptured();
    Init();
    EXPECT_FALSE(LogStartsWith("E: Stored player record"));
    EXPECT_FALSE(store.HasKey("PLAYER_SAVE_BACKUP_2"));
}

// Changes the first match and returns the text as it is when there is none. The first match
// decides which field is hit: "level": 0 belongs to the first item and "timerEnd": 0 to userLives,
// not to rewardedVdoTimer.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Deep(2) gives [[]]. With 100000 levels the brackets still balance, so the depth alone is the
// trouble: a parser that calls itself per level could run out of stack.
std::string Deep(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// [], 42 and null are JSON but no object, and a lone { holds no field, so these start a new
// player. {} is taken and filled with defaults, and Truncated, cut after 300 characters inside the
// key "level" of the first item, keeps what could be read before the cut.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileSaveTest,
    ::testing::Values(
        HostileCase{"NotJson", "not json at all", false, {}},
        HostileCase{"Truncated", std::string(NewPlayerText).substr(0, 300), true, {}},
        HostileCase{"OpenBrace", "{", false, {}}, HostileCase{"Whitespace", "   \n", false, {}},
        HostileCase{"Array", "[]", false, {}}, HostileCase{"Number", "42", false, {}},
        HostileCase{"Null", "null", false, {}}, HostileCase{"DeepNesting", Deep(100000), false, {}},
        HostileCase{"EmptyObject", "{}", true,
                    [](const User& u) {
                        EXPECT_EQ(u.inventory.items.size(), 4u);
                        EXPECT_EQ(u.inventory.heroes, (std::vector<std::string>{"archer", "ranger"}));
                        EXPECT_EQ(u.inventory.currentHeroId, "archer");
                        EXPECT_EQ(u.userLives.max, 6);
                    }},
        HostileCase{
            "WrongTypes",
            Replace(Replace(NewPlayerText, "\"lastUnlockedLevel\": 0", "\"lastUnlockedLevel\": \"five\""),
                    "\"isNew\": true", "\"isNew\": 1"),
            true, [](const User& u) { EXPECT_EQ(u.lastUnlockedLevel, 0); }},
        HostileCase{"NegativeValues",
                    Replace(Replace(Replace(NewPlayerText, "\"softCurrency\": 0", "\"softCurrency\": -100"),
                                    "\"level\": 0", "\"level\": -3"),
                            "\"preDesignedLootBoxId\": 0", "\"preDesignedLootBoxId\": -1"),
                    true,
                    [](const User& u) {
                        EXPECT_EQ(u.wallet.softCurrency, 0);
                        EXPECT_EQ(u.inventory.items[0].level, 0);
                        EXPECT_EQ(u.inventory.preDesignedLootBoxId, 0);
                    }},
        HostileCase{"LivesAboveMax", Replace(NewPlayerText, "\"current\": 6", "\"current\": 99"), true,
                    [](const User& u) { EXPECT_EQ(u.userLives.current, 6); }},
        HostileCase{"ZeroMaxLives", Replace(NewPlayerText, "\"max\": 6", "\"max\": 0"), true,
                    [](const User& u) { EXPECT_EQ(u.userLives.max, 6); }},
        HostileCase{"HugeNumbers",
                    Replace(Replace(NewPlayerText, "\"hardCurrency\": 0", "\"hardCurrency\": 1e30"),
                            "\"lastUnlockedLevel\": 0", "\"lastUnlockedLevel\": 99999999999999"),
                    true,
                    [](const User& u) {
                        // Both numbers stop at the top of a signed 32-bit integer instead of
                        // wrapping; 99999999999999 cut to its low 32 bits would have become
                        // 276447231.
                        EXPECT_EQ(u.wallet.hardCurrency, 2147483647);
                        EXPECT_EQ(u.lastUnlockedLevel, 2147483647);
                    }},
        HostileCase{"TimesOutOfRange",
                    Replace(Replace(NewPlayerText, "\"timerEnd\": 0", "\"timerEnd\": 18446744073709551615"),
                            "\"timerStart\": 0", "\"timerStart\": -5"),
                    true,
                    [](const User& u) {
                        // 18446744073709551615 is 2 to the power 64 minus 1 and would be -1 if
                        // forced into a signed 64-bit integer. It has to end at the upper limit,
                        // and -5 at zero.
                        EXPECT_EQ(u.userLives.timer.timerEnd, ticks::Max);
                        EXPECT_EQ(u.userLives.timer.timerStart, 0);
                    }},
        HostileCase{"NumberBeyondDouble", Replace(NewPlayerText, "0.95", "1e400"), true, {}},
        HostileCase{
            "MultiplierBeyondFloat", Replace(NewPlayerText, "0.95", "3e143"), true,
            [](const User& u) { EXPECT_FLOAT_EQ(u.dynamicDPSMultiplier, 1.2f) << "top of the range"; }},
        HostileCase{"MultiplierAsText", Replace(NewPlayerText, "0.95", "\"high\""), true,
                    [](const User& u) { EXPECT_FLOAT_EQ(u.dynamicDPSMultiplier, 0.95f); }},
        HostileCase{"ItemsNotAList",
                    Replace(NewPlayerText, "\"lootBoxes\": []", "\"lootBoxes\": {\"a\": 1}"),
                    true,
                    {}},
        HostileCase{"BrokenListEntries",
                    Replace(NewPlayerText, "\"lootBoxes\": []",
                            "\"lootBoxes\": [7, {\"uid\": 3, \"data\": [], \"unlocked\": \"yes\"}]"),
                    true,
                    [](const User& u) {
                        // The bare 7 is dropped, while the object stays as a box although its
                        // fields have the wrong types. The size is asserted first because the next
                        // lines index the list.
                        ASSERT_EQ(u.inventory.lootBoxes.size(), 1u);
                        EXPECT_FALSE(u.inventory.lootBoxes[0].unlocked);
                        EXPECT_TRUE(Uuid::IsValid(u.inventory.lootBoxes[0].uid))
                            << "a box without uid gets one";
                    }},
        HostileCase{"DuplicateItem", Replace(NewPlayerText, "\"type\": 1,", "\"type\": 0,"), true,
                    [](const User& u) {
                        // The list now reads 0, 0, 2, 3. The count stays at four because the
                        // second entry of type 0 goes and the lost type 1 is added.
                        EXPECT_EQ(u.inventory.items.size(), 4u) << "the lost weapon is given back";
                        EXPECT_TRUE(u.inventory.GetItem(InventoryItemType::WeaponSecondary));
                    }},
        HostileCase{"UnknownHeroSelected",
                    Replace(NewPlayerText, "\"currentHeroId\": \"archer\"", "\"currentHeroId\": \"ghost\""),
                    true, [](const User& u) { EXPECT_EQ(u.inventory.currentHeroId, "archer"); }},
        HostileCase{"UnknownKey",
                    Replace(NewPlayerText, "\"isNew\": true,", "\"isNew\": true, \"cheat\": 1,"),
                    true,
                    {}}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(SaveFormatTest, EmptyTextIsANewPlayerWithoutBackup) {
    store.SetString("PLAYER_SAVE", "");
    auto user = Init();
    ASSERT_TRUE(user);
    EXPECT_TRUE(user->isNew);
    EXPECT_FALSE(store.HasKey("PLAYER_SAVE_BACKUP"));
}

// The first key is taken when "second" arrives, so that text moves on to _2. When "first" comes
// back it matches a text already kept and needs no third key. The record has to be set anew before
// each Init, as each start replaces it with one that reads clean.
TEST_F(SaveFormatTest, DifferentUnreadableTextsGetTheirOwnBackups) {
    store.SetString("PLAYER_SAVE", "first");
    Init();
    store.SetString("PLAYER_SAVE", "second");
    Init();
    store.SetString("PLAYER_SAVE", "first");
    Init();
    EXPECT_EQ(store.GetString("PLAYER_SAVE_BACKUP"), "first");
    EXPECT_EQ(store.GetString("PLAYER_SAVE_BACKUP_2"), "second");
    EXPECT_FALSE(store.HasKey("PLAYER_SAVE_BACKUP_3")) << "the same text is kept once";
}
