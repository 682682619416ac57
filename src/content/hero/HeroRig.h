// The hero's puppet: body parts posed each frame from the hero's animator (breathing idle, the win
// cheer) and from the aiming rig (bow arm toward the aim, string drawn while an arrow is nocked).
#pragma once

#include "content/PartTurn.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/ShapeRenderer.h"

#include <vector>

class PlayerController;
class RagDollController;

namespace content {

// The body parts every skin draws on (siblings, so each can become a ragdoll limb).
struct HeroParts {
    engine::Ref<engine::GameObject> legBack, legFront, torso, head, armFront, armBackUpper, armBackFore;
    engine::Ref<engine::GameObject> weaponSlot;
};

// Hero-local lengths of the puppet.
namespace hero_dims {
inline constexpr float HipY = 0.72f;
inline constexpr float TorsoLength = 0.58f;
inline constexpr float HeadRadius = 0.19f;
inline constexpr float ArmLength = 0.5f;
inline constexpr float UpperArm = 0.27f;
inline constexpr float ForeArm = 0.27f;
inline constexpr float LegLength = 0.72f;
inline constexpr float BowGrip = 0.52f; // the weapon slot sits this far down the bow arm
inline constexpr float StringRestX = -0.08f;
inline constexpr float FullDraw = 0.36f;
inline constexpr float ArrowHalf = 0.4f;
} // namespace hero_dims

// The meshes one skin puts on the shared parts; shown while the skin's object is active.
class HeroSkin : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> parts;
    void OnEnable() override;
    void OnDisable() override;
};

// The bow's string: tips fixed, nocking point pulled back by `draw` (0..1).
class BowString : public engine::Component {
  public:
    engine::Vector2 topTip{-0.08f, 0.56f};
    engine::Vector2 bottomTip{-0.08f, -0.56f};
    engine::Color color = engine::Color::Hex("#EDE6D2");
    float draw = 0.0f;
    void LateUpdate() override;

  private:
    engine::Ref<engine::ShapeRenderer> _renderer;
    float _drawn = -1.0f;
};

// The aiming rig: the bow arm follows the aim node, the other hand draws the string. Switched off for
// the victory pose and when the hero goes limp.
class HeroAimRig : public engine::Component {
  public:
    engine::Ref<PlayerController> player;
    engine::Ref<engine::Animator> ikAnimator;
    HeroParts parts;

    // Poses the arms and the bow; called by the body pose after the body is placed.
    void Pose(engine::Vector2 frontShoulder, engine::Vector2 backShoulder, float lean);
    void Start() override;
    float aimDegrees() const { return _aim; }
    float draw() const { return _draw; }

  private:
    void PoseDrawArm(engine::Vector2 frontShoulder, engine::Vector2 backShoulder, float arm, float nockX);
    float _aim = 8.0f;
    float _draw = 0.0f;
    PartTurn _turned[3]; // front arm, back upper arm, back forearm
    bool _shown = true;  // the drawing arm is posed only where someone may see it
};

// Poses legs, torso and head from the hero's animator and hands the arms to the aiming rig while it
// is on; stops when the animator is switched off (the ragdoll owns the parts then).
class HeroBodyPose : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<HeroAimRig> aimRig;
    HeroParts parts;
    void Start() override;
    void LateUpdate() override;

  private:
    bool _shown = true; // what carries nothing a battle reads is posed only where it may be seen
    PartTurn _turned[7]; // torso, head, front leg, back leg, front arm, back upper arm, back forearm
};

// Joins the limbs to the torso when the hero goes limp, so the body tumbles as one.
class HeroRagdollJoints : public engine::Component {
  public:
    engine::Ref<RagDollController> ragdoll;
    HeroParts parts;
    void LateUpdate() override;

  private:
    bool _joined = false;
};

// Stars circling over the fallen hero's head, kept level whatever the head does.
class HeroStunStars : public engine::Component {
  public:
    float radius = 0.32f;
    float height = 0.38f;
    void LateUpdate() override;

  private:
    float _time = 0.0f;
};

// A trail or flame handed over by an arrow: stops emitting once it has left the arrow, then goes.
class ArrowTrail : public engine::Component {
  public:
    float fadeSeconds = 1.2f;
    void Start() override;
    void LateUpdate() override;

  private:
    engine::Transform* _parent = nullptr;
    bool _left = false;
};

// The flame on a fire arrow: burns while nocked and flying, dies down a little after it lands.
class ArrowFlame : public engine::Component {
  public:
    float burnAfterLanding = 1.5f;
    void LateUpdate() override;

  private:
    bool _flew = false;
    float _landed = -1.0f;
};

// A slow bob and glow pulse for items lying on the field.
class CollectibleBob : public engine::Component {
  public:
    engine::Ref<engine::GameObject> look;
    void LateUpdate() override;

  private:
    float _time = 0.0f;
};

} // namespace content
