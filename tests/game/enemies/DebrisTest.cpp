// Ragdolls, delayed removal of debris, collectibles and speech bubbles.
#include "EnemyFixture.h"

#include "engine/physics/Layers.h"
#include "engine/render/ShapeRenderer.h"
#include "game/enemies/Collectible.h"
#include "game/enemies/DestroyDelayed.h"
#include "game/enemies/EnemyDialogFx.h"
#include "game/enemies/RagDollController.h"

namespace enemies_test {

// Puts a one-body ragdoll above a ground box and follows it, loose plates, a collectible and a
// speech bubble through simulated time until they are removed or proven to stay. SetUp wires the
// ragdoll by hand in its inactive state, and the tests then call ActivateRagDoll to let it go
// limp. Objects that may vanish are held through Ref, which turns false once they are gone. Layer
// names and the presentation switch are set outside the fixture's own objects, so they are put
// back after use.
class DebrisTest : public EnemyTest {
  protected:
    void SetUp() override {
        GameObject* ground = GameObject::Create("Ground");
        ground->SetTag("Ground");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0. The ragdoll's box, also
        // 1 high, rests with its centre at 0.5 and starts 0.1 above that.
        ground->transform()->SetPosition(Vector3(0, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->SetSize(Vector2(200, 1));

        GameObject* root = GameObject::Create("Ragdoll");
        root->transform()->SetPosition(Vector3(0, 0.6f, 0));
        ragdoll = root->AddComponent<RagDollController>();
        ragdoll->animator = root->AddComponent<Animator>();
        ragdoll->animator->AddState("Walk", 1.0f, true);
        ik = root->AddComponent<RecordingTarget>(); // stands in for an aiming rig
        ragdoll->bipedIK = ik;
        auto* rb = root->AddComponent<Rigidbody>();
        // Kinematic body and disabled collider are the state before activation; going limp has to
        // flip both.
        rb->SetIsKinematic(true);
        ragdoll->pushRb = rb;
        // The same body is both the one to push and the one to release, so a push acts on a body
        // that is free to move.
        ragdoll->rbs.push_back(rb);
        auto* box = root->AddComponent<BoxCollider>();
        box->SetSize(Vector2(0.5f, 1.0f));
        box->SetEnabled(false);
        ragdoll->colliders.push_back(box);
        GameObject* skin = GameObject::Create("Skin", root->transform());
        // The child exists to show that the layer change does not spread below the renderer's
        // object.
        GameObject::Create("Child", skin->transform());
        ragdoll->mainRenderer = skin->AddComponent<ShapeRenderer>();
        // The name must be registered before a test activates the ragdoll with layerOnActivate set
        // to it.
        LayerMask::SetLayerName(8, "Debris");
    }
    void TearDown() override { LayerMask::ResetNames(); }

    RagDollController* ragdoll = nullptr;
    RecordingTarget* ik = nullptr;
};

TEST_F(DebrisTest, ZeroForceGoesLimpWithoutAPushAndStaysForGood) {
    Frames(1);
    // Zero force also means no removal is scheduled, so the body is still there after 30 s.
    ragdoll->ActivateRagDoll(Vector3(0), 0.0f);
    EXPECT_FALSE(ragdoll->animator->enabled());
    EXPECT_FALSE(ik->enabled());
    EXPECT_FALSE(ragdoll->rbs[0]->isKinematic());
    EXPECT_TRUE(ragdoll->colliders[0]->enabled());
    Frames(1);
    EXPECT_NEAR(ragdoll->pushRb->velocity().x, 0.0f, 1e-4f);
    Ref<GameObject> body = ragdoll->gameObject();
    Seconds(30.0f);
    EXPECT_TRUE(body);
    EXPECT_NEAR(body->transform()->position().y, 0.5f, 0.05f); // resting on the ground
}

TEST_F(DebrisTest, PushedBodyLiesSinksAndGoesSevenSecondsLater) {
    Frames(1);
    ragdoll->layerOnActivate = "Debris";
    ragdoll->ActivateRagDoll(Vector3(3, 2, 0), 5.0f);
    EXPECT_EQ(ragdoll->mainRenderer->gameObject()->layer(), 8);
    EXPECT_EQ(ragdoll->mainRenderer->transform()->GetChild(0)->gameObject()->layer(), 0);
    Frames(1);
    EXPECT_GT(ragdoll->pushRb->velocity().x, 2.0f);
    Ref<GameObject> body = ragdoll->gameObject();
    // The collider is still on at 4.9 s and off at 5.1 s. From then the body falls through the
    // ground, and it is gone after about 7 s.
    Seconds(4.9f);
    EXPECT_TRUE(ragdoll->colliders[0]->enabled());
    Seconds(0.2f);
    EXPECT_FALSE(ragdoll->colliders[0]->enabled());
    const float y = body->transform()->position().y;
    Seconds(1.0f);
    EXPECT_LT(body->transform()->position().y, y - 0.5f); // dropping through the ground
    EXPECT_TRUE(body);
    Seconds(1.0f);
    EXPECT_FALSE(body);
}

TEST_F(DebrisTest, DelayedRemovalRunsOnceWithinItsWindow) {
    struct Case {
        bool autoDestroy, initialize;
        bool removed;
    };
    // Either autoDestroy or a call to Initialize is enough to schedule the removal; only the case
    // with neither keeps its object.
    for (const Case c : {Case{true, false, true}, Case{true, true, true}, Case{false, false, false},
                         Case{false, true, true}}) {
        GameObject* go = GameObject::Create("Plate");
        auto* dd = go->AddComponent<DestroyDelayed>();
        dd->autoDestroy = c.autoDestroy;
        Frames(1);
        const float first = dd->delay();
        if (c.initialize) {
            // Called twice, and in one case on top of autoDestroy, to show that a scheduled
            // removal keeps its first delay.
            dd->Initialize();
            dd->Initialize();
        }
        if (c.autoDestroy) {
            EXPECT_FLOAT_EQ(dd->delay(), first); // not shortened or repeated
        }
        EXPECT_EQ(dd->scheduled(), c.removed);
        if (c.removed) {
            EXPECT_GE(dd->delay(), 5.0f);
            EXPECT_LE(dd->delay(), 8.5f);
        }
        Ref<GameObject> ref = go;
        // 4.9 s lies before the shortest delay of 5, and 4.9 + 3.7 = 8.6 s lies past the longest
        // of 8.5.
        Seconds(4.9f);
        EXPECT_TRUE(ref);
        Seconds(3.7f);
        EXPECT_EQ(static_cast<bool>(ref), !c.removed);
        if (ref) Destroy(ref.get());
        Frames(1);
    }
}

TEST_F(DebrisTest, NothingDrawnRemovesDebrisAtOnceWithTheSameDraws) {
    // The same delay is drawn as in a drawn run, so the battle's sequence goes on alike.
    auto drawnDelay = [&](bool shown) {
        Engine::Current().SetPresentationShown(shown);
        // Both runs start from the same seed, so equal delays show that the undrawn run makes the
        // same draw.
        Random::InitState(11);
        GameObject* go = GameObject::Create("Plate");
        auto* dd = go->AddComponent<DestroyDelayed>();
        dd->autoDestroy = false;
        Ref<GameObject> ref = go;
        Frames(1);
        dd->Initialize();
        // Read before the next frame, because in the undrawn run the object is gone after it.
        const float delay = dd->delay();
        Frames(1);
        EXPECT_EQ(static_cast<bool>(ref), shown);
        if (ref) Destroy(ref.get());
        Frames(1);
        return delay;
    };
    EXPECT_EQ(drawnDelay(true), drawnDelay(false));

    Engine::Current().SetPresentationShown(false);
    // With nothing shown, activation leaves the body kinematic and its collider off, and the
    // object goes after one frame despite the push.
    ragdoll->ActivateRagDoll(Vector3(3, 2, 0), 5.0f);
    EXPECT_FALSE(ragdoll->colliders[0]->enabled()); // never falls: nobody sees it
    EXPECT_TRUE(ragdoll->rbs[0]->isKinematic());
    Ref<GameObject> body = ragdoll->gameObject();
    Frames(1); // its first limp frame, as in a drawn run
    EXPECT_FALSE(body);
    Engine::Current().SetPresentationShown(true);
}

TEST_F(DebrisTest, CollectingRemovesTheItemAtOnce) {
    GameObject* go = GameObject::Create("Collectible_Dynamite");
    auto* item = go->AddComponent<Collectible>();
    item->type = BackendCore::InventoryItemType::PowerUpDynamite;
    Frames(1);
    item->Collect();
    // The second call must do nothing: one sound and exactly one medium pulse are expected. The
    // object is only marked for removal at this point, so it can still be asked.
    item->Collect();
    EXPECT_TRUE(go->IsDestroying());
    EXPECT_EQ(Played(SfxType::Collect), 1);
    EXPECT_EQ(vibration->pulses, (std::vector<long>{Veltrano::CrossPlatformVibration::PulseLength(
                                     Veltrano::VibrationIntensity::Medium)}));
}

TEST_F(DebrisTest, SpeechBubbleLastsThreeSeconds) {
    Ref<GameObject> bubble = GameObject::Create("Dialog");
    bubble->AddComponent<EnemyDialogFx>();
    // Checked on both sides of the limit, at 2.9 s and 3.1 s; the bubble removes itself without
    // any call.
    Seconds(2.9f);
    EXPECT_TRUE(bubble);
    Seconds(0.2f);
    EXPECT_FALSE(bubble);
}

} // namespace enemies_test
