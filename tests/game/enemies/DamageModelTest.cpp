// The damage model of a unit: armour, criticals, labels, coins, death, push, freeze and stun.
#include "UnitFixture.h"

namespace enemies_test {

// Drives units through hits, pushes, freezes, stuns, zone changes and death, then reads the
// outcome from the unit, its armour plate, its hit point bar and the battle's counters. Each test
// builds its units with Make and then advances simulated time with Frames, Seconds or RunUntil,
// usually checking just before and just after a timer should end. Tests that read KillCount start
// a battle first, and those that expect the Attack state also build the castle zone. Walk speed 0
// holds a unit in place where movement would only disturb the result.
class DamageModelTest : public UnitTest {};

TEST_F(DamageModelTest, ArmourIsExtraHitPointsThatBreakOffAtExactlyInitialHp) {
    UnitParts p =
        Make<UnitGoblinWalk>(Kind::Walker, Vector3(20, 0, 0), {.hp = 20, .armor = 10, .walkSpeed = 0});
    Frames(1);
    // Armour is added to the same pool as the body's hit points: 20 + 10 = 30.
    EXPECT_EQ(p.unit->InitialTotalHp(), 30);
    EXPECT_EQ(p.unit->CurrentHp(), 30);
    EXPECT_TRUE(p.unit->hasCurrentlyArmor());
    ASSERT_EQ(p.armor.size(), 1u);
    EXPECT_TRUE(p.armor[0]->activeSelf());

    // 30 - 9 leaves 21, one point above the body's own 20, so the plate still holds. The next
    // single point reaches exactly 20 and breaks it; the boundary itself counts as broken.
    p.unit->PerformDamage(9, 0, Vector3(20, 1, 0), false, 0);
    EXPECT_EQ(p.unit->CurrentHp(), 21);
    EXPECT_TRUE(p.unit->hasCurrentlyArmor());
    p.unit->PerformDamage(1, 0, Vector3(20, 1, 0), false, 0);
    EXPECT_EQ(p.unit->CurrentHp(), 20);
    EXPECT_FALSE(p.unit->hasCurrentlyArmor());
    // The plate flies off on its own.
    Transform* plate = p.armor[0]->transform();
    // Without a parent the plate no longer moves with the unit, so it needs its own enabled
    // collider, a non-kinematic body and a scheduled removal.
    EXPECT_EQ(plate->parent(), nullptr);
    EXPECT_TRUE(p.armor[0]->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(p.armor[0]->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_GT(p.armor[0]->GetComponent<Rigidbody>()->velocity().y, 4.0f);
    EXPECT_TRUE(p.armor[0]->GetComponent<DestroyDelayed>()->scheduled());

    // Freezing now recolours the body only.
    p.unit->Freeze(2.0f);
    UnitGoblinWalk* unit = static_cast<UnitGoblinWalk*>(p.unit);
    EXPECT_EQ(unit->freezeRenderers[0]->material, unit->materialFrozen);
    EXPECT_EQ(unit->freezeArmorRenderers[0]->material, Material::Normal());
}

TEST_F(DamageModelTest, FreezeRecoloursArmourOnlyWhileWorn) {
    UnitParts p =
        Make<UnitSkeletonWalk>(Kind::Walker, Vector3(20, 0, 0), {.hp = 20, .armor = 10, .walkSpeed = 0});
    Frames(1);
    auto* unit = static_cast<UnitSkeletonWalk*>(p.unit);
    unit->Freeze(1.0f);
    EXPECT_EQ(unit->freezeArmorRenderers[0]->material, unit->materialFrozen);
    // 1.1 s is just past the 1 s freeze. Armour still worn has to get its unfrozen material back
    // together with the body.
    Seconds(1.1f);
    EXPECT_EQ(unit->freezeArmorRenderers[0]->material, unit->materialUnfrozen);
    EXPECT_EQ(unit->freezeRenderers[0]->material, unit->materialUnfrozen);
}

TEST_F(DamageModelTest, CriticalDoublesAndTheLabelIsCappedAtHitPointsLeft) {
    struct Case {
        int damage, hp;
        const char* label;
    };
    // The label shows the smaller of damage and hit points left: 12 against 4 reads 4, while 3
    // against 10 reads 3.
    for (const Case c : {Case{12, 4, "4"}, Case{4, 4, "4"}, Case{3, 10, "3"}, Case{0, 5, "0"}})
        EXPECT_EQ(BaseUnit::DamageLabel(c.damage, c.hp), c.label);

    StartBattle();
    UnitParts p = Make<UnitGoblinWalk>(Kind::Walker, Vector3(20, 0, 0), {.hp = 20, .walkSpeed = 0});
    Frames(1);
    // The critical flag doubles the damage: 3 becomes 6, and 20 - 6 = 14.
    p.unit->PerformDamage(3, 0, Vector3(20, 1, 0), true, 0);
    EXPECT_EQ(p.unit->CurrentHp(), 14);
    p.unit->SetCurrentHp(4);
    // Doubled to 12 against 4 hit points, the hit stops at 0 instead of going to -8.
    p.unit->PerformDamage(6, 0, Vector3(20, 1, 0), true, 0);
    EXPECT_EQ(p.unit->CurrentHp(), 0);
    EXPECT_TRUE(p.unit->isDestroyed());
    EXPECT_EQ(KillCount(), 1);
}

TEST_F(DamageModelTest, CoinDropTruncatesTheDraw) {
    struct Case {
        Vector2 range;
        int low, high;
    };
    // The draw is cut down to a whole number, so 0.2 to 0.9 gives 0, and 2 to 5 gives 2, 3 or 4
    // except when the draw is exactly 5.
    for (const Case c : {Case{{0.2f, 0.9f}, 0, 0}, Case{{1, 1}, 1, 1}, Case{{2, 5}, 2, 5}}) {
        UnitParts p =
            Make<UnitGoblinWalk>(Kind::Walker, Vector3(20, 0, 0), {.coins = c.range, .walkSpeed = 0});
        std::vector<int> seen(6, 0);
        for (int i = 0; i < 2000; ++i) {
            const int coins = p.unit->CoinDrop();
            // These bounds use ASSERT because coins indexes seen next, which has slots 0 to 5
            // only.
            ASSERT_GE(coins, c.low);
            ASSERT_LE(coins, c.high);
            ++seen[static_cast<std::size_t>(coins)];
        }
        if (c.high == 5) {
            EXPECT_GT(seen[2], 0);
            EXPECT_GT(seen[3], 0);
            EXPECT_GT(seen[4], 0);
            EXPECT_LT(seen[5], 5); // only an exact draw of the upper end
        }
        Destroy(p.root);
        Frames(1);
    }
}

TEST_F(DamageModelTest, LessThanOneCoinPaysNothing) {
    LevelController* lc = StartBattle();
    UnitParts p =
        Make<UnitGoblinWalk>(Kind::Walker, Vector3(20, 0, 0), {.coins = {0.2f, 0.9f}, .walkSpeed = 0});
    Frames(1);
    // The draw below 1 truncates to 0, so neither coins nor the coin sound may follow, yet the
    // kill still counts.
    p.unit->PerformDamage(100, 0, Vector3(20, 1, 0), false, 0);
    EXPECT_EQ(lc->SessionCoins, 0);
    EXPECT_EQ(Played(SfxType::InGameCoinDrop), 0);
    EXPECT_EQ(KillCount(), 1);
}

TEST_F(DamageModelTest, DeathHappensOnceUnderTwoHitsInOneFrame) {
    LevelController* lc = StartBattle();
    UnitParts p =
        Make<UnitSkeletonWalk>(Kind::Walker, Vector3(20, 0, 0), {.hp = 5, .coins = {3, 3}, .walkSpeed = 0});
    Frames(1);
    // The Ref turns false once the object is gone, which a raw pointer could not show.
    Ref<GameObject> root = p.root;
    // The first hit already kills the unit of 5 hit points. The head hit and the fall come before
    // the next frame, while the object still exists, and must not add a second kill, payout or
    // sound.
    p.body->PerformDamage(10, 0, Vector3(20, 1, 0), false, false);
    p.head->PerformDamage(10, 0, Vector3(20, 1, 0), false, false);
    p.unit->OnUnitFallOnMe();
    EXPECT_EQ(KillCount(), 1);
    EXPECT_EQ(lc->killedUnits(), 1);
    EXPECT_EQ(lc->SessionCoins, 3);
    EXPECT_EQ(Played(SfxType::InGameCoinDrop), 1);
    EXPECT_EQ(p.unit->CurrentHp(), 0);
    Frames(1);
    EXPECT_FALSE(root);
}

TEST_F(DamageModelTest, PushAndPulseOnlyWhenTheUnitSurvives) {
    UnitParts p = Make<UnitGoblinWalk>(Kind::Walker, Vector3(20, 0, 0), {.hp = 20, .walkSpeed = 0});
    Frames(1);
    const std::size_t before = Pulses();
    // A push of 0 leaves the velocity alone, but the surviving unit still gives its pulse; with
    // the next hit that makes two.
    p.unit->PerformDamage(1, 0.0f, Vector3(20, 1, 0), false, 0);
    EXPECT_FLOAT_EQ(p.unit->Rigidbody()->velocity().x, 0.0f);
    p.unit->PerformDamage(1, 4.0f, Vector3(20, 1, 0), false, 0);
    EXPECT_NEAR(p.unit->Rigidbody()->velocity().x, 4.0f, 1e-4f);
    EXPECT_EQ(Pulses(), before + 2);
    // Two hits of 1 leave 18 of 20, and the bar's x scale is that fraction.
    EXPECT_FLOAT_EQ(p.hpBar->bar->localScale().x, 18.0f / 20.0f);

    UnitParts q = Make<UnitGoblinWalk>(Kind::Walker, Vector3(25, 0, 0), {.hp = 5, .walkSpeed = 0});
    Frames(1);
    const std::size_t beforeKill = Pulses();
    // The 50 damage kills the unit of 5, so the push of 9 must not reach its body.
    q.unit->PerformDamage(50, 9.0f, Vector3(25, 1, 0), false, 0);
    EXPECT_FLOAT_EQ(q.unit->Rigidbody()->velocity().x, 0.0f);
    // The death's own heavy pulse, never the hit's light one.
    ASSERT_EQ(Pulses(), beforeKill + 1);
    EXPECT_EQ(vibration->pulses.back(),
              Veltrano::CrossPlatformVibration::PulseLength(Veltrano::VibrationIntensity::Heavy));
}

TEST_F(DamageModelTest, SecondFreezeRestartsTheTimer) {
    UnitParts p = Make<UnitGoblinWalk>(Kind::Walker, Vector3(20, 0, 0), {.walkSpeed = 2});
    Frames(1);
    auto* unit = static_cast<UnitGoblinWalk*>(p.unit);
    unit->Freeze(3.0f);
    EXPECT_TRUE(unit->frozen());
    // A freeze holds the unit in two places, a kinematic body and an animator at speed 0; both
    // have to be restored when it ends.
    EXPECT_TRUE(unit->Rigidbody()->isKinematic());
    EXPECT_FLOAT_EQ(p.animator->speed(), 0.0f);
    const float x = p.root->transform()->position().x;
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(p.root->transform()->position().x, x); // no walking while frozen
    // The second freeze comes 1 s into the first and sets the end to 4 s from the start. At 3.9 s
    // the unit is still frozen, though the first freeze alone would have ended at 3 s, and at 4.1
    // s it is free.
    unit->Freeze(3.0f);
    Seconds(2.9f);
    EXPECT_TRUE(unit->frozen());
    Seconds(0.2f);
    EXPECT_FALSE(unit->frozen());
    EXPECT_FALSE(unit->Rigidbody()->isKinematic());
    EXPECT_FLOAT_EQ(p.animator->speed(), 1.0f);
    Seconds(0.5f);
    // Half a second at speed 2 covers about 1 unit towards smaller x, so the check leaves ample
    // margin.
    EXPECT_LT(p.root->transform()->position().x, x - 0.5f);
}

TEST_F(DamageModelTest, FrozenUnitIgnoresNewStunsButTakesDamage) {
    UnitParts p = Make<UnitGoblinWalk>(Kind::Walker, Vector3(20, 0, 0), {.hp = 20, .walkSpeed = 0});
    Frames(1);
    p.unit->Freeze(5.0f);
    // Both this fall and the later hit with a stun time of 3 take hit points but leave the frozen
    // unit in Walk.
    p.unit->OnUnitFallOnMe();
    EXPECT_EQ(p.unit->CurrentHp(), 15); // a quarter of 20
    EXPECT_EQ(p.unit->CurrentStateId(), "Walk");
    p.unit->PerformDamage(1, 0, Vector3(0), false, 3);
    EXPECT_EQ(p.unit->CurrentStateId(), "Walk");
    p.unit->PerformDamage(100, 0, Vector3(0), false, 0);
    EXPECT_TRUE(p.unit->isDestroyed());
}

TEST_F(DamageModelTest, StunReplacesItsTimeAndReturnsToTheRememberedState) {
    StartBattle();
    MakeCastleZone();
    UnitParts p = Make<UnitGoblinWalk>(Kind::Walker, Vector3(6, 0, 0), {.walkSpeed = 2});
    // The stun has to begin in Attack, so that returning there differs from simply falling back to
    // Walk.
    ASSERT_GE(RunUntil([&] { return p.unit->CurrentStateId() == "Attack"; }, 5.0f), 0.0f);

    p.unit->PerformDamage(1, 0, Vector3(0), false, 5);
    EXPECT_EQ(p.unit->CurrentStateId(), "Stun");
    EXPECT_TRUE(p.hpBar->stunFx->activeSelf());
    Seconds(3.0f);
    // After 3 of the 5 seconds, the new stun of 2 replaces what is left. Adding it would hold the
    // unit until 7 s, but it is back in Attack by 5.1 s.
    p.unit->PerformDamage(1, 0, Vector3(0), false, 2);
    Seconds(1.9f);
    EXPECT_EQ(p.unit->CurrentStateId(), "Stun");
    Seconds(0.2f);
    EXPECT_EQ(p.unit->CurrentStateId(), "Attack");
    EXPECT_FALSE(p.hpBar->stunFx->activeSelf());

    // Stunned while frozen and already stunned: the stun timer restarts.
    p.unit->PerformDamage(1, 0, Vector3(0), false, 2);
    p.unit->Freeze(10.0f);
    Seconds(1.0f);
    // A freeze blocks a fresh stun but not the renewal of a running one. One second in, the timer
    // is set to 3, so the stun ends at 4 s, well before the 10 s freeze does.
    p.unit->PerformDamage(1, 0, Vector3(0), false, 3);
    Seconds(2.9f);
    EXPECT_EQ(p.unit->CurrentStateId(), "Stun");
    Seconds(0.2f);
    EXPECT_EQ(p.unit->CurrentStateId(), "Attack"); // a stun ending during a freeze still switches
}

// Carried into the castle's reach while stunned (a blast, a push), a walker attacks when the stun is
// over instead of walking on through the castle; one stunned at the castle that is carried out
// walks back.
TEST_F(DamageModelTest, StunnedWalkerMovedIntoOrOutOfTheCastleZoneFollowsTheZone) {
    StartBattle();
    MakeCastleZone();
    UnitParts p = Make<UnitSkeletonWalk>(Kind::Walker, Vector3(12, 0, 0), {.walkSpeed = 2});
    Frames(1);
    p.unit->PerformDamage(1, 0, Vector3(0), false, 1);
    ASSERT_EQ(p.unit->CurrentStateId(), "Stun");
    // The unit was stunned out of Walk. Entering the zone must change the state it resumes to
    // Attack without cutting the stun short.
    p.root->transform()->SetPosition(Vector3(4.2f, 0, 0));
    Seconds(0.5f);
    EXPECT_EQ(p.unit->CurrentStateId(), "Stun") << "no attack while stunned";
    Seconds(0.7f);
    EXPECT_EQ(p.unit->CurrentStateId(), "Attack");
    const float x = p.root->transform()->position().x;
    Seconds(2.0f);
    EXPECT_NEAR(p.root->transform()->position().x, x, 0.05f) << "stays at the castle";

    p.unit->PerformDamage(1, 0, Vector3(0), false, 1);
    ASSERT_EQ(p.unit->CurrentStateId(), "Stun");
    // The reverse case: the remembered Attack has to give way to Walk, again only after the 1 s
    // stun, which is over by 0.3 + 0.9 = 1.2 s.
    p.root->transform()->SetPosition(Vector3(12, 0, 0));
    Seconds(0.3f);
    EXPECT_EQ(p.unit->CurrentStateId(), "Stun") << "leaving the zone keeps the stun";
    Seconds(0.9f);
    EXPECT_EQ(p.unit->CurrentStateId(), "Walk");
}

namespace {
// A walker that counts what its zones tell it.
class CountingWalker : public UnitSkeletonWalk {
  public:
    int enters = 0;
    int exits = 0;
    // Counts first, then passes the call on, because the base class still has to react to the zone
    // for the state checks to hold.
    void OnEnterZone(ZoneType zone) override {
        ++enters;
        UnitSkeletonWalk::OnEnterZone(zone);
    }
    void OnExitZone(ZoneType zone) override {
        ++exits;
        UnitSkeletonWalk::OnExitZone(zone);
    }
};
} // namespace

// A unit of several colliders enters a zone once and leaves it once, however many of them overlap it.
TEST_F(DamageModelTest, ZoneIsEnteredAndLeftOnceWhateverTheColliders) {
    StartBattle();
    MakeCastleZone();
    UnitParts p = Make<CountingWalker>(Kind::Walker, Vector3(12, 0, 0), {.walkSpeed = 2});
    // A further collider on the same unit also overlaps the zone; reporting per collider would
    // push the counters above 1.
    auto* second = p.root->AddComponent<BoxCollider>();
    second->SetSize(Vector2(0.4f, 0.4f));
    second->SetOffset(Vector2(0, 1.4f));
    auto* walker = static_cast<CountingWalker*>(p.unit);
    Frames(1);
    p.root->transform()->SetPosition(Vector3(4.2f, 0, 0));
    Frames(3);
    EXPECT_EQ(walker->enters, 1);
    EXPECT_EQ(p.unit->CurrentStateId(), "Attack");
    p.root->transform()->SetPosition(Vector3(12, 0, 0));
    Frames(3);
    EXPECT_EQ(walker->exits, 1);
    EXPECT_EQ(p.unit->CurrentStateId(), "Walk");
}

// A unit thrown out of the field dies instead of falling for ever with the battle waiting on it.
TEST_F(DamageModelTest, UnitFallenOutOfTheWorldIsKilled) {
    UnitParts p = Make<UnitSkeletonWalk>(Kind::Walker, Vector3(20, 0, 0), {.walkSpeed = 2});
    int deaths = 0;
    // No battle runs here, so the death is counted through the event. The counter is declared
    // before the subscription and therefore outlives it.
    auto sub = BaseUnit::onUnitDestroyed.Subscribe([&](Vector3) { ++deaths; });
    Frames(2);
    // Two ordinary frames leave the unit alive, so the death counted below comes from the move out
    // of the field.
    EXPECT_FALSE(p.unit->isDestroyed());
    p.root->transform()->SetPosition(Vector3(60, -31, 0));
    Frames(2); // the skeleton falls apart and its object goes
    EXPECT_EQ(deaths, 1);
}

TEST_F(DamageModelTest, WalkerStunnedWhileWalkingWalksOn) {
    UnitParts p = Make<UnitSkeletonWalk>(Kind::Walker, Vector3(20, 0, 0), {.walkSpeed = 2});
    Frames(1);
    p.unit->PerformDamage(1, 0, Vector3(0), false, 1);
    EXPECT_EQ(p.unit->CurrentStateId(), "Stun");
    const float x = p.root->transform()->position().x;
    Seconds(0.9f);
    // Unstunned, the unit would have covered about 1.8 units in 0.9 s at speed 2.
    EXPECT_NEAR(p.root->transform()->position().x, x, 0.05f);
    Seconds(0.2f);
    EXPECT_EQ(p.unit->CurrentStateId(), "Walk");
}

} // namespace enemies_test
