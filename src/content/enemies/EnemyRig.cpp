/*
 * Moves the parts of enemy bodies and their gear in code, mostly in late updates. The puppet reads
 * the animator's state and phase, turns them into a pose of joint angles, lets carried props, hit
 * recoil and bow aim override parts of it, then writes it to the part transforms. Once its
 * animator is gone or disabled, it eases from the last stored pose into a sprawl instead. Smaller
 * components read gameplay state (health, balloon, flag, shield, ragdoll) and drive flashes,
 * ropes, cloth, drag and fading. Work that only shows is skipped where there is no presentation,
 * while motion of the body itself goes on.
 */
#include "content/enemies/EnemyRig.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "engine/util/Random.h"
#include "game/core/Helpers.h"
#include "game/enemies/BalloonController.h"
#include "game/enemies/BaseUnit.h"
#include "game/enemies/EnemyFlag.h"
#include "game/enemies/LimbAimRig.h"
#include "game/enemies/RagDollController.h"
#include "game/enemies/SkeletonShieldController.h"
#include "game/enemies/UnitStateFly.h"
#include "game/enemies/UnitStateShootArrow.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace content {

namespace {
constexpr float kTau = math::Pi * 2.0f;

// Eases in and out with zero slope at both ends, so joined motions start and stop without a jerk:
// 0.25 gives about 0.16, 0.5 gives 0.5. Input outside 0 to 1 is clamped.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Shortest way round, so a blend toward an aim never swings through the back.
float LerpAngle(float a, float b, float t) {
    // The difference is wrapped into -180 up to 180, e.g. 200 becomes 740 mod 360 - 180 = -160.
    // The 540 keeps fmod's input positive, which holds as long as b - a is not below -540.
    float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
    return a + d * t;
}
using engine::math::SameBits;
} // namespace

// Each part must keep its own PartTurn slot across frames, since the slot goes with that one
// transform. A missing part is skipped.
void UnitPuppet::Rotate(const Ref<GameObject>& go, float degrees, PartTurn& last) {
    if (GameObject* g = go.get())
        last.Apply(*g->transform(), degrees, [](float d) { return math::Euler(Vector3(0, 0, d)); });
}

// ---- puppet -------------------------------------------------------------------------------------

void UnitPuppet::Start() {
    // Shifts the clock-driven sways so that units spawned together don't breathe in unison. Walk
    // and Attack ignore it and follow the animator's phase.
    phaseOffset = Random::Range(0.0f, 10.0f);
    _legsShown = PresentationShown();
}

