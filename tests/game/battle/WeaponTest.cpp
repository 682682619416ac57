// Bows: statistics from the configuration, level capping, the one-arrow clip and its reload, critical
// and triple draws, and the aim angle.
#include "HeroFixture.h"

#include "engine/time/Time.h"
#include "game/battle/BaseWeaponStats.h"

using namespace hero_test;

// Worked values for a bow whose damage runs from 10 to 30 and reload time from 1.5 to 0.5 over ten
// levels. The last two arguments, 7 and 3, must come out unchanged as the critical and triple
// chances, whatever the level.
TEST(BaseWeaponStatsTest, WorkedStatsAndLevelZero) {
    const UpgradableItem item = Bow(InventoryItemType::WeaponPrimary, {10, 30}, {1.5f, 0.5f}, 10);
    struct Case {
        int lvl, extra;
        float damage, reload, push;
    };
    // Level 5 of 10 is halfway: damage 10 + 20 * 0.5 = 20, raised by the extra 20 percent to 24,
    // reload 1.5 - 0.5 = 1.0 and push 2. Level 0 gives the lower ends, and 50 percent extra on 10
    // makes 15. Level 10 reaches the upper ends exactly. The extra percentage leaves reload and
    // push alone.
    for (const Case& c : {Case{5, 20, 24.0f, 1.0f, 2.0f}, Case{0, 0, 10.0f, 1.5f, 1.0f},
                          Case{0, 50, 15.0f, 1.5f, 1.0f}, Case{10, 0, 30.0f, 0.5f, 3.0f}}) {
        const BaseWeaponStats s = BaseWeaponStats::GenerateBaseStats(item, c.lvl, 10, c.extra, 7, 3);
        EXPECT_FLOAT_EQ(s.damage, c.damage) << "level " << c.lvl;
        EXPECT_FLOAT_EQ(s.reloadTime, c.reload) << "level " << c.lvl;
        EXPECT_FLOAT_EQ(s.pushForce, c.push) << "level " << c.lvl;
        EXPECT_EQ(s.numberOfBullets, 1);
        EXPECT_EQ(s.criticalDamageChance, 7);
        EXPECT_EQ(s.tripleArrowChance, 3);
    }
}

// Adds nothing to the shared hero fixture. Tests that need another configuration or inventory
// change config and user before MakePlayer, because the bows are built from them there.
class WeaponTest : public HeroTest {};

TEST_F(WeaponTest, BothBowsAreBuiltFromTheInventoryAndThePrimaryIsActive) {
    PlayerController* player = MakePlayer();
    ASSERT_EQ(player->playerWeapons.size(), 2u);
    BaseWeapon* primary = player->playerWeapons[0].get();
    BaseWeapon* secondary = player->playerWeapons[1].get();
    EXPECT_EQ(player->CurrentWeapon(), primary);
    EXPECT_TRUE(primary->IsCurrentlyActive);
    EXPECT_FALSE(secondary->IsCurrentlyActive);
    EXPECT_EQ(primary->ItemType(), InventoryItemType::WeaponPrimary);
    EXPECT_FLOAT_EQ(primary->BaseWeaponStats.damage, 20.0f);
    EXPECT_FLOAT_EQ(secondary->BaseWeaponStats.damage, 20.0f);
    EXPECT_EQ(primary->transform()->parent(), player->weaponSlot->transform());
    // Each bow has its arrow nocked, hidden with the inactive bow.
    auto* bow = static_cast<WeaponBow*>(secondary);
    ASSERT_NE(bow->currentArrow(), nullptr);
    EXPECT_FALSE(bow->currentArrow()->gameObject()->activeInHierarchy());
}

