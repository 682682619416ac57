// Both lessons played through in the real game: the waves wait for them, the HUD follows their stages,
// the weapon switch and the dynamite drag move them on, and leaving a battle leaves nothing listening.
#include "LessonFixture.h"

#include "content/Layers.h"
#include "engine/physics/Physics.h"
#include "game/enemies/TargetPoint.h"

#include <algorithm>

using namespace lesson_test;

TEST_F(Lesson, FirstBattleTeachesBothBowsBeforeAnyWave) {
    StartNewPlayer();
    EXPECT_EQ(Stage(), TutorialStage::LearningBow);
    EXPECT_TRUE(Log::Contains("Tutorial level spawn waves manually", LogLevel::Error));
    ASSERT_EQ(Dummies().size(), 3u);
    for (TutorialTarget* d : Dummies()) {
        EXPECT_EQ(d->CurrentHp(), 30);
        EXPECT_EQ(d->InitialTotalHp(), 30);
    }
    auto* hud = Panel<PanelInGame>();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->currentUiTutorial(), nullptr);
    EXPECT_EQ(hud->currentUiTutorial()->stage, TutorialStage::LearningBow);
    EXPECT_FALSE(FindButton("WeaponSwitchButton")->IsInteractable())
        << "no switching before the bow is learnt";

    // Idle for a while: the first battle's waves wait for the lesson.
    engine.RunSeconds(8.0f);
    EXPECT_EQ(Battle()->currentWave(), 0);
    EXPECT_EQ(Battle()->spawnedUnits(), 0);

    ASSERT_TRUE(ShootDummiesUntilStageLeaves(TutorialStage::LearningBow, 40.0f));
    EXPECT_EQ(Stage(), TutorialStage::ChangeWeapon);
    engine.RunFrames(10);
    int heads = 0;
    for (Rigidbody* rb : FindObjectsOfType<Rigidbody>())
        if (rb->gameObject()->name() == "Head" && rb->gameObject()->layer() == content::layer::Debris &&
            !rb->isKinematic())
            ++heads;
    EXPECT_EQ(heads, 3) << "every dummy's head flew off, the last one's too";
    EXPECT_TRUE(Tutorial()->listensToWeaponSwitch());
    EXPECT_EQ(Tutorial()->currentStep(), nullptr);
    engine.RunFrames(2);
    EXPECT_TRUE(Dummies().empty()) << "the bow step went with its last dummy";
    EXPECT_EQ(Battle()->currentWave(), 0);

    // To the fire bow: a wooden dummy.
    ASSERT_TRUE(Tap("WeaponSwitchButton"));
    EXPECT_EQ(Stage(), TutorialStage::UseFire);
    EXPECT_EQ(Player()->CurrentWeapon()->ItemType(), InventoryItemType::WeaponSecondary);
    // Held by liveness, not by address: a fresh step may be built where the old one was freed.
    engine::Ref<TutorialStep> firstFire = Tutorial()->currentStep();
    ASSERT_TRUE(firstFire);
    ASSERT_EQ(Dummies().size(), 1u);
    EXPECT_FALSE(FindButton("WeaponSwitchButton")->IsInteractable()) << "the fire bow is to be tried first";
    Dummies().front()->PerformDamage(12, 0.0f, Dummies().front()->transform()->position(), false, 0);
    EXPECT_EQ(Dummies().front()->CurrentHp(), 18);

    // Back to the bow too early (the switch is locked, so the swap comes from elsewhere): the fire step
    // goes, and the next switch to the fire bow brings a fresh one.
    Player()->SwapWeapon();
    UiGameWeaponSwitch::onWeaponSwitched.Invoke();
    EXPECT_EQ(Stage(), TutorialStage::ChangeWeapon);
    EXPECT_EQ(Tutorial()->currentStep(), nullptr);
    engine.RunFrames(2);
    EXPECT_TRUE(Dummies().empty());
    ASSERT_TRUE(Tap("WeaponSwitchButton"));
    EXPECT_EQ(Stage(), TutorialStage::UseFire);
    ASSERT_NE(Tutorial()->currentStep(), nullptr);
    EXPECT_FALSE(firstFire) << "the first fire step is gone";
    ASSERT_EQ(Dummies().size(), 1u);
    EXPECT_EQ(Dummies().front()->CurrentHp(), 30) << "a fresh dummy";

    const int bangs = Played(SfxType::ExplosionDynamite);
    ASSERT_TRUE(ShootDummiesUntilStageLeaves(TutorialStage::UseFire, 30.0f));
    EXPECT_EQ(Stage(), TutorialStage::ChangeWeaponBack);
    EXPECT_EQ(Played(SfxType::ExplosionDynamite), bangs + 1) << "the wooden dummy goes up with a bang";
    EXPECT_EQ(Battle()->currentWave(), 0);

    engine.RunSeconds(1.0f);
    ASSERT_TRUE(Tap("WeaponSwitchButton"));
    EXPECT_EQ(Stage(), TutorialStage::ReadyToBattle);
    EXPECT_FALSE(Tutorial()->listensToWeaponSwitch());
    EXPECT_EQ(Player()->CurrentWeapon()->ItemType(), InventoryItemType::WeaponPrimary);
    engine.RunSeconds(3.0f);
    EXPECT_EQ(Battle()->currentWave(), 0) << "still waiting for the tap";

    TapAt(Screen(Vector3(16.0f, 8.0f, 0.0f)));
    EXPECT_EQ(Stage(), TutorialStage::BaseTutorialDone);
    EXPECT_EQ(hud->currentUiTutorial(), nullptr);
    engine.RunSeconds(2.5f);
    EXPECT_GT(Battle()->currentWave(), 0);
    EXPECT_TRUE(FindButton("WeaponSwitchButton")->IsInteractable());
}