// Works out a whole pose for this moment without touching a transform. The order matters: the
// state sets the base pose, props then override arms, and the recoil comes last.
UnitPuppet::Pose UnitPuppet::Posed(float t) const {
    using enemy_art::Family;
    Pose p;
    const float lean = look.family == Family::Goblin ? 14.0f : 5.0f;
    const float L = dims.legLength;
    p.hipsY = dims.hipY;
    p.head = -lean * 0.6f;
    p.armFront = -8.0f;
    p.armBack = 10.0f;
    AnimatorStateInfo info = animator ? animator->GetCurrentAnimatorStateInfo(0) : AnimatorStateInfo{};
    const float ph = info.phase;
    // Lowers the hips as the legs spread so the feet stay near the ground. The cosine must belong
    // to the wider of the two angles: at 30 degrees it is 0.866, so the hips drop by 0.134 of the
    // leg length.
    auto stanceAt = [&](float front, float back, float cosine) {
        p.legFront = front;
        p.legBack = back;
        p.hipsY = dims.hipY - L * (1.0f - cosine);
    };
    auto stance = [&](float front, float back) {
        stanceAt(front, back, engine::fmath::Cos(math::Deg2Rad * std::max(std::fabs(front), std::fabs(back))));
    };
    // The held stances' cosines, worked out once.
    static const float kAttackCos = engine::fmath::Cos(math::Deg2Rad * 20.0f);
    // Must match the wider leg angle given to stanceAt in the Shoot state, as the one above must
    // for Attack. Change an angle there and its cosine has to change too.
    static const float kShootCos = engine::fmath::Cos(math::Deg2Rad * 16.0f);
    // Each sine is taken once however many parts swing with it; every state sets the torso itself,
    // so the breathing is only worked out without one.
    if (info.IsName("Walk")) {
        // One full stride per animator cycle. The arms swing against the legs, and the torso bobs
        // twice per stride, once for each step.
        const float a = kTau * ph;
        const float sa = engine::fmath::Sin(a);
        const float swing = 30.0f * sa;
        stance(-swing, swing);
        p.armFront = 24.0f * sa - 6.0f;
        p.armBack = -24.0f * sa + 6.0f;
        p.torso = lean + 3.0f * engine::fmath::Sin(2.0f * a);
        p.head = -lean * 0.6f + 4.0f * engine::fmath::Sin(2.0f * a + 0.6f);
    } else if (info.IsName("Attack")) {
        // Wind up, strike on the event frame (0.55), recover.
        stanceAt(-20.0f, 16.0f, kAttackCos);
        p.wrist = 160.0f;
        // The three phases meet without a jump: the front arm reaches 165 at 0.45 and -60 at 0.62,
        // then returns to the -30 it started from, so the cycle can repeat.
        if (ph < 0.45f) {
            const float e = Smooth(ph / 0.45f);
            p.armFront = Lerp(-30.0f, 165.0f, e);
            p.torso = lean - 14.0f * e;
            p.armBack = Lerp(10.0f, -25.0f, e);
        } else if (ph < 0.62f) {
            const float e = (ph - 0.45f) / 0.17f;
            // Squaring e makes the arm gather speed through the strike. At phase 0.55, e is about
            // 0.59, so the arm has come down from 165 to about 87.
            p.armFront = Lerp(165.0f, -60.0f, e * e);
            p.torso = lean - 14.0f + 40.0f * e;
            p.armBack = Lerp(-25.0f, 30.0f, e);
        } else {
            const float e = Smooth((ph - 0.62f) / 0.38f);
            p.armFront = Lerp(-60.0f, -30.0f, e);
            p.torso = Lerp(lean + 26.0f, lean, e);
            p.armBack = Lerp(30.0f, 10.0f, e);
        }
        p.head = -p.torso * 0.5f;
    } else if (info.IsName("Stun")) {
        const float s = t + phaseOffset;
        // Body, arms and head sway with different periods (1.1, 0.9 and 0.8 seconds), so the
        // stagger doesn't read as one short loop.
        const float wobble = engine::fmath::Sin(kTau * s / 1.1f);
        const float arms = engine::fmath::Sin(kTau * s / 0.9f);
        stance(-10.0f + 4.0f * wobble, 10.0f);
        // Has to follow stance(), which overwrites the hips' height.
        p.hipsY -= 0.03f * look.scale;
        p.torso = lean * 0.5f + 12.0f * wobble;
        p.head = 20.0f * engine::fmath::Sin(kTau * s / 0.8f + 1.0f);
        p.armFront = -15.0f + 14.0f * arms;
        p.armBack = 18.0f - 10.0f * arms;
        p.wrist = 100.0f;
    } else if (info.IsName("Fly")) {
        const float s = t + phaseOffset;
        const float sway = engine::fmath::Sin(kTau * s / 2.0f);
        p.torso = 3.0f * sway;
        // Without a fly state the unit takes the hanging pose too, arms nearly straight up. No
        // stance is set in this branch, so the hips stay at their full height.
        if (!fly || fly->fallingReason() != UnitFallingReason::BalloonPop) {
            if (_legsShown) {
                p.legFront = 14.0f * engine::fmath::Sin(kTau * s / 1.6f);
                p.legBack = -10.0f * engine::fmath::Sin(kTau * s / 1.6f + 0.8f) + 6.0f;
            }
            p.head = -4.0f;
            p.armFront = 168.0f + 5.0f * sway;
            p.armBack = 176.0f + 5.0f * engine::fmath::Sin(kTau * s / 2.0f + 0.5f);
        } else {
            // Nothing to hold on to any more.
            p.armFront = 140.0f + 45.0f * engine::fmath::Sin(kTau * s * 3.0f);
            p.armBack = 215.0f + 45.0f * engine::fmath::Sin(kTau * s * 3.0f + 1.3f);
            if (_legsShown) {
                const float kicks = engine::fmath::Sin(kTau * s * 2.5f);
                p.legFront = 25.0f * kicks;
                p.legBack = -25.0f * kicks;
            }
            p.head = 15.0f;
        }
    } else if (info.IsName("Shoot")) {
        stanceAt(-16.0f, 14.0f, kShootCos);
        p.torso = lean * 0.4f + 1.5f * engine::fmath::Sin(kTau * (t + phaseOffset) / 2.0f);
    } else {
        p.torso = lean + 2.0f * engine::fmath::Sin(kTau * (t + phaseOffset) / 2.4f); // breathing
    }
    // Carried props hold their arms.
    if (flag && flag->gameObject()->activeInHierarchy() && !flag->dropped() && flag->ik &&
        flag->ik->enabled())
        p.armBack = 168.0f + 4.0f * engine::fmath::Sin(kTau * (t + phaseOffset) / 1.3f);
    // Taking the torso's lean off keeps the shield arm at -78 overall: with the torso at 5 the arm
    // gets -83. An attack needs this arm for the strike, so it is left alone there.
    if (shield && shield->active() && !info.IsName("Attack")) p.armFront = -78.0f - p.torso;
    // Subtracted after the shield arm was worked out, so a hit tips the shield back along with the
    // body. A fresh kick of 1 bends the torso by 16 degrees and the head by 8.
    p.torso -= kick * 16.0f;
    p.head -= kick * 8.0f;
    return p;
}

