/*
 * Turns a hero's id into a set of colours and costume flags, and draws the hero's body parts,
 * bows, arrows and bombs as flat shapes. The SkinLook returned by LookFor is what the body part
 * functions read, while the weapons take a tier or a flag instead. Each drawing function adds its
 * shapes to the mesh it is given and keeps nothing between calls. Shapes are added from back to
 * front, so the order of the statements decides what covers what. Parts are drawn around their own
 * origin, with arms running along +x, legs hanging down and the face turned towards +x.
 */
#include "content/hero/HeroLooks.h"

#include "content/hero/HeroRig.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

using namespace engine;

namespace content::hero_art {

namespace {
Color H(const char* hex, float alpha = 1.0f) { return Color::Hex(hex, alpha); }
// Scales the colour and leaves alpha alone. Factors above 1 brighten, as the belt in Torso does
// with 1.2, and the result is not clamped here.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
void Poly(ShapeMesh& m, std::initializer_list<Vector2> pts, Color c) {
    std::vector<Vector2> v(pts);
    m.AddPolygon(v, c);
}
} // namespace

// Five ids have a fixed costume; everything else starts from the hooded ranger in the last branch.
// The nine colours are given by position, so they must follow the field order of SkinLook. Each
// braced assignment replaces the whole look, which is why the head gear and the flags are set
// after it.
SkinLook LookFor(const std::string& id) {
    SkinLook s;
    if (id == "warden") {
        s = {H("#D9A07A"), H("#4A3020"), H("#2C4F8C"), H("#1E3866"), H("#4A4F5A"),
             H("#2F3137"), H("#A9B0BA"), H("#E8E8E8"), H("#8C929C")};
        s.headGear = HeadGear::Helmet;
        s.beard = true;
    } else if (id == "merchant") {
        s = {H("#F0C29A"), H("#5A3A22"), H("#7A2E6B"), H("#E9D8B0"), H("#3F3A52"),
             H("#5A3A22"), H("#B3282D"), H("#F2C230"), H("#F2C230")};
        s.headGear = HeadGear::FeatherCap;
        s.mustache = true;
        s.belly = true;
    } else if (id == "sharpshooter") {
        s = {H("#C98E66"), H("#1A1A1E"), H("#1F3A3F"), H("#14282B"), H("#2B2B30"),
             H("#1A1A1E"), H("#23272E"), H("#B83A3A"), H("#3E6B70")};
        s.headGear = HeadGear::DarkHood;
        s.mask = true;
        s.cape = true;
    } else if (id == "stormcaller") {
        s = {H("#E2B99A"), H("#E8E8F0"), H("#2B3F8F"), H("#1D2C66"), H("#2B3F8F"),
             H("#3A2A4A"), H("#2B3F8F"), H("#FFE27A"), H("#7FD3FF")};
        s.headGear = HeadGear::WizardHat;
        s.beard = true;
        s.robe = true;
    } else if (id == "champion") {
        s = {H("#D7A27E"), H("#7A4A22"), H("#E0B84A"), H("#A8832E"), H("#5A2A22"),
             H("#6B4A1E"), H("#E0B84A"), H("#D9342B"), H("#FFF1B0")};
        s.headGear = HeadGear::PlumedHelm;
        s.cape = true;
    } else {
        s = {H("#E8B48A"), H("#6B3E1E"), H("#3E7A3A"), H("#2A5527"), H("#5A4632"),
             H("#3B2A1C"), H("#2F5E2E"), H("#C9A15A"), H("#7BA05B")};
        s.headGear = HeadGear::Hood;
        s.cape = true;
        // An empty id keeps the plain ranger colours, just like "ranger" itself.
        if (id != "ranger" && !id.empty()) {
            // Unknown heroes: a hooded archer in a colour of their own.
            const std::size_t h = std::hash<std::string>{}(id);
            // Maps the hash to a hue from 0 up to but not including 6, one unit per 60 degrees.
            // The same id gives the same colour throughout a run, but std::hash may differ between
            // standard libraries.
            const float hue = static_cast<float>(h % 360) / 60.0f;
            // Converts the hue to one colour channel between 0.2 and 0.55; the offsets 5, 3 and 1
            // select red, green and blue. Hue 0 gives (0.55, 0.2, 0.2), a dark red, and hue 2
            // gives (0.2, 0.55, 0.2), a green.
            const auto channel = [hue](float n) {
                const float k = std::fmod(n + hue, 6.0f);
                return 0.55f - 0.35f * std::max(0.0f, std::min({k, 4.0f - k, 1.0f}));
            };
            s.tunic = Color(channel(5), channel(3), channel(1));
            // The dark cloth and the hood are derived from the new tunic colour so that the
            // costume matches. The cape follows too, since Cape takes its colour from gear when
            // the head gear is a hood.
            s.tunicDark = Shade(s.tunic, 0.7f);
            s.gear = Shade(s.tunic, 0.8f);
        }
    }
    return s;
}

void Cape(ShapeMesh& m, const SkinLook& s) {
    if (!s.cape) return;
    // With a plumed helm, gear is the colour of the metal, so the cape takes the accent colour
    // that the plume also uses.
    const Color c = s.headGear == HeadGear::PlumedHelm ? s.gearAccent : s.gear;
    Poly(m, {{-0.12f, 0.56f}, {0.02f, 0.56f}, {-0.08f, -0.38f}, {-0.34f, -0.42f}}, Shade(c, 0.85f));
    Poly(m, {{-0.26f, -0.4f}, {-0.34f, -0.42f}, {-0.2f, 0.3f}}, Shade(c, 0.7f));
}

// Layers the torso from the robe's skirt through the tunic and the costume's chest detail to the
// belt.
void Torso(ShapeMesh& m, const SkinLook& s) {
    using namespace hero_dims;
    // The skirt comes before the tunic, so the tunic covers its upper edge.
    if (s.robe) {
        Poly(m, {{-0.2f, 0.02f}, {0.2f, 0.02f}, {0.26f, -0.5f}, {-0.24f, -0.5f}}, s.tunicDark);
        m.AddLine({-0.24f, -0.48f}, {0.26f, -0.48f}, 0.05f, s.trim);
    }
    // The belt below reuses this width, so a wider belly widens both.
    const float w = s.belly ? 0.42f : 0.36f;
    m.AddRoundedRect({0.0f, 0.3f}, {w, 0.62f}, 0.12f, s.tunic);
    if (s.belly) m.AddEllipse({0.07f, 0.2f}, {0.2f, 0.19f}, s.tunicDark);
    // The head gear also picks the chest detail, so a new HeadGear value needs a case here and in
    // Head; without one, only the plain tunic and belt are drawn.
    switch (s.headGear) {
    case HeadGear::Helmet: // tabard over mail
        m.AddRect({0.0f, 0.32f}, {0.36f, 0.56f}, s.trim);
        m.AddRoundedRect({0.03f, 0.3f}, {0.24f, 0.58f}, 0.04f, s.tunic);
        m.AddRect({0.03f, 0.34f}, {0.05f, 0.3f}, s.gearAccent)
            .AddRect({0.03f, 0.38f}, {0.18f, 0.05f}, s.gearAccent);
        break;
    case HeadGear::PlumedHelm: // breastplate
        m.AddRoundedRect({0.02f, 0.34f}, {0.38f, 0.46f}, 0.1f, s.tunic);
        m.AddArc({0.02f, 0.5f}, 0.13f, 0.03f, 200.0f, 140.0f, s.trim);
        m.AddRect({0.02f, 0.3f}, {0.04f, 0.3f}, s.tunicDark);
        break;
    case HeadGear::FeatherCap: // vest over a shirt
        m.AddRect({0.12f, 0.34f}, {0.08f, 0.5f}, s.tunicDark);
        m.AddCircle({0.12f, 0.42f}, 0.022f, s.gearAccent).AddCircle({0.12f, 0.3f}, 0.022f, s.gearAccent);
        break;
    case HeadGear::DarkHood: // quiver strap and scarf
        m.AddLine({-0.16f, 0.5f}, {0.14f, 0.08f}, 0.05f, s.trim);
        break;
    case HeadGear::WizardHat:
        m.AddLine({0.12f, 0.58f}, {0.12f, 0.04f}, 0.04f, s.trim);
        break;
    case HeadGear::Hood:
        m.AddLine({-0.16f, 0.52f}, {0.15f, 0.1f}, 0.045f, s.tunicDark);
        break;
    }
    // Added after the chest details, so it covers them where they reach the waist. It is 0.02
    // wider than the tunic and so shows at both sides.
    m.AddRect({0.0f, 0.07f}, {w + 0.02f, 0.07f}, Shade(s.boots, 1.2f));
    m.AddRoundedRect({0.06f, 0.07f}, {0.07f, 0.06f}, 0.01f, s.gearAccent);
}

// Builds up the head in layers: hood back or plume, skin, face, beard or mustache, and finally the
// front of the head gear.
void Head(ShapeMesh& m, const SkinLook& s) {
    using namespace hero_dims;
    const float r = HeadRadius;
    // Gear behind the head first.
    if (s.headGear == HeadGear::Hood || s.headGear == HeadGear::DarkHood) {
        // Larger than the head by 0.05, so a rim of cloth stays visible around the skin circle
        // drawn over it.
        m.AddCircle({-0.02f, 0.01f}, r + 0.05f, s.gear);
        Poly(m, {{-0.2f, 0.08f}, {-0.36f, -0.08f}, {-0.14f, -0.16f}}, Shade(s.gear, 0.85f));
    }
    if (s.headGear == HeadGear::PlumedHelm)
        Poly(m, {{-0.05f, 0.2f}, {-0.32f, 0.3f}, {-0.4f, 0.08f}, {-0.12f, 0.12f}}, s.gearAccent);
    m.AddCircle({0.0f, 0.0f}, r, s.skin);
    m.AddCircle({0.13f, -0.02f}, 0.045f, Shade(s.skin, 0.9f)); // nose
    // The mask replaces the usual eye and brow with a dark band and a light eye on top of it.
    if (s.mask) {
        m.AddRect({0.04f, 0.03f}, {0.3f, 0.08f}, H("#101214"));
        m.AddCircle({0.1f, 0.03f}, 0.022f, H("#E8F4FF"));
    } else {
        m.AddCircle({0.09f, 0.04f}, 0.025f, H("#1C1410"));
        m.AddLine({0.05f, 0.095f}, {0.13f, 0.085f}, 0.02f, Shade(s.hair, 0.9f));
    }
    // A smaller light dot on the normal eye: 0.018 against 0.025 leaves a dark rim. A masked face
    // has no such eye, hence the check.
    if (s.headGear == HeadGear::WizardHat && !s.mask) m.AddCircle({0.09f, 0.04f}, 0.018f, H("#9FE3FF"));
    if (s.beard) Poly(m, {{-0.06f, -0.06f}, {0.17f, -0.05f}, {0.1f, -0.3f}, {0.0f, -0.22f}}, s.hair);
    if (s.mustache) m.AddEllipse({0.1f, -0.07f}, {0.08f, 0.025f}, s.hair, -8.0f);
    // Comes last so that brims, rims and visors lie over the face and the beard.
    switch (s.headGear) {
    case HeadGear::Hood:
    case HeadGear::DarkHood:
        m.AddArc({0.0f, 0.0f}, r + 0.02f, 0.08f, 40.0f, 200.0f, s.gear);
        Poly(m, {{-0.14f, 0.16f}, {0.06f, 0.24f}, {0.16f, 0.14f}, {-0.05f, 0.19f}}, s.gear);
        break;
    case HeadGear::Helmet:
        m.AddArc({0.0f, 0.0f}, r + 0.01f, 0.1f, -10.0f, 200.0f, s.gear);
        m.AddRect({0.0f, 0.07f}, {0.44f, 0.05f}, Shade(s.gear, 0.8f));
        m.AddRect({0.14f, 0.0f}, {0.04f, 0.16f}, Shade(s.gear, 0.8f));
        m.AddCircle({0.0f, r + 0.04f}, 0.035f, s.gear);
        break;
    case HeadGear::FeatherCap:
        m.AddEllipse({-0.01f, 0.15f}, {0.23f, 0.09f}, s.gear, 8.0f);
        Poly(m, {{-0.12f, 0.18f}, {-0.42f, 0.38f}, {-0.36f, 0.26f}, {-0.1f, 0.14f}}, s.gearAccent);
        break;
    case HeadGear::WizardHat:
        m.AddEllipse({0.0f, 0.13f}, {0.3f, 0.05f}, s.gear);
        Poly(m, {{-0.17f, 0.14f}, {0.17f, 0.14f}, {-0.12f, 0.62f}}, s.gear);
        Poly(m,
             {{-0.03f, 0.42f},
              {0.03f, 0.34f},
              {-0.01f, 0.33f},
              {0.04f, 0.24f},
              {-0.04f, 0.33f},
              {-0.01f, 0.34f}},
             s.gearAccent);
        break;
    case HeadGear::PlumedHelm:
        m.AddArc({0.0f, 0.0f}, r + 0.015f, 0.11f, -20.0f, 220.0f, s.gear);
        m.AddRect({0.13f, 0.02f}, {0.05f, 0.15f}, Shade(s.gear, 0.8f));
        m.AddCircle({-0.02f, r + 0.05f}, 0.05f, s.trim);
        break;
    }
}

// The sleeve stops 0.04 short of ArmLength, and the hand is centred exactly on it, hiding the
// sleeve's end. Anything meant to sit in the hand belongs at x = ArmLength.
void ArmFront(ShapeMesh& m, const SkinLook& s) {
    using namespace hero_dims;
    m.AddLine({0.0f, 0.0f}, {ArmLength - 0.04f, 0.0f}, 0.11f, s.tunic, true);
    m.AddLine({0.26f, 0.0f}, {ArmLength - 0.06f, 0.0f}, 0.12f, s.trim, true); // bracer
    m.AddCircle({ArmLength, 0.0f}, 0.065f, s.skin);
}

void UpperArm(ShapeMesh& m, const SkinLook& s) {
    // The length is written with its namespace because this function bears the same name; ForeArm
    // does the same. The sleeve is darker than the one in ArmFront, which sets the two arms apart.
    m.AddLine({0.0f, 0.0f}, {hero_dims::UpperArm, 0.0f}, 0.11f, Shade(s.tunic, 0.85f), true);
}

void ForeArm(ShapeMesh& m, const SkinLook& s) {
    m.AddLine({0.0f, 0.0f}, {hero_dims::ForeArm - 0.03f, 0.0f}, 0.1f, Shade(s.trim, 0.9f), true);
    // The hand is centred on the full length, and the sleeve ends 0.03 before it.
    m.AddCircle({hero_dims::ForeArm, 0.0f}, 0.06f, s.skin);
}

void Leg(ShapeMesh& m, const SkinLook& s, bool front) {
    using namespace hero_dims;
    // The leg that is not in front gets darker trousers, and darker boots below, so the two stay
    // distinct where they overlap.
    const Color trousers = front ? s.trousers : Shade(s.trousers, 0.78f);
    m.AddLine({0.0f, 0.0f}, {0.0f, -LegLength + 0.12f}, 0.14f, trousers, true);
    m.AddRoundedRect({0.04f, -LegLength + 0.06f}, {0.2f, 0.12f}, 0.04f,
                     front ? s.boots : Shade(s.boots, 0.8f));
}

namespace {
// A bow limb as a thick polyline from the grip out to a tip.
void Limb(ShapeMesh& m, float sign, float bend, float width, Color wood, Color tip, bool recurve) {
    std::vector<Vector2> pts;
    for (int i = 0; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8.0f;
        float x = bend * engine::fmath::Sin(t * math::Pi * 0.5f + math::Pi * 0.5f) - 0.08f * t;
        // Bends the end forward again. Only the last two samples, at 0.875 and 1, lie past 0.8;
        // with a bend of 0.1 the tip moves from x = -0.08 to 0.02.
        if (recurve && t > 0.8f) x += (t - 0.8f) * 0.5f;
        pts.emplace_back(x, sign * 0.56f * t);
    }
    m.AddPolyline(pts, width, wood);
    m.AddCircle(pts.back(), width * 0.7f, tip);
}
} // namespace

// Each tier keeps the features of the ones below it: metal bands from 1, recurved limbs from 2, a
// gem from 3 and a pale ring at 4. The limbs also thicken, from 0.05 to 0.082.
void PrimaryBow(ShapeMesh& m, int tier) {
    const Color woods[] = {H("#9C6B3C"), H("#8A5A2E"), H("#6E4426"), H("#3A2418"), H("#F4F0E6")};
    const Color tips[] = {H("#7A4B2A"), H("#8C8F96"), H("#C9CED6"), H("#E0B84A"), H("#7FD3FF")};
    // Keeps the index inside the five-entry colour tables: -1 becomes 0 and 9 becomes 4. Adding a
    // tier means extending both tables and this limit together.
    tier = std::clamp(tier, 0, 4);
    const float width = 0.05f + 0.008f * static_cast<float>(tier);
    for (float sign : {1.0f, -1.0f})
        Limb(m, sign, 0.1f, width, woods[tier], tips[tier], tier >= 2);
    if (tier >= 1) // bands of metal near the grip
        for (float y : {0.16f, -0.16f})
            m.AddLine({0.02f, y - 0.03f}, {0.02f, y + 0.03f}, width + 0.03f, tips[tier]);
    if (tier >= 3)
        m.AddCircle({0.12f, 0.0f}, 0.05f, H("#D9342B")).AddCircle({0.12f, 0.0f}, 0.025f, H("#FFB3A8"));
    if (tier >= 4) m.AddRing({0.1f, 0.0f}, 0.12f, 0.02f, H("#9FE3FF", 0.8f));
    // Added last to cover the place where the two limbs meet.
    m.AddRoundedRect({0.1f, 0.0f}, {0.08f, 0.16f}, 0.03f, H("#3B2A1C"));
}

void FireBow(ShapeMesh& m, int tier) {
    const Color woods[] = {H("#4A2A22"), H("#5A1E1A"), H("#2A1A1E"), H("#3A1208")};
    const Color tips[] = {H("#FF8A1F"), H("#FF6A2A"), H("#FFB04A"), H("#FFE27A")};
    // This bow has four tiers, so the limit is 3 and must match the length of both tables.
    tier = std::clamp(tier, 0, 3);
    const float width = 0.058f + 0.008f * static_cast<float>(tier);
    for (float sign : {1.0f, -1.0f}) {
        Limb(m, sign, 0.12f, width, woods[tier], tips[tier], true);
        // Flame-shaped fins along the back of each limb, more with each tier.
        for (int i = 0; i <= tier; ++i) {
            const float y = sign * (0.2f + 0.1f * static_cast<float>(i));
            Poly(m,
                 {{0.12f, y},
                  {0.24f + 0.02f * static_cast<float>(tier), y + sign * 0.08f},
                  {0.1f, y + sign * 0.07f}},
                 tips[tier]);
        }
    }
    if (tier >= 2)
        m.AddCircle({0.13f, 0.0f}, 0.055f, H("#FF6A2A")).AddCircle({0.13f, 0.0f}, 0.03f, H("#FFE27A"));
    m.AddRoundedRect({0.1f, 0.0f}, {0.08f, 0.16f}, 0.03f, H("#1D1718"));
}

// Points along +x with its tip at 0.4, so turning the object turns the flight direction with it.
// The fire version swaps the colours and adds a glow over the head.
void Arrow(ShapeMesh& m, bool fire) {
    const Color shaft = fire ? H("#3A2418") : H("#C9A46A");
    m.AddLine({-0.4f, 0.0f}, {0.3f, 0.0f}, 0.035f, shaft);
    const Color head = fire ? H("#FF8A1F") : H("#C9CED6");
    // The third corner is pulled in to x = 0.3, where the shaft ends, which gives the head its
    // notched back.
    Poly(m, {{0.4f, 0.0f}, {0.27f, 0.06f}, {0.3f, 0.0f}, {0.27f, -0.06f}}, head);
    const Color feather = fire ? H("#D9342B") : H("#E9EEF7");
    Poly(m, {{-0.4f, 0.0f}, {-0.28f, 0.0f}, {-0.34f, 0.07f}, {-0.44f, 0.07f}}, feather);
    Poly(m, {{-0.4f, 0.0f}, {-0.28f, 0.0f}, {-0.34f, -0.07f}, {-0.44f, -0.07f}}, Shade(feather, 0.8f));
    if (fire) m.AddEllipse({0.28f, 0.0f}, {0.09f, 0.05f}, H("#FFB04A", 0.9f));
}

// A tail that trails towards -x and narrows from 0.06 to 0.01. It begins at -0.35, inside the
// shaft drawn by Arrow, which leaves no gap between the two.
void Streak(ShapeMesh& m, Color color) {
    const std::array<Vector2, 4> pts = {Vector2(-0.35f, 0.03f), Vector2(-0.35f, -0.03f),
                                        Vector2(-1.6f, -0.005f), Vector2(-1.6f, 0.005f)};
    // One colour per corner, in the same order as the points. The far pair keeps the hue and drops
    // only its alpha, so the streak fades out without changing colour.
    const std::array<Color, 4> colors = {color, color, color.WithAlpha(0.0f), color.WithAlpha(0.0f)};
    m.AddPolygon(pts, colors);
}

void Dynamite(ShapeMesh& m) {
    for (float y : {-0.13f, 0.0f, 0.13f})
        m.AddRoundedRect({0.0f, y}, {0.5f, 0.12f}, 0.05f, H("#C8322B"));
    m.AddRect({-0.08f, 0.0f}, {0.08f, 0.4f}, H("#3B2A1C")).AddRect({0.1f, 0.0f}, {0.08f, 0.4f}, H("#3B2A1C"));
    // The fuse leaves the right end of the top stick, and the spark sits at its far end.
    m.AddLine({0.25f, 0.13f}, {0.38f, 0.28f}, 0.03f, H("#E8E2CF"));
    m.AddCircle({0.39f, 0.29f}, 0.05f, H("#FFE27A")).AddCircle({0.39f, 0.29f}, 0.025f, Color::White());
}

void FreezeBomb(ShapeMesh& m) {
    m.AddCircle({0.0f, 0.0f}, 0.24f, H("#3DA8E0"));
    m.AddCircle({0.0f, 0.0f}, 0.19f, H("#9FE3FF"));
    // Six spokes, 60 degrees apart, form a snowflake. Their length of 0.16 keeps them inside the
    // pale disc of radius 0.19.
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 60.0f * math::Deg2Rad;
        m.AddLine({0.0f, 0.0f}, {engine::fmath::Cos(a) * 0.16f, engine::fmath::Sin(a) * 0.16f}, 0.03f,
                  Color::White());
    }
    m.AddCircle({-0.07f, 0.08f}, 0.05f, Color(1, 1, 1, 0.7f));
    m.AddRect({0.0f, 0.26f}, {0.12f, 0.07f}, H("#5B6270"));
}

// Ten corners, 36 degrees apart, starting at the top; odd ones are pulled in to 0.45 of the
// radius. For radius 1 the first is (0, 1) and the second lies at 126 degrees, 0.45 from the
// centre.
void Star(ShapeMesh& m, float radius, Color color) {
    std::vector<Vector2> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = (90.0f + 36.0f * static_cast<float>(i)) * math::Deg2Rad;
        const float r = i % 2 == 0 ? radius : radius * 0.45f;
        pts.emplace_back(engine::fmath::Cos(a) * r, engine::fmath::Sin(a) * r);
    }
    m.AddPolygon(pts, color);
}

} // namespace content::hero_art
