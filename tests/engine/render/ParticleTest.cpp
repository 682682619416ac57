// Particle systems: bursts, lifetime, gravity, children, stop actions and the frozen clock.
#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Runs particle systems through 1/60 s engine frames or direct Simulate calls and checks particle
// counts, motion and playing state. Make supplies a common setup: playOnAwake off, one burst of 12
// at time 0, 0.2 s of emission and exactly 0.5 s of life per particle. Each test changes what it
// needs before calling Play or Emit, so the frame counts below follow from those numbers.
class ParticleTest : public ::testing::Test {
  protected:
    ParticleSystem* Make(const char* name = "Fx", Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->startLifetime = {0.5f, 0.5f};
        ps->duration = 0.2f;
        ps->bursts = {{0.0f, 12}};
        return ps;
    }
    void Frames(int n) { engine.RunFrames(n, 1.0f / 60.0f); }
    Engine engine;
};
} // namespace

TEST_F(ParticleTest, BurstLivesItsLifetimeThenTheSystemStops) {
    ParticleSystem* ps = Make();
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
    Frames(12); // 0.2 s: emission is over, particles still fly
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 12);
    // 33 frames in all make 0.55 s, just past the 0.5 s lifetime.
    Frames(20);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, PlayingPlaysTheChildrenAndStopDestroysWhenAsked) {
    ParticleSystem* root = Make("Explosion");
    ParticleSystem* smoke = Make("Smoke", root->transform());
    smoke->bursts = {{0.1f, 5}};
    root->stopAction = StopAction::Destroy;
    // Taken before playing, because the object is gone by the end; the Ref then tests false, where
    // a plain pointer would dangle.
    Ref<GameObject> rootObject(root->gameObject());
    root->Play();
    EXPECT_TRUE(smoke->isPlaying());
    Frames(10);
    EXPECT_EQ(smoke->particleCount(), 5) << "the child burst fires at 0.1 s";
    Frames(40);
    EXPECT_FALSE(rootObject) << "destroyed once its own particles are gone";
}

TEST_F(ParticleTest, GravityPullsWorldParticlesAndTheEmitterDoesNotDragThem) {
    ParticleSystem* ps = Make();
    ps->transform()->SetPosition({5, 5, 0});
    ps->startSpeed = {0, 0};
    ps->gravityModifier = 1.0f;
    ps->startLifetime = {2, 2};
    ps->Emit(1);
    ps->transform()->SetPosition({100, 100, 0});
    // 30 steps of 0.01 s make 0.3 s, a fall of about 0.44. Stepwise integration can be off by
    // about 0.015 here, hence the looser tolerance on y.
    for (int i = 0; i < 30; ++i)
        ps->Simulate(0.01f);
    ASSERT_EQ(ps->particleCount(), 1);
    const auto& p = ps->particles().front();
    EXPECT_NEAR(p.position.x, 5.0f, 1e-4f);
    EXPECT_NEAR(p.position.y, 5.0f - 0.5f * 9.81f * 0.09f, 0.02f);
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.3f, 1e-3f);
}

TEST_F(ParticleTest, ConeAndScaleShapeTheStartVelocity) {
    ParticleSystem* ps = Make();
    ps->startSpeed = {2, 2};
    ps->direction = 0.0f;
    ps->spread = 0.0f;
    // Scale multiplies the start speed, 2 * 3 = 6, and the rotation turns direction 0, the local x
    // axis, to world y.
    ps->transform()->SetLocalScale({3, 3, 3}); // an explosion placed at three times its size
    ps->transform()->SetRotation(math::RotationZ(90.0f));
    ps->Emit(3);
    for (const auto& p : ps->particles()) {
        EXPECT_NEAR(p.velocity.x, 0.0f, 1e-4f);
        EXPECT_NEAR(p.velocity.y, 6.0f, 1e-4f);
    }
    ps->maxParticles = 4;
    // Three particles already exist, so only one of these ten fits.
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 4) << "capped at maxParticles";
}

TEST_F(ParticleTest, FrozenTimeFreezesParticles) {
    ParticleSystem* ps = Make();
    ps->Play();
    Frames(1);
    Time::SetTimeScale(0.0f);
    // 120 frames would be 2 s of running time, four times the particles' lifetime.
    Frames(120);
    EXPECT_EQ(ps->particleCount(), 12);
    EXPECT_TRUE(ps->isPlaying());
    Time::SetTimeScale(1.0f);
    Frames(40);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, LoopingRateKeepsEmittingUntilStopped) {
    ParticleSystem* ps = Make();
    ps->bursts.clear();
    ps->loop = true;
    ps->rateOverTime = 60.0f;
    ps->startLifetime = {10, 10};
    ps->Play();
    Frames(60);
    // 60 a second for one second, and with a 10 s lifetime none has died yet; the margin of 2
    // allows for frame rounding.
    EXPECT_NEAR(ps->particleCount(), 60, 2);
    ps->emissionEnabled = false;
    Frames(30);
    EXPECT_NEAR(ps->particleCount(), 60, 2);
    // Unlike switching emission off, this call also removes the live particles.
    ps->Stop(true, true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, PlayOnAwakeStartsTemplatesByThemselves) {
    GameObject* go = GameObject::Create("Spark");
    auto* ps = go->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());
}