// Writes a pose to the parts. The _turned slots are fixed per part, 0 to 6 here and 7 for the
// arrow in PoseBow, and must not be shared.
void UnitPuppet::Apply(const Pose& p) {
    if (parts.hips) parts.hips->transform()->SetLocalPosition(Vector3(p.hipsX, p.hipsY, 0));
    Rotate(parts.torso, p.torso, _turned[0]);
    Rotate(parts.armBack, p.armBack, _turned[1]);
    Rotate(parts.armFront, p.armFront, _turned[2]);
    // The legs and the head carry nothing but their art (the stance already set the hips' height;
    // the helmet on the head is loose debris once it falls).
    if (_legsShown) {
        Rotate(parts.head, p.head, _turned[3]);
        Rotate(parts.legBack, p.legBack, _turned[4]);
        Rotate(parts.legFront, p.legFront, _turned[5]);
    }
    Rotate(parts.weapon, p.wrist, _turned[6]);
}

// Sets how far the string is pulled, with draw from 0 at rest to 1 at full. At scale 1 the nock
// moves from 0.04 to 0.36.
void UnitPuppet::PoseBow(float draw) {
    if (!bowString) return;
    const float nock = 0.04f * look.scale + draw * 0.32f * look.scale;
    // The string's mesh is rebuilt only when the nock has moved. _bowNock is stored first because
    // the builder reads it when it runs, not when it is marked stale.
    if (nock != _bowNock) {
        _bowNock = nock;
        if (bowString->hasBuilder())
            bowString->MarkStale();
        else
            bowString->SetBuilder([self = Ref<UnitPuppet>(this)](ShapeMesh& m) {
                if (self) self->BuildBowString(m);
            });
    }
    if (fakeArrow) {
        fakeArrow->transform()->SetLocalPosition(Vector3(nock - 0.4f, 0, 0));
        Rotate(fakeArrow, 180.0f, _turned[7]);
    }
}

