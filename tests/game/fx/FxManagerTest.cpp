// Effects on request: the critical-label cooldown, delayed labels, tilts and colours, explosions
// at scale, effects that clean up after themselves, reload notices, stun stars, confetti and the
// animation-event receivers.
#include "FxFixture.h"

#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "game/core/CameraController.h"
#include "game/fx/FxAnimarorEvents.h"
#include "game/fx/FxReloadLabel.h"
#include "game/fx/FxStun.h"
#include "game/fx/SoundManager.h"

#include <cmath>
#include <set>

namespace fx_test {

// Requests land at 0, 0.2 and 0.4 s, and the loop ends at 0.6 s. Only the first may produce a
// label; the other two are dropped, not queued, or the count would rise later.
TEST_F(FxTest, OneCriticalLabelPerSecondHoweverManyHitsLand) {
    for (int i = 0; i < 3; ++i) {
        fx->CreateCriticalLabel(Vector3(10, 2, 0), FxLabelColorType::Blue, true, 7);
        Seconds(0.2f);
    }
    ASSERT_EQ(Labels("CRITICAL!").size(), 1u) << "three hits within half a second, one label";
    // A Ref turns false once its object is destroyed, so the test can ask later whether the first
    // label is still there without touching a dead pointer.
    Ref<GameObject> first = Labels("CRITICAL!").front()->gameObject();
    Seconds(0.6f); // 1.2 s after the first
    fx->CreateCriticalLabel(Vector3(10, 2, 0), FxLabelColorType::Blue, true, 7);
    const std::vector<FxLabel*> now = Labels("CRITICAL!");
    ASSERT_FALSE(now.empty());
    // The newest label is expected last. If the first one has already gone, first.get() is null
    // and the comparison still holds.
    EXPECT_NE(now.back()->gameObject(), first.get()) << "a second label a second later";
    // The first label may or may not have finished its animation after 1.2 s, so both counts are
    // accepted, depending on the Ref.
    EXPECT_EQ(now.size(), first ? 2u : 1u);
    // The second label has started a new cooldown of its own.
    EXPECT_TRUE(fx->criticalFxCooldown());
    EXPECT_EQ(now.back()->label->color, Color::Hex("#49C8FF"));
    fx->CreateTextFx("5", Vector3(10, 2, 0), FxLabelColorType::White, false, 5);
    EXPECT_EQ(Labels("5").size(), 1u) << "the cooldown holds back only the critical label";
}

// The delay is 0.4 s and the checks fall on both sides of it: hidden at 0.35 s, showing at 0.45 s,
// risen at 0.75 s and destroyed by 1.45 s.
TEST_F(FxTest, ADelayedLabelWaitsHiddenThenAnimatesAndRemovesItself) {
    fx->CreateTextFx("12", Vector3(8, 3, 0), FxLabelColorType::White, false, 5, 0.4f);
    ASSERT_EQ(Labels("12").size(), 1u);
    FxLabel* label = Labels("12").front();
    // Held apart from the raw label pointer, which must not be used once the label has removed
    // itself.
    Ref<GameObject> go = label->gameObject();
    Seconds(0.35f);
    EXPECT_FALSE(label->content->activeSelf()) << "invisible while it waits";
    EXPECT_FALSE(label->animator->enabled());
    Seconds(0.1f);
    EXPECT_TRUE(label->content->activeSelf());
    EXPECT_TRUE(label->animator->enabled());
    Seconds(0.3f);
    // The rise moves the content child, not the label's root object.
    EXPECT_GT(label->content->transform()->localPosition().y, 0.3f) << "it rises as it plays";
    Seconds(0.7f);
    EXPECT_FALSE(go) << "gone at the end of its animation";
}

// Each colour type is requested through the same call, and the colour and font size are read back
// from the text itself. Size 6 must become 6 * kWorldUnitsPerSize.
TEST_F(FxTest, LabelsTakeTheirTextSizeAndColourByType) {
    struct Case {
        FxLabelColorType type;
        const char* hex;
    };
    for (const Case c : {Case{FxLabelColorType::White, "#FFFFFF"}, Case{FxLabelColorType::Red, "#FF4A3D"},
                         Case{FxLabelColorType::Blue, "#49C8FF"}, Case{FxLabelColorType::Green, "#6DDB4C"},
                         Case{FxLabelColorType::Yellow, "#F2C230"}}) {
        fx->CreateTextFx("-3", Vector3(3, 3, 0), c.type, false, 6);
        FxLabel* label = Labels("-3").back();
        EXPECT_EQ(label->label->color, Color::Hex(c.hex)) << c.hex;
        EXPECT_FLOAT_EQ(label->label->fontSize, 6 * FxLabel::kWorldUnitsPerSize);
        // Destroyed and given a frame to disappear, so the next lookup of "-3" can find only the
        // label of the next case.
        Destroy(label->gameObject());
        engine.RunFrames(1);
    }
    fx->CreateCoinFx("7", Vector3(12, 1, 0), 7);
    EXPECT_EQ(Labels("7").front()->label->color, Color::Hex("#F2C230")) << "coins are always yellow";
    // Checked after the whole table: a colour missing from the configuration would have logged
    // this message.
    EXPECT_FALSE(Log::Contains("COLOR NOT FOUND!"));
}

TEST_F(FxTest, AMissingOrDuplicatedColourShowsMagentaAndLogs) {
    // A copy is edited, so the configuration that content::FxConfig() returns stays as it was for
    // other tests.
    auto config = std::make_shared<FxConfigScriptable>(*content::FxConfig());
    // White is listed once, Red twice and Blue not at all, which gives one good lookup and two
    // different failures.
    config->fxColors = {{FxLabelColorType::White, Color::White()},
                        {FxLabelColorType::Red, Color::Black()},
                        {FxLabelColorType::Red, Color::White()}};
    fx->fxConfig = config;
    fx->CreateTextFx("a", Vector3(0.0f), FxLabelColorType::Blue, false, 5);
    EXPECT_EQ(Labels("a").front()->label->color, Color::Magenta());
    EXPECT_EQ(Log::Count("COLOR NOT FOUND!"), 1);
    fx->CreateTextFx("b", Vector3(0.0f), FxLabelColorType::Red, false, 5);
    // Two entries for Red do not fall back to the first or the last: neither black nor white is
    // used, and the label shows magenta.
    EXPECT_EQ(Labels("b").front()->label->color, Color::Magenta());
    EXPECT_TRUE(Log::Contains("FxConfig: label colour 3 is listed 2 times"));
    // The bad entries affect only their own type; White in the same table still resolves.
    fx->CreateTextFx("c", Vector3(0.0f), FxLabelColorType::White, false, 5);
    EXPECT_EQ(Labels("c").front()->label->color, Color::White());
}

// Both kinds are made side by side 80 times. The tilt is on the text's own transform, so that is
// where the rotation is read.
TEST_F(FxTest, CoinLabelsTiltAtRandomDamageLabelsStayUpright) {
    std::set<int> angles;
    for (int i = 0; i < 80; ++i) {
        fx->CreateCoinFx("5", Vector3(4, 2, 0), 7);
        fx->CreateTextFx("9", Vector3(4, 2, 0), FxLabelColorType::White, false, 5);
    }
    for (FxLabel* coin : Labels("5")) {
        const float z = math::AngleZ(coin->label->transform()->rotation());
        // Rounded to the nearest degree first, because the angle comes back from a quaternion with
        // a small float error.
        const int whole = static_cast<int>(std::lround(z));
        EXPECT_NEAR(z, static_cast<float>(whole), 1e-3f) << "whole degrees";
        EXPECT_GE(whole, -10);
        // The range is -10 to 9, its upper end left out, which makes 20 possible angles.
        EXPECT_LE(whole, 9);
        angles.insert(whole);
    }
    // At least 9 of the 20 angles must turn up in 80 draws, so a fixed tilt or a very narrow range
    // fails.
    EXPECT_GT(angles.size(), 8u) << "spread over the range";
    EXPECT_FALSE(angles.count(10));
    for (FxLabel* damage : Labels("9"))
        EXPECT_NEAR(math::AngleZ(damage->label->transform()->rotation()), 0.0f, 1e-4f);
}

// A crowd: damage and coin labels pile onto nearly the same spot over a few frames. Every label on
// screen must stay readable on its own, frame after frame, as they rise and fade.
TEST_F(FxTest, LabelsInACrowdNeverOverlapWhileTheyShow) {
    // Returns the first overlapping pair as text, or an empty string if there is none, so that a
    // failed assertion names the two labels.
    auto overlapping = [&]() -> std::string {
        struct Shown {
            std::string text;
            Vector2 centre, half;
        };
        std::vector<Shown> shown;
        for (FxLabel* l : Labels()) {
            // Labels that are hidden or faded below 0.3 alpha are not readable on screen, so they
            // may share a place with others.
            if (!l->content->activeInHierarchy() || l->label->color.a < 0.3f) continue;
            const Vector2 size = l->label->Measure();
            const Vector3 scale = l->label->transform()->lossyScale();
            const Vector3 at = l->label->transform()->position();
            // Keeps the centre and the half extents in world units. Measure() is multiplied by the
            // world scale, because the animation may scale the text, and fabs keeps the extents
            // positive under a mirrored scale.
            shown.push_back(
                {l->label->text, Vector2(at.x, at.y),
                 Vector2(0.5f * size.x * std::fabs(scale.x), 0.5f * size.y * std::fabs(scale.y))});
        }
        // Each pair is compared once. Two boxes overlap only if they do so on both axes, and
        // touching edges pass: half widths 0.5 and 0.25 with centres 0.75 apart are clear of each
        // other.
        for (std::size_t a = 0; a < shown.size(); ++a)
            for (std::size_t b = a + 1; b < shown.size(); ++b)
                if (std::fabs(shown[a].centre.x - shown[b].centre.x) < shown[a].half.x + shown[b].half.x &&
                    std::fabs(shown[a].centre.y - shown[b].centre.y) < shown[a].half.y + shown[b].half.y)
                    return "\"" + shown[a].text + "\" over \"" + shown[b].text + "\"";
        return "";
    };
    // Forty units left of the crowd, so nothing there gives this label a reason to move.
    const Vector3 lonely(-30, 1, 0);
    fx->CreateTextFx("alone", lonely, FxLabelColorType::White, false, 5);
    Ref<FxLabel> alone = Labels("alone").front();
    const Vector3 lonelyAt = alone->transform()->position();
    const char* damages[] = {"800", "36", "12", "4", "250", "9", "77", "CRITICAL!"};
    for (int frame = 0; frame < 60; ++frame) {
        // The first 8 frames add three labels each, 24 in all; the other 52 frames only watch them
        // rise and fade.
        if (frame < 8) {
            // Two units a hair apart both hit and one dies: a damage label each and a coin label.
            const float x = 10.0f + 0.05f * static_cast<float>(frame % 3);
            // "CRITICAL!" goes through the plain text call here, so the critical cooldown plays no
            // part; it serves as the widest text in the pile.
            fx->CreateTextFx(damages[frame], Vector3(x, 2.0f, 0), FxLabelColorType::White, false, 5);
            fx->CreateTextFx("-3", Vector3(x + 0.3f, 2.1f, 0), FxLabelColorType::Red, false, 6);
            fx->CreateCoinFx(std::to_string(frame + 1), Vector3(x, 1.5f, 0), 7);
        }
        // The frame runs before the check, so the new labels have had one update in which to be
        // placed.
        engine.RunFrames(1);
        const std::string clash = overlapping();
        ASSERT_EQ(clash, "") << "frame " << frame;
        if (frame == 30) {
            ASSERT_TRUE(alone);
            // Compares the root position. The rise happens on the content child, so a label that
            // was not pushed aside keeps exactly this value.
            EXPECT_EQ(alone->transform()->position(), lonelyAt) << "a label on its own stays put";
        }
    }
}

// A long pile in a crowd stops short of the counters along the top of the view: what would climb into
// them is hidden, the rest still never overlap.
TEST_F(FxTest, StackedLabelsStayOutOfTheTopOfTheView) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({10, 4, -10});
    cam->AddComponent<Camera>()->orthographicSize = 5.0f; // the view reaches up to y = 9
    // The view is 2 * 5 = 10 units high, so the strip kept free at the top is kLabelCeilingShare
    // of 10, measured down from y = 9.
    const float ceiling = 9.0f - FxManager::kLabelCeilingShare * 10.0f;
    // A new label on exactly the same spot each frame makes a pile far taller than the view has
    // room for.
    for (int frame = 0; frame < 40; ++frame) {
        fx->CreateTextFx(std::to_string(100 + frame), Vector3(10, 2, 0), FxLabelColorType::White, false, 5);
        engine.RunFrames(1);
        int shown = 0;
        for (FxLabel* l : Labels()) {
            // Labels hidden for lack of room have inactive content and are not held to the
            // ceiling.
            if (!l->content->activeInHierarchy()) continue;
            ++shown;
            const float top = l->label->transform()->position().y + 0.5f * l->label->Measure().y;
            // The slack of 0.05 units allows for small differences between placement and
            // animation.
            ASSERT_LE(top, ceiling + 0.05f) << l->label->text << " at frame " << frame;
        }
        // Without this, hiding every label would also pass the ceiling check.
        ASSERT_GT(shown, 0);
    }
}

