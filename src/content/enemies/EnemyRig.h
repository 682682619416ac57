// The enemies' puppets: body parts posed each frame from the unit's animator (walk cycle, swing with
// its event frame, stun wobble, flying under the balloon, the archer's draw), hit flashes and kicks,
// circling stun stars, the balloon's bending rope, waving flags, the shield's guard and ragdolls that
// tumble and sink.
#pragma once

#include "content/PartTurn.h"
#include "content/enemies/EnemyArt.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/util/Event.h"

#include <vector>

class BaseUnit;
class LimbAimRig;
class EnemyFlag;
class SkeletonShieldController;
class RagDollController;
class UnitStateShootArrow;
class UnitStateFly;

namespace content {

struct PuppetParts {
    engine::Ref<engine::GameObject> hips, torso, head, armBack, armFront, legBack, legFront;
    engine::Ref<engine::GameObject> handFront, handBack; // at the ends of the arms
    engine::Ref<engine::GameObject> weapon;              // turned at the wrist by the state
};

class UnitPuppet : public engine::Component {
  public:
    enemy_art::Look look;
    enemy_art::Dims dims{};
    PuppetParts parts;
    engine::Ref<engine::Animator> animator;
    engine::Ref<BaseUnit> unit;
    engine::Ref<LimbAimRig> aimRig;            // archers
    engine::Ref<UnitStateShootArrow> shooting; // archers: where the arrows go
    engine::Ref<EnemyFlag> flag;               // carried in the back hand
    engine::Ref<SkeletonShieldController> shield;
    engine::Ref<engine::GameObject> bow; // archers: the bow on the front hand
    engine::Ref<engine::ShapeRenderer> bowString;
    engine::Ref<engine::GameObject> fakeArrow;
    engine::Ref<UnitStateFly> fly; // flyers: flail once the balloon is shot
    float kick = 0.0f;             // set by the hit flash: lean back after a hit
    float phaseOffset = 0.0f;

    void Start() override;
    void LateUpdate() override;

  private:
    struct Pose {
        float hipsY = 0, hipsX = 0, torso = 0, head = 0, armBack = 0, armFront = 0, legBack = 0, legFront = 0;
        float wrist = 45.0f;
    };
    Pose Posed(float t) const;
    void Apply(const Pose& p);
    void PoseBow(float draw);
    void BuildBowString(engine::ShapeMesh& m) const;
    float _bowNock = -1.0f; // where the string's middle was last put (local x)

    static void Rotate(const engine::Ref<engine::GameObject>& go, float degrees, PartTurn& last);
    PartTurn _turned[8]; // torso, back arm, front arm, head, back leg, front leg, weapon, nocked arrow

    Pose _current;
    bool _limp = false;
    float _limpTime = 0.0f;
    bool _legsShown = true; // posed only where someone may see them
};

// White flash for 0.08 s on every hit, and the kick the puppet leans with.
class UnitHitFlash : public engine::Component {
  public:
    engine::Ref<BaseUnit> unit;
    engine::Ref<UnitPuppet> puppet;
    std::vector<engine::Ref<engine::ShapeRenderer>> renderers;

    void Start() override;
    void LateUpdate() override;

    static constexpr float kFlashSeconds = 0.08f;

  private:
    int _lastHp = 0;
    float _flash = 0.0f;
    float _kick = 0.0f;
    float _decayDt = -1.0f, _decay = 1.0f; // the kick's decay over a frame of _decayDt
    bool _shown = true; // something may draw the flash
};

// Stars circling over a stunned unit's head.
class StunStars : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> stars;
    float radius = 0.3f;
    void LateUpdate() override;
};

// The balloon's look: bobs a little on its own, keeps its rope to the flyer's hands bending, and
// lets it dangle once released.
class BalloonLook : public engine::Component {
  public:
    engine::Ref<engine::GameObject> art;        // the envelope (the controller's pivot)
    engine::Ref<engine::GameObject> ropeAnchor; // the flyer's grip
    engine::Ref<engine::ShapeRenderer> rope;
    float radius = 0.7f;
    float ropeLength = 1.2f;
    float phase = 0.0f;

    void Start() override;
    void LateUpdate() override;

  private:
    bool _popped = false;
    engine::Subscription _pop;
    float _swing = 0.0f;
    float _easeDt = -1.0f, _ease = 0.0f; // how far the swing eases in a frame of _easeDt
    engine::Vector3 _lastPosition{0.0f};
    bool _hasLast = false;
    bool _shown = true; // something may draw the rope
    // The rope's curve as of this frame, drawn from these when it is drawn at all.
    engine::Vector2 _knot{0.0f}, _ctrl{0.0f}, _end{0.0f};
    void BuildRope(engine::ShapeMesh& m) const;
};

// The flag's cloth waves; while carried the flag rides in the back hand.
class FlagLook : public engine::Component {
  public:
    enemy_art::Look look;
    engine::Ref<engine::ShapeRenderer> cloth;
    engine::Ref<engine::GameObject> hand;
    engine::Ref<EnemyFlag> flag;
    float width = 0.55f, height = 0.38f, poleLength = 1.5f;

    void LateUpdate() override;

  private:
    float _phase = 0.0f;
};

// Lowers the shield while its "ShieldLoop" plays (a flyer fell on it), held up otherwise.
class ShieldPose : public engine::Component {
  public:
    engine::Ref<engine::Animator> shieldAnimator;
    engine::Ref<engine::GameObject> plate;
    void LateUpdate() override;
};

// The balloon holds a flyer back: a slow, gentle descent while it is attached, a free fall once it is
// shot, and a body like any walker's after touchdown.
class FlyerDrag : public engine::Component {
  public:
    engine::Ref<UnitStateFly> fly;
    float balloonDrag = 2.4f;
    float freeDrag = 0.1f;
    void FixedUpdate() override;
};

// A limp goblin: the push is soaked up in a fraction of a second, the body spins as it tumbles, and
// it fades while it sinks through the ground.
class RagdollDamper : public engine::Component {
  public:
    engine::Ref<RagDollController> ragDoll;
    std::vector<engine::Ref<engine::ShapeRenderer>> renderers;

    void LateUpdate() override;

  private:
    float _since = -1.0f;
    float _sinking = -1.0f;
};

} // namespace content