TEST_F(Lesson, DynamiteLessonAtLevelIndexThreeDisablesTheBowUntilItsDone) {
    StartAs(3, 6, 2);
    EmptyWaves(30);
    PlayToBattle();
    ASSERT_EQ(Stage(), TutorialStage::DynamiteDrop);
    ASSERT_EQ(Dummies().size(), 3u);
    for (TutorialTarget* d : Dummies())
        EXPECT_EQ(d->CurrentHp(), 15);
    BaseWeapon* bow = Player()->CurrentWeapon();
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->BaseWeaponStats.numberOfBullets, 0);
    EXPECT_FALSE(FindButton("WeaponSwitchButton")->IsInteractable());

    int shots = 0;
    auto counter = BaseWeapon::onShoot.Subscribe([&shots](BaseWeapon*) { ++shots; });
    TapAt(Screen(Vector3(12.0f, 2.0f, 0.0f)));
    engine.RunSeconds(1.0f);
    EXPECT_EQ(shots, 0) << "the bow holds no arrow during the dynamite lesson";

    const Vector2 button = CenterOf("PowerUpButton_PowerUpDynamite");
    Drag(button, Screen(Vector3(17.0f, 0.5f, 0.0f))); // off the mark: refused, no charge used
    engine.RunSeconds(1.0f);
    EXPECT_EQ(Stage(), TutorialStage::DynamiteDrop);
    EXPECT_EQ(GameData::User()->inventory.GetItem(InventoryItemType::PowerUpDynamite)->amount, 2);

    Drag(button, Screen(Vector3(13.5f, 0.5f, 0.0f)));
    ASSERT_TRUE(RunUntil([this] { return Stage() != TutorialStage::DynamiteDrop; }, 3.0f));
    EXPECT_EQ(Stage(), TutorialStage::DynamiteDone);
    engine.RunFrames(2);
    EXPECT_TRUE(Dummies().empty()) << "one stick breaks every sack on the mark";
    EXPECT_EQ(Battle()->currentWave(), 0);
    EXPECT_EQ(bow->BaseWeaponStats.numberOfBullets, 0);

    engine.RunSeconds(1.0f);
    EXPECT_EQ(shots, 0);
    // The tap that starts the battle is already a shot: the arrow is back.
    TapAt(Screen(Vector3(16.0f, 8.0f, 0.0f)));
    EXPECT_EQ(Stage(), TutorialStage::SecondaryTutorialDone);
    EXPECT_EQ(shots, 1);
    EXPECT_TRUE(FindButton("WeaponSwitchButton")->IsInteractable());
    engine.RunSeconds(1.5f);
    EXPECT_GT(Battle()->currentWave(), 0);
    EXPECT_EQ(bow->BaseWeaponStats.numberOfBullets, 1) << "reloaded as usual";
}

struct NoLessonCase {
    int level;
    int dynamite;
};
class NoLesson : public Lesson, public ::testing::WithParamInterface<NoLessonCase> {};

TEST_P(NoLesson, BattleStartsItsWavesAtOnce) {
    StartAs(GetParam().level, 6, GetParam().dynamite);
    EmptyWaves(30);
    PlayToBattle();
    EXPECT_EQ(Stage(), TutorialStage::None);
    EXPECT_EQ(Tutorial()->currentStep(), nullptr);
    EXPECT_TRUE(Dummies().empty());
    EXPECT_FALSE(Log::Contains("Tutorial level spawn waves manually", LogLevel::Error));
    EXPECT_GT(Battle()->currentWave(), 0);
    EXPECT_EQ(Player()->CurrentWeapon()->BaseWeaponStats.numberOfBullets, 1);
    EXPECT_FALSE(Tutorial()->listensToWeaponSwitch());
}