TEST_F(FxTest, SpreadingLabelsLeavesTheBattleSequenceAlone) {
    // Seeds Random with 7, runs ten frames with or without 20 labels on one spot, and returns the
    // next number drawn. If placing the labels took even one number from the shared sequence, the
    // two results would differ.
    auto nextDraw = [&](bool withLabels) {
        Random::InitState(7);
        if (withLabels)
            for (int i = 0; i < 20; ++i)
                fx->CreateTextFx(std::to_string(i * 37), Vector3(5, 2, 0), FxLabelColorType::White, false, 5);
        engine.RunFrames(10);
        return Random::Value();
    };
    const float without = nextDraw(false);
    EXPECT_EQ(nextDraw(true), without);
}

// The instances carry their template's name, which is how Named finds them. Different scales, 2
// and 1.5, show that the argument reaches each blast.
TEST_F(FxTest, ExplosionsComeAtTheirScaleWithAPulse) {
    fx->PlayDynamiteFx(Vector3(14, 0, 0), 2.0f);
    GameObject* blast = Named(content::kFxDynamite);
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->transform()->localScale(), Vector3(2.0f));
    EXPECT_EQ(blast->transform()->position(), Vector3(14, 0, 0));
    EXPECT_EQ(blast->transform()->rotation(), Quaternion(1, 0, 0, 0));
    fx->PlayFreeze(Vector3(9, 0, 0), 1.5f);
    ASSERT_NE(Named(content::kFxFreeze), nullptr);
    EXPECT_EQ(Named(content::kFxFreeze)->transform()->localScale(), Vector3(1.5f));
    EXPECT_EQ(vibration->pulses, (std::vector<long>{40, 40})) << "a medium pulse each";
    // Particles are counted over the blast and its children, after 0.3 s in which they can be
    // emitted.
    Seconds(0.3f);
    int particles = 0;
    for (ParticleSystem* ps : blast->GetComponentsInChildren<ParticleSystem>())
        particles += ps->particleCount();
    EXPECT_GT(particles, 100) << "fire, smoke, debris and sparks";
}