TEST_F(WeaponTest, StoredLevelAboveTheTableIsLoweredToIt) {
    // The stored level 9 lies above a table of six levels. Building the player must lower both the
    // weapon's level and the inventory item itself to 6, so the saved value and the bow agree, and
    // the damage is then the upper end, 30.
    config->upgradableItems[0] = Bow(InventoryItemType::WeaponPrimary, {10, 30}, {1.5f, 0.5f}, 6);
    user->inventory.GetItem(InventoryItemType::WeaponPrimary)->level = 9;
    PlayerController* player = MakePlayer();
    EXPECT_EQ(player->playerWeapons[0]->WeaponLevel(), 6);
    EXPECT_EQ(user->inventory.GetItem(InventoryItemType::WeaponPrimary)->level, 6);
    EXPECT_FLOAT_EQ(player->playerWeapons[0]->BaseWeaponStats.damage, 30.0f);
}

TEST_F(WeaponTest, VisualLevelIsCappedAtTheLastEntry) {
    PlayerController* player = MakePlayer(); // primary level 5, three looks
    BaseWeapon* weapon = player->playerWeapons[0].get();
    // Level 5 would point past three looks, so the last one, index 2, is shown. Applying another
    // look must also switch the old one off, or two skins would overlap.
    EXPECT_FALSE(weapon->upgradeVisualLevels[0].skinObjects[0]->activeSelf());
    EXPECT_TRUE(weapon->upgradeVisualLevels[2].skinObjects[0]->activeSelf());
    weapon->ApplySkin(1);
    EXPECT_TRUE(weapon->upgradeVisualLevels[1].skinObjects[0]->activeSelf());
    EXPECT_FALSE(weapon->upgradeVisualLevels[2].skinObjects[0]->activeSelf());
    // With an empty list there is no last entry to cap to. ApplySkin has to return without
    // indexing the list and leave the null projectile prefab as it was set.
    weapon->upgradeVisualLevels.clear();
    weapon->SetProjectilePrefab(nullptr);
    weapon->ApplySkin(0);
    EXPECT_EQ(weapon->ProjectilePrefab(), nullptr);
}

TEST_F(WeaponTest, SwapTwiceReturnsToThePrimary) {
    PlayerController* player = MakePlayer();
    BaseWeapon* primary = player->CurrentWeapon();
    // With two bows the swap wraps round, so the second call must land on the first bow again and
    // move the active flag with it.
    player->SwapWeapon();
    EXPECT_EQ(player->CurrentWeapon(), player->playerWeapons[1].get());
    EXPECT_FALSE(primary->IsCurrentlyActive);
    player->SwapWeapon();
    EXPECT_EQ(player->CurrentWeapon(), primary);
    EXPECT_TRUE(primary->IsCurrentlyActive);
}

TEST_F(WeaponTest, AimAngleSignAtAndBelowTheSpawnHeight) {
    PlayerController* player = MakePlayer();
    auto* bow = static_cast<WeaponBow*>(player->CurrentWeapon());
    const Vector3 spawn = bow->spawnPoint->transform()->position();
    struct Case {
        Vector3 offset;
        float angle;
    };
    // Offsets are measured from the arrow's spawn point, in degrees: (5, -1) gives atan2(-1, 5) =
    // -11.31, straight behind gives 180 and straight down -90. A target exactly on the spawn point
    // has no direction and must give 0.
    for (const Case& c : {Case{{5, 0, 0}, 0.0f}, Case{{5, -1, 0}, -11.30993f}, Case{{5, 5, 0}, 45.0f},
                          Case{{-5, 0, 0}, 180.0f}, Case{{0, -3, 0}, -90.0f}, Case{{0, 0, 0}, 0.0f}}) {
        const float a = bow->AimAngle(spawn + c.offset);
        EXPECT_NEAR(a, c.angle, 1e-3f) << c.offset.x << "," << c.offset.y;
    }
    // A target level with the spawn point must not come out as a slightly negative angle, so the
    // sign is checked here without a tolerance.
    EXPECT_GE(bow->AimAngle(spawn + Vector3(3, 0, 0)), 0.0f);
    // The aim point lies 10 units from the spawn point along the angle: 10 * cos(-30) = 8.660254
    // and 10 * sin(-30) = -5.
    const Vector3 p = bow->AimPoint(-30.0f);
    EXPECT_NEAR(p.x - spawn.x, 8.660254f, 1e-4f);
    EXPECT_NEAR(p.y - spawn.y, -5.0f, 1e-4f);
}

