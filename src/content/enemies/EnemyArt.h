// Vector art of the goblin and skeleton families: palettes, body parts, armour, weapons, shields,
// bows, balloons, flags, loose bones and the hit-point bar, drawn facing the castle (toward -x).
#pragma once

#include "engine/render/Color.h"
#include "engine/render/ShapeMesh.h"

namespace content::enemy_art {

enum class Family { Goblin, Skeleton };
enum class Kind { Walker, Shield, Archer, Flyer };

// What tells one unit type from another.
struct Look {
    Family family = Family::Goblin;
    Kind kind = Kind::Walker;
    bool armored = false;
    bool boss = false;
    float scale = 1.0f; // bosses are drawn larger
};

// Lengths of the puppet in unit-local world units (already scaled).
struct Dims {
    float hipY, legLength, torsoLength, headRadius, armLength, bodyWidth, shoulderDrop;
    float Height() const { return hipY + torsoLength + headRadius * 2.0f; }
    float NeckY() const { return hipY + torsoLength; }
};
Dims DimsFor(const Look& look);

struct Palette {
    engine::Color skin, skinShade, cloth, clothDark, wood, woodDark, metal, metalDark, accent, eye, outline;
};
Palette PaletteFor(const Look& look);

// Body parts, each around its joint: legs and arms hang from (0, 0); the torso rises from the hip;
// the head sits on the neck.
void Leg(engine::ShapeMesh& m, const Look& look, bool front);
void Arm(engine::ShapeMesh& m, const Look& look, bool front);
void Torso(engine::ShapeMesh& m, const Look& look);
void Head(engine::ShapeMesh& m, const Look& look);
// Armour plates (hidden until the unit has armour): helmet around the head joint, cuirass on the torso.
void Helmet(engine::ShapeMesh& m, const Look& look);
void Cuirass(engine::ShapeMesh& m, const Look& look);
void Pauldron(engine::ShapeMesh& m, const Look& look);
// Held at the hand, pointing along +y of the hand when raised (the blade or club end at the top).
void Weapon(engine::ShapeMesh& m, const Look& look);
float WeaponLength(const Look& look);
void Shield(engine::ShapeMesh& m, const Look& look);
engine::Vector2 ShieldSize(const Look& look);
// The bow's limbs without the string, centred on the grip, tips at (±0.0, ±half).
void Bow(engine::ShapeMesh& m, const Look& look, float half);
void Quiver(engine::ShapeMesh& m, const Look& look);
void ArrowShape(engine::ShapeMesh& m, engine::Color shaft, engine::Color head, engine::Color fletch);
void Balloon(engine::ShapeMesh& m, const Look& look, float radius);
void FlagPole(engine::ShapeMesh& m, const Look& look, float length);
// The cloth as a polygon, waving with `phase` (0..1).
void FlagCloth(engine::ShapeMesh& m, const Look& look, float phase, float width, float height);
// Loose bones of a skeleton's death.
enum class Bone { Skull, Ribs, Pelvis, ArmBone, LegBone, Jaw };
void LooseBone(engine::ShapeMesh& m, const Look& look, Bone bone);
engine::Vector2 BoneSize(const Look& look, Bone bone);
void Star(engine::ShapeMesh& m, engine::Vector2 c, float r, engine::Color color);

} // namespace content::enemy_art