// Every template: made where asked, gone by itself a little later.
TEST_F(FxTest, EveryEffectCleansUpAfterItself) {
    // Taken after the fixture's own objects exist, so the final count has to come back to exactly
    // this number, children included.
    const std::size_t before = engine.objectCount();
    fx->CreateTextFx("1", Vector3(1, 1, 0), FxLabelColorType::White, false, 5);
    fx->CreateCriticalLabel(Vector3(1, 1, 0), FxLabelColorType::Blue, true, 7);
    fx->CreateCoinFx("3", Vector3(1, 1, 0), 7, 0.2f);
    fx->CreateAttackSlashFx(Vector3(3, 2, 0));
    fx->CreateAttackSparksFx(Vector3(3, 2, 0));
    fx->CreateHitGroundFx(Vector3(10, 0, 0));
    fx->PlayDynamiteFx(Vector3(12, 0, 0), 1.0f);
    fx->PlayFreeze(Vector3(12, 0, 0), 1.0f);
    // No container is set in this test, so the notice has to appear and clean up without one.
    fx->CreateReloadFx();
    EXPECT_GT(engine.objectCount(), before + 20);
    // A missing template would be skipped and leave nothing behind, so the clean-up check means
    // something only if none was missing.
    EXPECT_FALSE(Log::Contains("FxManager: no effect template", LogLevel::Warning));
    Seconds(3.0f);
    EXPECT_EQ(engine.objectCount(), before);
}