TEST_F(WeaponTest, TripleShotUsesOneArrowAndReleasesThreeAtFiveDegreesApart) {
    PlayerController* player = MakePlayer();
    auto* bow = static_cast<WeaponBow*>(player->CurrentWeapon());
    bow->BaseWeaponStats.tripleArrowChance = 100;
    int shots = 0, clips = 0;
    auto s1 = BaseWeapon::onShoot.Subscribe([&](BaseWeapon*) { ++shots; });
    auto s2 = BaseWeapon::onClipUpdated.Subscribe([&](BaseWeapon*) { ++clips; });
    const Vector3 spawn = bow->spawnPoint->transform()->position();
    const Vector3 target = spawn + Vector3(10, 2, 0);
    // The expected middle angle is worked out before the shot, from the same spawn point and
    // target that ShootAt will use.
    const float a = bow->AimAngle(target);
    player->ShootAt(target);
    // Three arrows leave, yet listeners hear one shot and one clip change, and the clip goes from
    // 1 to 0 instead of below zero.
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(clips, 1);
    EXPECT_EQ(bow->BaseWeaponStats.numberOfBullets, 0);
    std::vector<BaseProjectile*> arrows = FlyingArrows();
    ASSERT_EQ(arrows.size(), 3u);
    std::vector<float> angles;
    for (BaseProjectile* p : arrows) {
        angles.push_back(math::AngleZ(p->transform()->rotation()));
        // No frame has run since the shot, so the three arrows must still sit on the spawn point
        // and differ in rotation alone.
        EXPECT_NEAR(glm::length(p->transform()->position() - spawn), 0.0f, 1e-4f);
    }
    // Sorting makes the check independent of the order in which the arrows are found: the lowest
    // is a - 5, then a, then a + 5.
    std::sort(angles.begin(), angles.end());
    EXPECT_NEAR(angles[0], a - 5.0f, 1e-3f);
    EXPECT_NEAR(angles[1], a, 1e-3f);
    EXPECT_NEAR(angles[2], a + 5.0f, 1e-3f);
    EXPECT_EQ(bow->currentArrow(), nullptr);
}

TEST_F(WeaponTest, ZeroChancesNeverDrawTripleOrCritical) {
    PlayerController* player = MakePlayer();
    auto* bow = static_cast<WeaponBow*>(player->CurrentWeapon());
    bow->BaseWeaponStats.tripleArrowChance = 0;
    bow->BaseWeaponStats.criticalDamageChance = 0;
    for (int i = 0; i < 200; ++i)
        EXPECT_FALSE(bow->IsCritical());
    for (int i = 0; i < 20; ++i) {
        // The clip holds one arrow and no frames run in this loop, so it is refilled by hand;
        // otherwise the shots after the first would find it empty.
        bow->BaseWeaponStats.numberOfBullets = 1;
        player->ShootAt(Vector3(20, 3, 0));
    }
    int critical = 0;
    const auto arrows = FindObjectsOfType<BaseProjectile>();
    for (BaseProjectile* p : arrows)
        critical += p->isCritical() ? 1 : 0;
    // The count rules out triple draws as well: a single triple among the twenty shots would leave
    // 22 arrows.
    EXPECT_EQ(arrows.size(), 20u);
    EXPECT_EQ(critical, 0);
    // With 100 the critical draw misses only on 100 (one of 101).
    bow->BaseWeaponStats.criticalDamageChance = 100;
    int hits = 0;
    // At 100 hits in 101 draws, 1010 draws average 1000 hits. The lower bound leaves room for
    // chance, and the upper one demands at least one miss.
    for (int i = 0; i < 1010; ++i)
        hits += bow->IsCritical() ? 1 : 0;
    EXPECT_GT(hits, 960);
    EXPECT_LT(hits, 1010);
}