void UnitPuppet::BuildBowString(ShapeMesh& m) const {
    const float half = 0.36f * look.scale;
    m.AddLine({0.0f, half}, {_bowNock, 0.0f}, 0.018f * look.scale, Color::Hex("#EDE6D2"));
    m.AddLine({_bowNock, 0.0f}, {0.0f, -half}, 0.018f * look.scale, Color::Hex("#EDE6D2"));
}

void UnitPuppet::LateUpdate() {
    const float t = Time::time();
    const float dt = Time::deltaTime();
    const bool limp = !animator || !animator->enabled();
    if (limp) {
        // The ragdoll owns the body now: the limbs flop toward a sprawl.
        if (!_limp) _limpTime = 0.0f;
        _limp = true;
        _limpTime += dt;
        Pose target;
        target.hipsY = _current.hipsY;
        target.torso = -35.0f;
        target.head = 35.0f;
        target.armFront = 130.0f;
        target.armBack = -70.0f;
        target.legFront = 45.0f;
        target.legBack = -30.0f;
        // Exponential easing makes the flop take the same time at any frame rate. At 60 frames a
        // second k is about 0.11 per frame.
        const float k = 1.0f - std::exp(-7.0f * dt);
        _current.torso = Lerp(_current.torso, target.torso, k);
        _current.head = Lerp(_current.head, target.head, k);
        // Arms may have been raised overhead, so they take the short way down: a back arm at 176
        // goes up to 290, which is the same direction as -70, rather than back through 246
        // degrees.
        _current.armFront = LerpAngle(_current.armFront, target.armFront, k);
        _current.armBack = LerpAngle(_current.armBack, target.armBack, k);
        _current.legFront = Lerp(_current.legFront, target.legFront, k);
        _current.legBack = Lerp(_current.legBack, target.legBack, k);
        // Starts from the last animated pose, so there is no snap when the animator goes off. The
        // hips' height and the wrist keep their last values, and recoil and bow are no longer
        // updated.
        Apply(_current);
        return;
    }
    Pose p = Posed(t);
    // The archer's draw and release come from the aiming rig's weights.
    float draw = 0.0f;
    if (aimRig && parts.armFront) {
        const float w = aimRig->enabled() ? aimRig->leftHand.positionWeight : 0.0f;
        // With no weight the blend adds a finite aim's difference times zero: nothing, to any angle
        // but zero. The aim is only worked out where it can show.
        if (w != 0.0f || p.armFront == 0.0f || p.armBack == 0.0f) {
            float aim = 162.0f;
            if (shooting && parts.handFront) {
                // Apply runs at the end of this method, so the hand is still where it was last
                // posed. Only the direction of the velocity is used.
                const Vector3 from = parts.handFront->transform()->position();
                const Vector3 v = Helpers::GetProjectileVelocity(shooting->shootTarget, from, 0.7f);
                aim = engine::fmath::Atan2(v.y, v.x) * math::Rad2Deg;
            }
            // An arm at angle 0 hangs down, hence the 90, and it turns with the torso, hence the
            // subtraction. Aiming level at 0 with the torso at 2 gives 88. The recoil is already
            // in p.torso, so a hit doesn't throw off the aim.
            const float armAim = aim + 90.0f - p.torso;
            p.armFront = LerpAngle(p.armFront, armAim, w);
            p.armBack = LerpAngle(p.armBack, armAim - 8.0f, w);
        }
        // Shortens the drawing arm to 0.6 of its length at full weight. At weight 0 the scale is
        // back to 1.
        if (parts.armBack) parts.armBack->transform()->SetLocalScale(Vector3(1.0f, 1.0f - 0.4f * w, 1.0f));
        // The string follows the arm only while the arrow is on it. Once the arrow is hidden the
        // string returns to rest at once, even if the arm's weight is still fading.
        draw = fakeArrow && fakeArrow->activeSelf() ? w : 0.0f;
        PoseBow(draw);
    }
    // Kept as the starting point for the limp easing.
    _current = p;
    _limp = false;
    Apply(p);
}