TEST_F(FxTest, MissingTemplatesAreWarnedAboutAndSkipped) {
    // The field holds the template's name, so an unknown name is enough to make the lookup fail.
    fx->dynamiteFx = "Fx_Nothing";
    fx->PlayDynamiteFx(Vector3(0.0f), 1.0f);
    EXPECT_TRUE(Log::Contains("FxManager: no effect template 'Fx_Nothing'", LogLevel::Warning));
    EXPECT_EQ(vibration->pulses.size(), 1u) << "the pulse and shake do not depend on the art";
}

// Covers both ways a notice ends: by finishing its animation within 1.4 s, and by its container
// being hidden before that.
TEST_F(FxTest, ReloadNoticesLiveUnderTheirContainerAndGoWhenHidden) {
    GameObject* container = GameObject::Create("ReloadNotices");
    container->transform()->SetPosition(Vector3(2, 7, 0));
    fx->reloadFxContainer = container;
    fx->CreateReloadFx();
    ASSERT_EQ(container->transform()->childCount(), 1);
    Ref<GameObject> first = container->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(first->transform()->position(), Vector3(2, 7, 0));
    EXPECT_NE(first->GetComponent<FxReloadLabel>(), nullptr);
    Seconds(1.4f);
    EXPECT_FALSE(first) << "removed at the end of its animation";
    fx->CreateReloadFx();
    // Child 0 is the new notice, because the first one has already been removed.
    Ref<GameObject> second = container->transform()->GetChild(0)->gameObject();
    container->SetActive(false);
    engine.RunFrames(1);
    EXPECT_FALSE(second) << "a hidden notice removes itself";
}