TEST_F(WeaponTest, ReloadStartsAfterOneHundredthAndEndsAtTheReloadTime) {
    PlayerController* player = MakePlayer();
    BaseWeapon* bow = player->CurrentWeapon();
    bow->BaseWeaponStats.reloadTime = 2.0f;
    std::vector<std::pair<double, float>> started;
    std::vector<std::pair<double, int>> clips;
    auto s1 = BaseWeapon::onReloadStarted.Subscribe(
        [&](BaseWeapon*, float t) { started.emplace_back(Time::timeAsDouble(), t); });
    auto s2 = BaseWeapon::onClipUpdated.Subscribe(
        [&](BaseWeapon* w) { clips.emplace_back(Time::timeAsDouble(), w->BaseWeaponStats.numberOfBullets); });
    const double t0 = Time::timeAsDouble();
    player->ShootAt(Vector3(20, 3, 0));
    // The first frame covers the hundredth of a second after the shot, and the extra millisecond
    // carries the clock past it if rounding leaves the first frame just short.
    engine.RunFrames(1, 0.01f);
    engine.RunFrames(1, 0.001f);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_NEAR(started[0].first - t0, 0.01, 0.0015);
    EXPECT_FLOAT_EQ(started[0].second, 2.0f);

    // A pause holds the reload.
    Time::SetTimeScale(0.0f);
    engine.RunSeconds(5.0f, 0.05f);
    EXPECT_EQ(bow->BaseWeaponStats.numberOfBullets, 0);
    Time::SetTimeScale(1.0f);
    // The loops watch game time instead of counting frames, so the paused five seconds do not
    // count. At 1.99 s the clip must still be empty, and by 2.006 s it must be full.
    while (Time::timeAsDouble() - t0 < 1.99)
        engine.Tick(0.005f);
    EXPECT_EQ(bow->BaseWeaponStats.numberOfBullets, 0);
    while (Time::timeAsDouble() - t0 < 2.006)
        engine.Tick(0.005f);
    EXPECT_EQ(bow->BaseWeaponStats.numberOfBullets, 1);
    // One clip event comes from the shot, with 0 arrows, and one from the refill. The refill is
    // due 2.0 s after the shot itself, so the hundredth before the reload event is part of the
    // reload time. The tolerance covers one 5 ms frame.
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].second, 0);
    EXPECT_NEAR(clips[1].first - t0, 2.0, 0.006);
    EXPECT_NE(static_cast<WeaponBow*>(bow)->currentArrow(), nullptr);
}

TEST_F(WeaponTest, EmptyFireBowComplainsAndEmptyPrimaryStaysQuiet) {
    PlayerController* player = MakePlayer();
    player->CurrentWeapon()->BaseWeaponStats.numberOfBullets = 0;
    player->ShootAt(Vector3(20, 3, 0));
    EXPECT_EQ(Played(SfxType::Error), 0);
    EXPECT_TRUE(FlyingArrows().empty());
    player->SwapWeapon();
    player->CurrentWeapon()->BaseWeaponStats.numberOfBullets = 0;
    // Clearing earlier pulses makes the single one counted below belong to this empty shot.
    vibration->pulses.clear();
    player->ShootAt(Vector3(20, 3, 0));
    EXPECT_EQ(Played(SfxType::Error), 1);
    EXPECT_EQ(vibration->pulses.size(), 1u);
    EXPECT_TRUE(FlyingArrows().empty());
}

TEST_F(WeaponTest, InactiveBowDoesNotShootButFinishesItsReload) {
    PlayerController* player = MakePlayer();
    BaseWeapon* primary = player->CurrentWeapon();
    player->ShootAt(Vector3(20, 3, 0));
    player->SwapWeapon();
    // Shoot is called on the bow itself, because ShootAt would go to the secondary bow, which is
    // now current. The one arrow in flight is still the one from before the swap.
    primary->Shoot(Vector3(20, 3, 0));
    EXPECT_EQ(FlyingArrows().size(), 1u);
    engine.RunSeconds(1.1f);
    EXPECT_EQ(primary->BaseWeaponStats.numberOfBullets, 1);
}