// ---- hit flash ----------------------------------------------------------------------------------

void UnitHitFlash::Start() {
    if (unit) _lastHp = unit->CurrentHp();
    _shown = PresentationShown();
}

void UnitHitFlash::LateUpdate() {
    const float dt = Time::deltaTime();
    if (BaseUnit* u = unit.get()) {
        const int hp = u->CurrentHp();
        // Only a drop counts as a hit. Healing just raises the value to compare with, and several
        // hits between two updates restart the flash once rather than adding up.
        if (hp < _lastHp) {
            _flash = kFlashSeconds;
            _kick = 1.0f;
        }
        _lastHp = hp;
    }
    _flash -= dt;
    // The frame's length hardly ever changes, and the decay is a function of it alone.
    if (!SameBits(dt, _decayDt)) {
        _decayDt = dt;
        _decay = std::exp(-9.0f * dt);
    }
    // Decays already on the frame of the hit, so at 60 frames a second the puppet first sees about
    // 0.86, not 1.
    _kick *= _decay;
    const float f = _flash > 0.0f ? 0.85f : 0.0f;
    // The flash only shows; the kick moves the body, so it is kept where nothing is drawn.
    if (_shown)
        for (const auto& r : renderers)
            if (r) r->material.flash = f;
    if (puppet) puppet->kick = _kick;
}

// ---- stun stars ---------------------------------------------------------------------------------

void StunStars::LateUpdate() {
    if (!PresentationShown()) return StopLateUpdates();
    const float t = Time::time();
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        // Spaces the stars evenly round the circle; three of them sit 120 degrees apart. With no
        // stars the loop never runs, so the division by the count is never by zero.
        const float a = t * 4.0f + kTau * static_cast<float>(i) / static_cast<float>(stars.size());
        Transform* tr = stars[i]->transform();
        tr->SetLocalPosition(
            Vector3(engine::fmath::Cos(a) * radius, engine::fmath::Sin(a) * radius * 0.35f, 0));
        // Size follows the height on the flattened orbit, from 0.55 at the bottom to 1.05 at the
        // top.
        const float s = 0.8f + 0.25f * engine::fmath::Sin(a);
        tr->SetLocalScale(Vector3(s, s, 1));
        tr->SetLocalEulerAngles(Vector3(0, 0, t * 120.0f));
    }
}

// ---- balloon ------------------------------------------------------------------------------------

void BalloonLook::Start() {
    _shown = PresentationShown();
    // The handler captures a bare this, so the subscription must not outlive the component; _pop
    // holds on to it.
    if (auto* balloon = GetComponent<BalloonController>())
        _pop = balloon->onPop.Subscribe([this] { _popped = true; });
}