// The stars copy the head's position but not its rotation, and they notice when the head is
// destroyed even though they are not its children.
TEST_F(FxTest, StunStarsFollowTheHeadUprightAndGoWithIt) {
    GameObject* head = GameObject::Create("Head");
    head->transform()->SetPosition(Vector3(1.4f, 5.6f, 0));
    fx->CreatePlayerStunFx(head->transform());
    GameObject* stars = Named(content::kFxStunStars);
    ASSERT_NE(stars, nullptr);
    EXPECT_NE(stars->GetComponent<FxStun>(), nullptr);
    EXPECT_NE(stars->transform()->parent(), head->transform()) << "outside the ragdoll's hierarchy";
    head->transform()->SetPosition(Vector3(3.0f, 0.4f, 0));
    // A tilt of 70 degrees that must not show on the stars.
    head->transform()->SetRotation(math::RotationZ(70.0f));
    engine.RunFrames(2);
    EXPECT_EQ(stars->transform()->position(), Vector3(3.0f, 0.4f, 0));
    EXPECT_EQ(stars->transform()->rotation(), Quaternion(1, 0, 0, 0));
    Ref<GameObject> starsRef = stars;
    Destroy(head);
    engine.RunFrames(2);
    EXPECT_FALSE(starsRef);
    // A null head must be accepted without a crash.
    fx->CreatePlayerStunFx(nullptr);
}

