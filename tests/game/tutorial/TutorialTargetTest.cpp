// The practice dummies under hits: labels, the bar, the break with its flying pieces, and hits on a
// broken dummy.
#include "LessonFixture.h"

#include <algorithm>

using namespace lesson_test;

namespace {
bool Has(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}
} // namespace

TEST_F(Lesson, DummyHitsShowTheDamageTheyDidAndACriticalBreaksIt) {
    StartNewPlayer();
    std::vector<TutorialTarget*> dummies = Dummies();
    ASSERT_EQ(dummies.size(), 3u);
    auto* step = Tutorial()->currentStep();
    ASSERT_NE(step, nullptr);
    struct Hit {
        int damage;
        bool critical;
        int hpAfter;
        const char* label; // the damage that counted: at most what the dummy had
    };
    // Each row hits a fresh dummy of 30 hit points.
    const Hit hits[] = {{12, false, 18, "12"}, {20, true, -10, "30"}, {45, false, -15, "30"}};
    int broken = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const Hit& h = hits[i];
        SCOPED_TRACE("row " + std::to_string(i));
        engine.RunSeconds(1.2f); // earlier labels fade, the critical label's pause is over
        TutorialTarget* d = dummies[i];
        const std::size_t pieces = d->rBodies.size();
        const Vector3 at = d->transform()->position() + Vector3(0, 1.0f, 0);
        const std::vector<std::string> before = LabelTexts();
        d->PerformDamage(h.damage, 3.0f, at, h.critical, 2);
        const std::vector<std::string> after = LabelTexts();
        EXPECT_EQ(Has(after, FxManager::CRITICAL_TEXT), h.critical);
        EXPECT_EQ(std::count(after.begin(), after.end(), h.label),
                  std::count(before.begin(), before.end(), h.label) + 1);
        EXPECT_EQ(d->CurrentHp(), h.hpAfter);
        if (h.hpAfter > 0) {
            EXPECT_FALSE(d->gameObject()->IsDestroying());
            ASSERT_TRUE(d->bar);
            EXPECT_NEAR(d->bar->bar->localScale().x, 0.6f, 1e-4f);
            continue;
        }
        ++broken;
        EXPECT_TRUE(d->gameObject()->IsDestroying());
        EXPECT_EQ(step->destroyedTargets(), broken);
        ASSERT_EQ(d->rBodies.size(), pieces);
        ASSERT_GE(pieces, 6u) << "a straw dummy has post, arms, body and head";
        for (const auto& rb : d->rBodies) {
            ASSERT_TRUE(rb);
            EXPECT_FALSE(rb->isKinematic());
            EXPECT_EQ(rb->transform()->parent(), LevelManager::Instance()->LevelContainer());
        }
        for (const auto& c : d->colliders)
            EXPECT_TRUE(c->enabled());
        const float headUp = d->rBodies[5]->velocity().y;
        EXPECT_GE(headUp, 8.0f);
        EXPECT_LE(headUp, 11.0f);

        // A second hit on the broken dummy changes nothing.
        const std::size_t labels = LabelTexts().size();
        d->PerformDamage(20, 0.0f, at, true, 0);
        EXPECT_EQ(d->CurrentHp(), h.hpAfter);
        EXPECT_EQ(LabelTexts().size(), labels);
        EXPECT_EQ(step->destroyedTargets(), broken);
        const std::vector<Ref<Rigidbody>> loose = d->rBodies;
        engine.RunFrames(1);
        EXPECT_EQ(Dummies().size(), 3u - static_cast<std::size_t>(broken));
        for (const auto& rb : loose)
            EXPECT_TRUE(rb) << "the pieces outlive the dummy";
        for (const auto& rb : loose)
            EXPECT_FALSE(rb->gameObject()->IsDestroying()) << "the pieces lie a while before they go";
    }
    // The first dummy is still standing, so the bow lesson goes on.
    EXPECT_EQ(Stage(), TutorialStage::LearningBow);
    EXPECT_EQ(Tutorial()->currentStep(), step);

    // Freezes and falling units do nothing to a dummy.
    dummies[0]->Freeze(5.0f);
    dummies[0]->OnUnitFallOnMe();
    EXPECT_EQ(dummies[0]->CurrentHp(), 18);
}