void BalloonLook::LateUpdate() {
    const float t = Time::time() + phase;
    // The floor keeps the speed below finite when the frame time is zero.
    const float dt = std::max(Time::deltaTime(), 1e-4f);
    const Vector3 pos = transform()->position();
    // There is no earlier position on the first update, so the speed counts as zero instead of a
    // leap from the default position.
    const float vx = _hasLast ? (pos.x - _lastPosition.x) / dt : 0.0f;
    _lastPosition = pos;
    _hasLast = true;
    // The envelope lags behind the flyer's travel and sways on its own.
    if (!SameBits(dt, _easeDt)) {
        _easeDt = dt;
        _ease = 1.0f - std::exp(-3.0f * dt);
    }
    // Pushes against the travel and saturates at a speed of 5, where 5 * 0.06 reaches the 0.3
    // limit. The easing makes the envelope trail behind changes of speed.
    _swing = Lerp(_swing, std::clamp(-vx * 0.06f, -0.3f, 0.3f), _ease);
    const Vector2 artPos{0.12f * engine::fmath::Sin(1.3f * t) + _swing, 0.07f * engine::fmath::Sin(1.9f * t)};
    if (art) {
        art->transform()->SetLocalPosition(Vector3(artPos, 0));
        // A popped envelope shrivels to a rag as it goes.
        if (_popped) {
            const Vector3 sc = art->transform()->localScale();
            // Shrinks by 3 per second down to 0.3, so from full size it takes about a quarter of a
            // second.
            const float k = std::max(0.3f, sc.x - 3.0f * dt);
            art->transform()->SetLocalScale(Vector3(k, k, 1));
        }
    }
    // The rope only shows: nothing holds on to it.
    if (!rope || !_shown) return;
    auto* balloon = GetComponent<BalloonController>();
    const bool attached = balloon && balloon->isAttached && ropeAnchor;
    const Vector2 knot = artPos + Vector2(0, -radius * 1.12f);
    Vector2 end;
    if (attached) {
        // The rope is drawn in the balloon's own space, so the anchor's world position has to be
        // brought into it. Without an attached balloon and an anchor the end dangles ropeLength
        // below the knot.
        const Vector3 a = transform()->InverseTransformPoint(ropeAnchor->transform()->position());
        end = {a.x, a.y};
    } else {
        end = knot + Vector2(0.15f * engine::fmath::Sin(2.2f * t), -ropeLength);
    }
    // A slack rope bends away from the travel and wobbles.
    const Vector2 mid = (knot + end) * 0.5f;
    const Vector2 dir = end - knot;
    // The floor prevents a division by zero when the anchor sits right on the knot.
    const float len = std::max(0.01f, std::sqrt(dir.x * dir.x + dir.y * dir.y));
    // For a rope hanging straight down this points to +x. Flying to the right makes _swing
    // negative, so the rope bows to the left, behind the travel.
    const Vector2 normal{-dir.y / len, dir.x / len};
    const float bend = 0.12f * engine::fmath::Sin(1.7f * t + 0.4f) + _swing * 0.8f;
    // The three points must be stored before the mesh is marked stale, since BuildRope reads them
    // from the fields.
    _knot = knot;
    _ctrl = mid + normal * bend;
    _end = end;
    if (rope->hasBuilder())
        rope->MarkStale();
    else
        rope->SetBuilder([self = Ref<BalloonLook>(this)](ShapeMesh& m) {
            if (self) self->BuildRope(m);
        });
}

// Samples a quadratic curve at 11 points. The rope doesn't pass through _ctrl: its middle moves by
// only half the bend, so a bend of 0.24 shifts it by 0.12.
void BalloonLook::BuildRope(ShapeMesh& m) const {
    Vector2 pts[11];
    for (int i = 0; i <= 10; ++i) {
        const float u = static_cast<float>(i) / 10.0f;
        pts[i] = _knot * ((1 - u) * (1 - u)) + _ctrl * (2 * u * (1 - u)) + _end * (u * u);
    }
    // The wide dark line goes first and the narrower light one over it, leaving a dark edge on
    // both sides.
    m.AddPolyline(pts, 0.055f, Color::Hex("#1A1410"));
    m.AddPolyline(pts, 0.03f, Color::Hex("#C9B48A"));
}

// ---- flag ---------------------------------------------------------------------------------------

void FlagLook::LateUpdate() {
    // Comes before the presentation check because the flag's position matters even where nothing
    // is drawn. After the drop the flag is no longer pulled to the hand.
    if (EnemyFlag* f = flag.get(); f && !f->dropped() && hand)
        f->transform()->SetPosition(hand->transform()->position());
    // The cloth only shows.
    if (!cloth || !PresentationShown()) return;
    // A fallen pole keeps its cloth on the upper side instead of pushing it into the ground.
    const Vector3 along = transform()->rotation() * Vector3(1, 0, 0);
    cloth->transform()->SetLocalScale(Vector3(along.y < -0.2f ? -1.0f : 1.0f, 1.0f, 1.0f));
    // Wraps to 0 up to 1, about 0.7 seconds per wave. The scale term shifts the wave between
    // carriers of different size.
    _phase = std::fmod(Time::time() * 1.4f + look.scale * 0.37f, 1.0f);
    if (cloth->hasBuilder())
        cloth->MarkStale();
    else
        cloth->SetBuilder([self = Ref<FlagLook>(this)](ShapeMesh& m) {
            if (self) enemy_art::FlagCloth(m, self->look, self->_phase, self->width, self->height);
        });
}