TEST_F(FxTest, ConfettiPlaysEveryCannonWithItsColoursAndTheSound) {
    engine.AddSystem<AudioSystem>(false);
    auto* sound = GameObject::Create("Sound")->AddComponent<SoundManager>();
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    content::BuildConfetti(&left, &right);
    // Only the root system of each cannon is listed, yet all five systems under each must emit, so
    // playing has to reach the children.
    fx->fxConfetti = {left->GetComponent<ParticleSystem>(), right->GetComponent<ParticleSystem>()};
    engine.RunFrames(2);
    for (GameObject* cannon : {left, right})
        for (ParticleSystem* ps : cannon->GetComponentsInChildren<ParticleSystem>())
            EXPECT_EQ(ps->particleCount(), 0) << "waits for a purchase";
    fx->PlayConfettiFx();
    engine.RunFrames(2);
    for (GameObject* cannon : {left, right}) {
        const auto systems = cannon->GetComponentsInChildren<ParticleSystem>();
        EXPECT_EQ(systems.size(), 5u);
        for (ParticleSystem* ps : systems)
            EXPECT_GT(ps->particleCount(), 0);
    }
    // One sound for the whole call, not one per cannon.
    EXPECT_EQ(sound->played(), std::vector<SfxType>{SfxType::Confetti});
    // The fixture resets only FxManager, so this test has to clear the SoundManager instance it
    // created.
    SoundManager::ResetInstance();
}

TEST_F(FxTest, AnimationEventsPulseAndShake) {
    GameObject* rig = GameObject::Create("Camera");
    auto* shake = rig->AddComponent<CameraShake>();
    rig->AddComponent<CameraController>()->cameraShake = shake;
    auto* events = GameObject::Create("Panel")->AddComponent<FxAnimarorEvents>();
    // Gives the new components a frame before their methods are called.
    engine.RunFrames(1);
    // One row per receiver: the method to call, the pulse length expected and whether the camera
    // should shake.
    struct Case {
        void (FxAnimarorEvents::*call)();
        long pulse;
        bool shakes;
    };
    const Case cases[] = {
        {&FxAnimarorEvents::ShakeLVibrateL, 30, true}, {&FxAnimarorEvents::ShakeMVibrateM, 40, true},
        {&FxAnimarorEvents::ShakeHVibrateH, 55, true}, {&FxAnimarorEvents::VibrateMedium, 40, false},
        {&FxAnimarorEvents::VibrateLight, 30, false},  {&FxAnimarorEvents::VibrateSelection, 20, false},
        {&FxAnimarorEvents::PlayConfetti, 55, false},
    };
    for (const Case& c : cases) {
        vibration->pulses.clear();
        (events->*c.call)();
        EXPECT_EQ(vibration->pulses, std::vector<long>{c.pulse});
        // The shake is recognised by its coroutine name, so this string must match the name used
        // when it is started, spelling included.
        EXPECT_EQ(shake->IsCoroutineRunning("ShakeCorutine"), c.shakes);
        // Stopped here, or a shake from this row would still be running when a row that expects
        // none is checked.
        shake->StopAllCoroutines();
    }
}

} // namespace fx_test