// Level index 3 without dynamite; with dynamite, the levels around 3.
INSTANTIATE_TEST_SUITE_P(Levels, NoLesson,
                         ::testing::Values(NoLessonCase{3, 0}, NoLessonCase{2, 3}, NoLessonCase{4, 3}),
                         [](const ::testing::TestParamInfo<NoLessonCase>& info) {
                             return "Level" + std::to_string(info.param.level) + "With" +
                                    std::to_string(info.param.dynamite) + "Dynamite";
                         });

TEST_F(Lesson, LeavingALessonLeavesNoListenerAndTheLessonStartsAgain) {
    StartNewPlayer();
    const std::size_t battleListeners = GameManager::onGameEvent.HandlerCount();
    const std::size_t stageListeners = TutorialController::onTutorialStageStart.HandlerCount();
    ASSERT_TRUE(ShootDummiesUntilStageLeaves(TutorialStage::LearningBow, 40.0f));
    ASSERT_TRUE(Tap("WeaponSwitchButton"));
    ASSERT_EQ(Stage(), TutorialStage::UseFire);
    ASSERT_EQ(UiGameWeaponSwitch::onWeaponSwitched.HandlerCount(), 1u);
    Ref<TutorialController> old = Tutorial();

    // Quit through the pause screen: the menu comes back over the battle's scene.
    Panel<PanelInGame>()->OnBtnCancel();
    ASSERT_TRUE(RunUntil([this] { return Current() == "Menu"; }, 6.0f));
    engine.RunSeconds(1.0f);
    EXPECT_TRUE(Dummies().empty()) << "the lesson's dummies went with the battle";
    EXPECT_EQ(Stage(), TutorialStage::None);
    EXPECT_EQ(UiGameWeaponSwitch::onWeaponSwitched.HandlerCount(), 0u);
    UiGameWeaponSwitch::onWeaponSwitched.Invoke(); // a late notice moves nothing
    EXPECT_EQ(Stage(), TutorialStage::None);
    EXPECT_EQ(StoredLevel(), 0);

    // The same level again, in a fresh scene: the lesson from its start, and only the new scene listens.
    seen.clear();
    ASSERT_TRUE(Tap("PlayButton"));
    ASSERT_TRUE(RunUntil([this] { return Saw(GameEventType::OnGameStart); }, 10.0f));
    EXPECT_EQ(Stage(), TutorialStage::LearningBow);
    EXPECT_FALSE(old) << "the old scene's controller is gone";
    EXPECT_EQ(Dummies().size(), 3u);
    EXPECT_EQ(Player()->CurrentWeapon()->ItemType(), InventoryItemType::WeaponPrimary);
    EXPECT_EQ(GameManager::onGameEvent.HandlerCount(), battleListeners);
    EXPECT_EQ(TutorialController::onTutorialStageStart.HandlerCount(), stageListeners);
    EXPECT_EQ(UiGameWeaponSwitch::onWeaponSwitched.HandlerCount(), 0u);
}

TEST_F(Lesson, EveryDropTheMarkTakesReachesEverySack) {
    // A stick that lands on the mark but misses a sack would leave the lesson, and the waves, waiting
    // for more dynamite than the player may have.
    StartAs(3, 6, 1);
    EmptyWaves(30);
    PlayToBattle();
    ASSERT_EQ(Stage(), TutorialStage::DynamiteDrop);
    const UpgradableItem* item =
        GameData::Config()->GetUpgradableItemData(InventoryItemType::PowerUpDynamite);
    ASSERT_NE(item, nullptr);
    const float range = item->GetProperty("Range")->GetValue(0, static_cast<int>(item->upgradePrices.size()));
    // A touch at the foot of the screen, where the aim surface ends.
    const float lowest = std::max(Camera::main()->ViewRect().min.y, -1.0f);
    for (const Vector2 corner : {Vector2(12.0f, lowest), Vector2(12.0f, 1.5f), Vector2(15.0f, lowest),
                                 Vector2(15.0f, 1.5f), Vector2(13.5f, 0.0f)}) {
        SCOPED_TRACE("drop at " + std::to_string(corner.x) + ", " + std::to_string(corner.y));
        std::vector<const BaseTarget*> reached;
        for (Collider* c : Physics::OverlapSphere(Vector3(corner, 0.0f), range, Physics::AllLayers, true))
            if (c->CompareTag("Target"))
                if (auto* tp = c->GetComponent<TargetPoint>(); tp && tp->target)
                    if (std::find(reached.begin(), reached.end(), tp->target.get()) == reached.end())
                        reached.push_back(tp->target.get());
        EXPECT_EQ(reached.size(), 3u);
    }
}
