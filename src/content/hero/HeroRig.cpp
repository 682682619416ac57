/*
 * Poses the hero's separate body parts each frame and animates the small effects around the hero
 * and its arrows. HeroBodyPose sets the order: it places hip, torso, head and legs, then finds
 * both shoulders and hands them to HeroAimRig::Pose, or swings the arms itself while the rig is
 * off. The rig turns the weapon's state into one draw amount that moves nocked arrow, string and
 * draw hand together. Once the animator is off, posing stops, and HeroRagdollJoints hinges the
 * limbs together when the ragdoll is activated.
 */
#include "content/hero/HeroRig.h"

#include "engine/physics/HingeJoint.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Time.h"
#include "game/battle/BaseProjectile.h"
#include "game/battle/PlayerController.h"
#include "game/battle/WeaponBow.h"
#include "game/enemies/RagDollController.h"

#include <cmath>

using namespace engine;

namespace content {

namespace {
Vector2 Dir(float degrees) {
    const float r = degrees * math::Deg2Rad;
    return {engine::fmath::Cos(r), engine::fmath::Sin(r)};
}
Vector2 Rotate(Vector2 v, float degrees) {
    const float r = degrees * math::Deg2Rad, c = engine::fmath::Cos(r), s = engine::fmath::Sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
void Place(const Ref<GameObject>& part, Vector2 p, float degrees, PartTurn& last, Vector2 scale = {1, 1}) {
    if (!part) return;
    Transform* t = part->transform();
    t->SetLocalPosition(Vector3(p, 0.0f));
    last.Apply(*t, degrees, [](float d) { return math::RotationZ(d); });
    t->SetLocalScale(Vector3(scale, 1.0f));
}
} // namespace

void HeroSkin::OnEnable() {
    for (const auto& p : parts)
        if (p) p->SetActive(true);
}

void HeroSkin::OnDisable() {
    for (const auto& p : parts)
        if (p) p->SetActive(false);
}

void BowString::LateUpdate() {
    if (!_renderer) _renderer = GetComponent<ShapeRenderer>();
    // _drawn starts at -1, outside the 0..1 range of draw, so the first update builds the mesh
    // even at rest; later ones rebuild it only after the draw has changed.
    if (!_renderer || std::fabs(draw - _drawn) < 1e-4f) return;
    _drawn = draw;
    // At full draw the nock sits at x = -0.08 - 0.36 = -0.44. Rest and travel must match nockX in
    // HeroAimRig::Pose, or string and arrow tail would part.
    const Vector2 nock(topTip.x - hero_dims::FullDraw * draw, 0.0f);
    ShapeMesh& m = _renderer->mesh();
    m.Clear();
    m.AddLine(topTip, nock, 0.025f, color, true).AddLine(nock, bottomTip, 0.025f, color, true);
}

void HeroAimRig::Start() { _shown = PresentationShown(); }

void HeroAimRig::Pose(Vector2 frontShoulder, Vector2 backShoulder, float lean) {
    using namespace hero_dims;
    PlayerController* p = player.get();
    if (p && p->playerAim) {
        const Vector3 f = p->playerAim->transform()->rotation() * Vector3(0, 0, 1);
        // An aim node pointing almost straight along z gives no usable angle in the plane, so the
        // last one is kept.
        if (f.x * f.x + f.y * f.y > 1e-6f) _aim = engine::fmath::Atan2(f.y, f.x) * math::Rad2Deg;
    }
    BaseWeapon* weapon = p ? p->CurrentWeapon() : nullptr;
    float phase = 1.0f;
    if (ikAnimator) {
        const AnimatorStateInfo info = ikAnimator->GetCurrentAnimatorStateInfo(0);
        if (info.IsName("BowShoot")) phase = info.phase;
    }
    float target = weapon && weapon->CanShoot() ? 1.0f : 0.0f;
    if (phase < 0.3f) target = 0.0f;
    // Release is instant, while drawing climbs by 3.5 per second, so a full draw takes about 0.29
    // s.
    _draw = target < _draw ? target : std::min(target, _draw + Time::deltaTime() * 3.5f);
    // The shot turns the bow arm by an extra 7 degrees that fade linearly; at phase 0.15 it is
    // still 3.5.
    const float recoil = phase < 0.3f ? (1.0f - phase / 0.3f) * 7.0f : 0.0f;
    const float arm = _aim + recoil;

    Place(parts.armFront, frontShoulder, arm, _turned[0]);
    const float nockX = StringRestX - FullDraw * _draw;
    if (_shown) PoseDrawArm(frontShoulder, backShoulder, arm, nockX);

    if (auto* bow = dynamic_cast<WeaponBow*>(weapon)) {
        // The arrow's centre lies half its length ahead of the nock, so its x runs from 0.32 at
        // rest to -0.04 at full draw.
        if (BaseProjectile* nocked = bow->currentArrow())
            nocked->transform()->SetLocalPosition(Vector3(nockX + ArrowHalf, 0.0f, 0.0f));
        // The string only shows.
        if (PresentationShown())
            if (BowString* s = bow->GetComponentInChildren<BowString>()) s->draw = _draw;
    }
    (void)lean;
}

// The draw hand rests at the chest while the next arrow comes, then takes the string back to the
// cheek; the elbow trails behind along the arrow's line, as an archer's does.
void HeroAimRig::PoseDrawArm(Vector2 frontShoulder, Vector2 backShoulder, float arm, float nockX) {
    using namespace hero_dims;
    const Vector2 nock = frontShoulder + Dir(arm) * (BowGrip + nockX);
    const Vector2 chest = backShoulder + Vector2(0.12f, -0.2f);
    // The hand covers 15% of the way to the nock while the string is at rest and reaches it from a
    // draw of 0.85 on; the clamp stops it from overshooting.
    const Vector2 hand = chest + (nock - chest) * math::Clamp01(0.15f + _draw);
    const Vector2 elbow = backShoulder - Dir(arm) * (0.08f + 0.1f * _draw) + Dir(arm - 90.0f) * 0.07f;
    const Vector2 upper = elbow - backShoulder, fore = hand - elbow;
    // No joint angles are solved: each half of the arm is turned toward its end point and
    // stretched along x to reach it, with a floor of 0.35 so the art never collapses.
    Place(parts.armBackUpper, backShoulder, engine::fmath::Atan2(upper.y, upper.x) * math::Rad2Deg, _turned[1],
          {std::max(0.35f, glm::length(upper) / UpperArm), 1.0f});
    Place(parts.armBackFore, elbow, engine::fmath::Atan2(fore.y, fore.x) * math::Rad2Deg, _turned[2],
          {std::max(0.35f, glm::length(fore) / ForeArm), 1.0f});
}

void HeroBodyPose::Start() { _shown = PresentationShown(); }

void HeroBodyPose::LateUpdate() {
    using namespace hero_dims;
    Animator* a = animator.get();
    if (!a || !a->enabled()) return;
    const float t = Time::time();
    const AnimatorStateInfo state = a->GetCurrentAnimatorStateInfo(0);
    const float win = state.IsName("Win") ? a->GetBlendWeight(0) : 0.0f;
    const float breath = engine::fmath::Sin(t * 2.0f * math::Pi / 2.4f);
    // Without the cheer the hop is win * 0.16 (a zero, of win's sign) times anything finite: no sine.
    const float jump =
        win == 0.0f ? win * 0.16f : win * 0.16f * std::fabs(engine::fmath::Sin(t * 2.0f * math::Pi / 0.75f));
    const bool aiming = aimRig && aimRig->isActiveAndEnabled();
    // Pose refreshes the aim further down, so the body leans by the angle of the previous frame.
    const float aim = aiming ? aimRig->aimDegrees() : 0.0f;

    const Vector2 hip(0.0f, HipY + 0.012f * breath + jump);
    const float lean = aim * 0.1f - 2.0f * (1.0f - win);
    // Torso, head and legs carry nothing a battle reads (their bodies only fall with the hero once
    // the castle is lost); the bow arm holds the arrow, so it is posed everywhere.
    if (_shown) {
        const float stretch = 1.0f + 0.018f * breath;
        Place(parts.torso, hip, lean, _turned[0], {1.0f, stretch});
        // The neck follows the stretched torso length, otherwise the head would come loose with
        // every breath.
        const Vector2 neck = hip + Rotate({0.0f, TorsoLength * stretch}, lean);
        const float headTilt = aim * 0.25f + win * 12.0f + 1.5f * breath;
        Place(parts.head, neck + Rotate({0.02f, HeadRadius - 0.03f}, lean), lean * 0.5f + headTilt, _turned[1]);
        const float tuck = jump * 60.0f;
        Place(parts.legFront, hip + Vector2(0.05f, 0.0f), 9.0f + tuck, _turned[2]);
        Place(parts.legBack, hip + Vector2(-0.05f, 0.0f), -9.0f + tuck * 0.5f, _turned[3]);
    }

    const Vector2 front = hip + Rotate({0.05f, 0.5f}, lean);
    const Vector2 back = hip + Rotate({-0.05f, 0.48f}, lean);
    if (aiming) {
        aimRig->Pose(front, back, lean);
        return;
    }
    // Without the rig: a cheer when winning, arms at rest otherwise.
    const float wave = engine::fmath::Sin(t * 2.0f * math::Pi / 0.75f) * 12.0f * win;
    // With win at 0 the arm hangs at -80 degrees; at 1 it waves between 38 and 62.
    Place(parts.armFront, front, math::LerpUnclamped(-80.0f, 50.0f + wave, win), _turned[4]);
    if (!_shown) return;
    const float upper = math::LerpUnclamped(-100.0f, 130.0f - wave, win);
    Place(parts.armBackUpper, back, upper, _turned[5]);
    Place(parts.armBackFore, back + Dir(upper) * UpperArm, upper - 15.0f * win, _turned[6]);
}

void HeroRagdollJoints::LateUpdate() {
    // Waits for the ragdoll and then runs once, since a second pass would add every hinge again.
    if (_joined || !ragdoll || !ragdoll->activated()) return;
    _joined = true;
    Rigidbody* torso = parts.torso ? parts.torso->GetComponent<Rigidbody>() : nullptr;
    auto join = [](const Ref<GameObject>& part, Rigidbody* to, Vector2 anchor, float limit) {
        if (!part || !to) return;
        auto* joint = part->AddComponent<HingeJoint>();
        joint->SetConnectedBody(to);
        joint->SetAnchor(anchor);
        joint->SetLimits(-limit, limit);
    };
    // The head pivots at the neck, 0.16 below its centre, mirroring the offset HeroBodyPose places
    // it with; the other limbs turn about their own origin.
    join(parts.head, torso, Vector2(-0.02f, -hero_dims::HeadRadius + 0.03f), 35.0f);
    join(parts.legFront, torso, Vector2(0.0f), 70.0f);
    join(parts.legBack, torso, Vector2(0.0f), 70.0f);
    join(parts.armFront, torso, Vector2(0.0f), 120.0f);
    join(parts.armBackUpper, torso, Vector2(0.0f), 120.0f);
    join(parts.armBackFore, parts.armBackUpper ? parts.armBackUpper->GetComponent<Rigidbody>() : nullptr,
         Vector2(0.0f), 100.0f);
}

void HeroStunStars::LateUpdate() {
    if (!PresentationShown()) return StopLateUpdates();
    _time += Time::deltaTime();
    Transform* head = transform()->parent();
    if (head) transform()->SetPosition(head->position() + Vector3(0.0f, height, -0.05f));
    transform()->SetRotation(Quaternion(1, 0, 0, 0));
    const int n = transform()->childCount();
    for (int i = 0; i < n; ++i) {
        // The children share the circle evenly, so three stars sit 120 degrees apart. Without
        // children the loop never divides by n.
        const float a = _time * 4.0f + 2.0f * math::Pi * static_cast<float>(i) / static_cast<float>(n);
        Transform* star = transform()->GetChild(i);
        const float depth = 0.75f + 0.25f * engine::fmath::Sin(a);
        star->SetLocalPosition(
            Vector3(engine::fmath::Cos(a) * radius, engine::fmath::Sin(a) * radius * 0.3f, 0.0f));
        star->SetLocalScale(Vector3(depth));
        star->SetLocalRotation(math::RotationZ(_time * 200.0f));
    }
}

// Start has to run while the effect still hangs on the arrow, because a later change of parent is
// the only sign that it was dropped.
void ArrowTrail::Start() { _parent = transform()->parent(); }

void ArrowTrail::LateUpdate() {
    if (!_left && transform()->parent() != _parent) {
        _left = true;
        if (auto* ps = GetComponent<ParticleSystem>()) ps->Stop();
        Destroy(gameObject(), fadeSeconds);
    }
    if (_left)
        if (auto* r = GetComponent<ShapeRenderer>())
            r->color.a = std::max(0.0f, r->color.a - Time::deltaTime() * 6.0f);
}

void ArrowFlame::LateUpdate() {
    BaseProjectile* arrow = GetComponentInParent<BaseProjectile>();
    auto* ps = GetComponent<ParticleSystem>();
    if (!ps || !arrow) return;
    // inGame() does not tell a nocked arrow from a landed one, so _flew does; a negative _landed
    // means no landing yet.
    if (arrow->inGame()) _flew = true;
    if (_flew && _landed < 0.0f && !arrow->inGame()) _landed = Time::time();
    if (_landed >= 0.0f && Time::time() - _landed > burnAfterLanding && ps->isEmitting()) ps->Stop();
}

void CollectibleBob::LateUpdate() {
    // The bob only shows: the item is picked up by its own collider.
    if (!PresentationShown()) return StopLateUpdates();
    _time += Time::deltaTime();
    if (!look) return;
    look->transform()->SetLocalPosition(Vector3(0.0f, 0.12f * engine::fmath::Sin(_time * 2.2f), 0.0f));
    // Position and scale are overwritten each frame, so a fixed offset or size belongs on a child
    // of look.
    look->transform()->SetLocalScale(Vector3(1.0f + 0.06f * engine::fmath::Sin(_time * 4.4f)));
}

} // namespace content