// ---- shield -------------------------------------------------------------------------------------

void ShieldPose::LateUpdate() {
    if (!plate || !shieldAnimator || !shieldAnimator->enabled()) return;
    const AnimatorStateInfo info = shieldAnimator->GetCurrentAnimatorStateInfo(0);
    float angle = 0.0f;
    // A half sine: the plate swings out to 80 degrees at phase 0.5 and is back at 0 by the end, so
    // the loop has no jump. In other states it rests at 0, and while the animator is disabled it
    // keeps its last angle.
    if (info.IsName("ShieldLoop"))
        angle = 80.0f * engine::fmath::Sin(math::Pi * std::clamp(info.phase, 0.0f, 1.0f));
    plate->transform()->SetLocalEulerAngles(Vector3(0, 0, -angle));
}

// ---- flyer ------------------------------------------------------------------------------------

void FlyerDrag::FixedUpdate() {
    auto* rb = GetComponent<Rigidbody>();
    if (!rb) return;
    const BalloonController* balloon = fly ? fly->balloonController.get() : nullptr;
    const float drag = balloon && balloon->isAttached ? balloonDrag : freeDrag;
    // Sets the drag only when it changes, so the body isn't written to on each physics step. A
    // missing fly state or balloon counts as free.
    if (rb->drag() != drag) rb->SetDrag(drag);
}

// ---- ragdoll ------------------------------------------------------------------------------------

void RagdollDamper::LateUpdate() {
    RagDollController* rd = ragDoll.get();
    if (!rd || !rd->activated()) return;
    Rigidbody* rb = rd->pushRb.get();
    const float dt = Time::deltaTime();
    // A negative _since means the ragdoll has not been handled yet, so the damping of the push
    // happens once. A negative _sinking likewise means that sinking has not begun.
    if (_since < 0.0f) {
        _since = 0.0f;
        // Without joints the whole push lands on one body; limbs would have shared it, so keep a quarter:
        // a hop back rather than a flight over the castle.
        if (rb) {
            rb->SetVelocity(rb->velocity() * 0.25f);
            rb->SetDrag(1.5f);
            rb->SetAngularVelocity(Vector3(0, 0, -Random::Range(2.5f, 4.5f)));
        }
    } else {
        _since += dt;
        // After the hop the drag is eased so the body can drop freely. This stops once sinking
        // starts, or it would undo the heavier drag set below.
        if (_since > 0.4f && _sinking < 0.0f && rb) {
            rb->SetDrag(0.3f);
            rb->SetAngularDrag(2.0f);
        }
    }
    // The first collider stands for the whole set; its being disabled is the sign that the body
    // has begun to sink.
    const bool collidersOff = !rd->colliders.empty() && rd->colliders[0] && !rd->colliders[0]->enabled();
    if (collidersOff && _sinking < 0.0f) {
        _sinking = 0.0f;
        if (rb) {
            // Heavy drag and no spin turn the fall into a slow, steady descent.
            rb->SetDrag(6.0f);
            rb->SetAngularVelocity(Vector3(0));
        }
    }
    if (_sinking >= 0.0f) {
        _sinking += dt;
        // Fades from opaque to clear over kSinkSeconds; halfway through, alpha is 0.5. The clamp
        // holds it at 0 if the object lives on after that.
        const float alpha = std::clamp(1.0f - _sinking / RagDollController::kSinkSeconds, 0.0f, 1.0f);
        for (const auto& r : renderers)
            if (r) r->color = r->color.WithAlpha(alpha);
    }
}

} // namespace content
