// The vector art of the hero's skins, bows, arrows and power-ups, drawn in each part's local frame.
#pragma once

#include "engine/render/Color.h"
#include "engine/render/ShapeMesh.h"

#include <string>

namespace content::hero_art {

enum class HeadGear { Hood, Helmet, FeatherCap, DarkHood, WizardHat, PlumedHelm };

struct SkinLook {
    engine::Color skin, hair, tunic, tunicDark, trousers, boots, gear, gearAccent, trim;
    HeadGear headGear = HeadGear::Hood;
    bool beard = false, mustache = false, cape = false, robe = false, belly = false, mask = false;
};

// The look of a hero identifier; identifiers without a designed look get a distinct tinted one.
SkinLook LookFor(const std::string& heroId);

void Torso(engine::ShapeMesh& m, const SkinLook& s);
void Cape(engine::ShapeMesh& m, const SkinLook& s);
void Head(engine::ShapeMesh& m, const SkinLook& s);
void ArmFront(engine::ShapeMesh& m, const SkinLook& s);
void UpperArm(engine::ShapeMesh& m, const SkinLook& s);
void ForeArm(engine::ShapeMesh& m, const SkinLook& s);
void Leg(engine::ShapeMesh& m, const SkinLook& s, bool front);

// Bows: grip at the origin, limbs along y, the string side at -x. `tier` grows with the visual level.
void PrimaryBow(engine::ShapeMesh& m, int tier);
void FireBow(engine::ShapeMesh& m, int tier);

// Arrows: 0.8 long, centred, the head at +x.
void Arrow(engine::ShapeMesh& m, bool fire);
void Streak(engine::ShapeMesh& m, engine::Color color);

void Dynamite(engine::ShapeMesh& m);
void FreezeBomb(engine::ShapeMesh& m);
void Star(engine::ShapeMesh& m, float radius, engine::Color color);

} // namespace content::hero_art
