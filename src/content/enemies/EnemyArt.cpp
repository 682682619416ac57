/*
 * Builds the goblin and skeleton enemies, their gear, balloons, flags and loose bones as flat
 * coloured shapes appended to the caller's ShapeMesh. Most parts first turn the Look into scaled
 * sizes with DimsFor and colours with PaletteFor, then lay down polygons, discs and lines through
 * a few outlining helpers. Nothing is kept between calls, so the same arguments give the same
 * shapes. Layering is by call order: what is added later covers what came before, so moving a line
 * can hide or expose a detail. Body parts are drawn round their own joint at the origin, with -x
 * the side that faces the castle.
 */
#include "content/enemies/EnemyArt.h"

#include "engine/util/Math.h"

#include <array>
#include <cmath>
#include <vector>

using engine::Color;
using engine::ShapeMesh;
using engine::Vector2;

namespace content::enemy_art {

namespace {
// Outline width at scale 1. The helpers multiply it by the scale they are given, so a large enemy
// gets a proportionally thicker line.
constexpr float kOutline = 0.035f;

// Scales brightness and leaves alpha alone. Nothing clamps the result, so a factor must keep every
// channel within range: the strongest use here, 1.45 on the goblin metal's blue of 0x96, gives
// about 218 out of 255.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Fill with a dark outline, so silhouettes read against every sky.
void Shape(ShapeMesh& m, std::initializer_list<Vector2> pts, Color fill, Color outline, float s) {
    // The points must run round the edge in order, because the outline joins the last back to the
    // first. Crowns, hoods and loincloths pass concave outlines, so the fill has to cope with
    // those too.
    std::vector<Vector2> v(pts);
    m.AddPolygon(v, fill);
    m.AddPolyline(v, kOutline * s, outline, true);
}

// Two stacked circles make the ring: the outline one is half a line width larger than r and the
// fill half a line width smaller. At scale 1 a radius of 0.05 gives 0.0675 and 0.0325, so r has to
// stay above 0.0175 times s or the fill radius turns negative.
void Disc(ShapeMesh& m, Vector2 c, float r, Color fill, Color outline, float s) {
    m.AddCircle(c, r + kOutline * 0.5f * s, outline);
    m.AddCircle(c, r - kOutline * 0.5f * s, fill);
}

// The same stacking as Disc, with both radii grown and shrunk by half a line. Both ellipses take
// the same rotation, so the ring stays even.
void Oval(ShapeMesh& m, Vector2 c, Vector2 r, Color fill, Color outline, float s, float rot = 0.0f) {
    // Half of the line goes outside r and half inside, so the middle of the ring lies on the
    // requested size.
    const float o = kOutline * 0.5f * s;
    m.AddEllipse(c, r + Vector2(o), outline, rot);
    m.AddEllipse(c, r - Vector2(o), fill, rot);
}

// Here the whole outline lies outside w, unlike Disc and Oval, where it straddles the edge. At
// scale 1 a limb of width 0.06 covers 0.13 in all, which matters when a joint disc has to hide its
// end.
void Limb(ShapeMesh& m, Vector2 a, Vector2 b, float w, Color fill, Color outline, float s) {
    m.AddLine(a, b, w + kOutline * 2.0f * s, outline, true);
    m.AddLine(a, b, w, fill, true);
}

// The family test behind the branches below. Whatever is not a goblin takes the skeleton path, so
// a new family would be drawn as skeletons until each of these branches is extended.
bool Goblin(const Look& l) { return l.family == Family::Goblin; }
} // namespace

// Sizes of a body in final units, scale included, so callers must not multiply them by the scale
// again.
Dims DimsFor(const Look& look) {
    const float s = look.scale;
    Dims d{};
    if (Goblin(look)) {
        // Filled by position, in the order of the return statement below: hip, leg, torso, head,
        // arm, body width, shoulder drop. In both families the hip is 0.02 above the leg length,
        // which is just how far the foot reaches below the leg's end, so a leg hung at hipY has
        // its sole at height 0.
        d = {0.48f, 0.46f, 0.44f, 0.2f, 0.4f, 0.42f, 0.06f};
    } else {
        d = {0.7f, 0.68f, 0.56f, 0.2f, 0.56f, 0.36f, 0.06f};
    }
    // Bulk changes only the body width; head and limbs keep their size. The boss factor replaces
    // the armour factor instead of multiplying it: at scale 1 a goblin's 0.42 becomes 0.483 in
    // armour and 0.567 as a boss, armoured or not.
    float wide = look.armored ? 1.15f : 1.0f;
    if (look.boss) wide = 1.35f;
    return {d.hipY * s,      d.legLength * s,        d.torsoLength * s, d.headRadius * s,
            d.armLength * s, d.bodyWidth * s * wide, d.shoulderDrop * s};
}

// Both branches must set the same fields, since the parts read them without checking the family.
// The skeleton colours ignore the boss flag, and for goblins it changes only the main skin tone.
Palette PaletteFor(const Look& look) {
    Palette p;
    p.outline = Color::Hex("#1A1410");
    if (Goblin(look)) {
        p.skin = Color::Hex(look.boss ? "#5E9E2F" : "#6FAF3A");
        // The shaded skin is used for the limbs on the far side and for the inner ear, and stays
        // the same for boss and ordinary goblins.
        p.skinShade = Color::Hex("#4F8A2A");
        p.cloth = Color::Hex("#7A4B2A");
        p.clothDark = Color::Hex("#5A3520");
        p.wood = Color::Hex("#9C6B3C");
        p.woodDark = Color::Hex("#6E4826");
        p.metal = Color::Hex("#8C8F96");
        p.metalDark = Color::Hex("#5E6168");
        p.accent = Color::Hex("#C8322B");
        p.eye = Color::Hex("#FFD23F");
    } else {
        p.skin = Color::Hex("#E8E2CF");
        p.skinShade = Color::Hex("#B9B29C");
        p.cloth = Color::Hex("#3E3550");
        p.clothDark = Color::Hex("#2A2338");
        p.wood = Color::Hex("#7A6048");
        p.woodDark = Color::Hex("#54402F");
        p.metal = Color::Hex("#7D5A44");
        p.metalDark = Color::Hex("#5A3E2E");
        p.accent = Color::Hex("#6B2FA0");
        p.eye = Color::Hex("#FF6A3D");
    }
    return p;
}

// The hip is at the origin and the leg hangs down to -L. The far leg takes the shaded skin and the
// darker metal, which sets it behind the near one without any depth value.
void Leg(ShapeMesh& m, const Look& look, bool front) {
    const Dims d = DimsFor(look);
    const Palette p = PaletteFor(look);
    const float s = look.scale;
    const Color c = front ? p.skin : p.skinShade;
    const float L = d.legLength;
    if (Goblin(look)) {
        // The boss gets thicker limbs here because the widening in DimsFor does not reach them.
        const float w = (look.boss ? 0.17f : 0.11f) * s;
        Limb(m, {0, 0}, {0.0f, -L + 0.05f * s}, w, c, p.outline, s);
        // A big flat foot pointing at the castle.
        Oval(m, {-0.06f * s, -L + 0.03f * s}, {0.12f * s, 0.05f * s}, c, p.outline, s);
        // The plate covers the leg from 25% to 65% of its length. It comes after the limb so that
        // it lies on top, and unlike the arm guard it is drawn on both legs.
        if (look.armored || look.boss)
            Shape(m,
                  {{-0.07f * s, -0.25f * L},
                   {0.07f * s, -0.25f * L},
                   {0.06f * s, -0.65f * L},
                   {-0.06f * s, -0.65f * L}},
                  front ? p.metal : p.metalDark, p.outline, s);
    } else {
        const float w = 0.06f * s;
        // Thigh and shin are separate bones that meet at half the length, but both are fixed in
        // one straight mesh, so the knee does not bend by itself.
        Limb(m, {0, 0}, {0.0f, -0.5f * L}, w, c, p.outline, s);
        Limb(m, {0.0f, -0.5f * L}, {0.0f, -L + 0.04f * s}, w, c, p.outline, s);
        // Drawn after both bones so that the knee covers the outlined ends where they meet.
        Disc(m, {0.0f, -0.5f * L}, 0.05f * s, c, p.outline, s);
        // The foot runs from a heel at +0.05 to a toe at -0.16, so it points the way the enemy
        // walks. Its top lies above the shin's end and hides it.
        Shape(m,
              {{0.04f * s, -L + 0.06f * s},
               {-0.16f * s, -L + 0.02f * s},
               {-0.15f * s, -L - 0.02f * s},
               {0.05f * s, -L - 0.02f * s}},
              c, p.outline, s);
        // Lower than the goblin's plate, from 55% to 90%, so that it sits on the shin and mostly
        // leaves the knee bone visible.
        if (look.armored || look.boss)
            Shape(m,
                  {{-0.07f * s, -0.55f * L},
                   {0.06f * s, -0.55f * L},
                   {0.05f * s, -0.9f * L},
                   {-0.06f * s, -0.9f * L}},
                  front ? p.metal : p.metalDark, p.outline, s);
    }
}

// The shoulder is at the origin and the hand is centred on (0, -L), which is where a held weapon
// has to be placed to sit in the fist.
void Arm(ShapeMesh& m, const Look& look, bool front) {
    const Dims d = DimsFor(look);
    const Palette p = PaletteFor(look);
    const float s = look.scale;
    const Color c = front ? p.skin : p.skinShade;
    const float L = d.armLength;
    if (Goblin(look)) {
        const float w = (look.boss ? 0.15f : 0.09f) * s;
        Limb(m, {0, 0}, {0, -L}, w, c, p.outline, s);
        Disc(m, {0, -L}, 0.065f * s, c, p.outline, s);
    } else {
        const float w = 0.05f * s;
        Limb(m, {0, 0}, {0, -0.5f * L}, w, c, p.outline, s);
        // The forearm is a tenth thinner than the upper arm; the elbow disc added next covers the
        // step between them.
        Limb(m, {0, -0.5f * L}, {0, -L}, w * 0.9f, c, p.outline, s);
        Disc(m, {0, -0.5f * L}, 0.04f * s, c, p.outline, s);
        // Finger bones.
        m.AddLine({0, -L}, {-0.05f * s, -L - 0.07f * s}, 0.025f * s, c, true);
        // The fingers end 0.07 to 0.08 below the wrist while the hand disc covers only about 0.058
        // with its outline. Drawing the disc afterwards hides their roots and leaves the tips
        // showing.
        m.AddLine({0, -L}, {0.01f * s, -L - 0.08f * s}, 0.025f * s, c, true);
        Disc(m, {0, -L}, 0.04f * s, c, p.outline, s);
    }
    // Only the near arm wears a guard, so the far arm of an armoured enemy stays bare.
    if ((look.armored || look.boss) && front)
        Shape(m,
              {{-0.07f * s, -0.55f * L},
               {0.07f * s, -0.55f * L},
               {0.06f * s, -0.85f * L},
               {-0.06f * s, -0.85f * L}},
              p.metal, p.outline, s);
}

// The hips are at the origin and the neck is at (0, T). W is half the body width, so x offsets are
// written as fractions of one side.
void Torso(ShapeMesh& m, const Look& look) {
    const Dims d = DimsFor(look);
    const Palette p = PaletteFor(look);
    const float s = look.scale;
    const float T = d.torsoLength, W = d.bodyWidth * 0.5f;
    if (Goblin(look)) {
        // A pot belly that leans at the castle.
        Oval(m, {-0.02f * s, T * 0.45f}, {W, T * 0.58f}, p.skin, p.outline, s);
        // Fill and outline are the same colour, which turns Oval into a plain patch of lighter
        // skin with no visible ring.
        Oval(m, {-0.08f * s, T * 0.38f}, {W * 0.55f, T * 0.32f}, Shade(p.skin, 1.12f), Shade(p.skin, 1.12f),
             s);
        // Loincloth and belt.
        Shape(m,
              {{-W * 1.0f, T * 0.12f},
               {W * 1.0f, T * 0.12f},
               {W * 0.8f, -T * 0.3f},
               {W * 0.15f, -T * 0.18f},
               {-W * 0.3f, -T * 0.36f},
               {-W * 0.9f, -T * 0.2f}},
              p.cloth, p.outline, s);
        // The belt lies over the straight top edge of the loincloth and is slightly wider than it
        // (2.05 W against 2 W), so the seam is hidden. The buckle must follow it.
        m.AddRect({0, T * 0.12f}, {W * 2.05f, 0.06f * s}, p.clothDark);
        m.AddRect({-W * 0.2f, T * 0.12f}, {0.08f * s, 0.08f * s}, Color::Hex("#C9A24A"));
        // The tails run towards +x, away from the castle, so they trail behind a goblin that flies
        // forward.
        if (look.kind == Kind::Flyer) {
            // A scarf that streams behind.
            Shape(m,
                  {{-W * 0.7f, T * 0.95f},
                   {W * 0.7f, T * 0.95f},
                   {W * 1.9f, T * 0.7f},
                   {W * 1.7f, T * 0.85f},
                   {W * 0.5f, T * 0.8f}},
                  p.accent, p.outline, s);
        }
        // Tested separately from the kind, so a boss that is also a flyer would get both scarf and
        // paint.
        if (look.boss) {
            // War paint across the belly.
            m.AddLine({-W * 0.6f, T * 0.6f}, {W * 0.3f, T * 0.75f}, 0.05f * s, p.accent);
            m.AddLine({-W * 0.6f, T * 0.45f}, {W * 0.3f, T * 0.6f}, 0.05f * s, p.accent);
        }
    } else {
        // Spine, ribs and pelvis.
        Limb(m, {0, 0}, {0, T}, 0.05f * s, p.skinShade, p.outline, s);
        // The ribs rise from 0.45 T to 0.84 T and narrow from 0.85 W to 0.61 W, which gives the
        // cage its taper. They follow the spine in the mesh and so cross in front of it.
        for (int i = 0; i < 4; ++i) {
            const float y = T * (0.45f + 0.13f * static_cast<float>(i));
            const float w = W * (0.85f - 0.08f * static_cast<float>(i));
            // The dark arc is thicker than the bone arc by 0.01 plus one line width, and the rest
            // shows as the outline. The two must share centre, radius and angles.
            m.AddArc({0, y + 0.05f * s}, w, 0.05f * s + kOutline * s, 200.0f, 140.0f, p.outline);
            m.AddArc({0, y + 0.05f * s}, w, 0.04f * s, 200.0f, 140.0f, p.skin);
        }
        // The same oval that LooseBone draws for Bone::Pelvis: 0.8 W is half of 0.8 times the body
        // width.
        Oval(m, {0, T * 0.05f}, {W * 0.8f, 0.08f * s}, p.skin, p.outline, s);
        // A tattered loincloth.
        Shape(m,
              {{-W * 0.8f, T * 0.05f},
               {W * 0.8f, T * 0.05f},
               {W * 0.6f, -T * 0.28f},
               {W * 0.1f, -T * 0.16f},
               {-W * 0.3f, -T * 0.32f},
               {-W * 0.7f, -T * 0.18f}},
              p.cloth, p.outline, s);
        if (look.kind == Kind::Flyer || look.boss) {
            // A ragged cape (flyers wear it as a scarf, the boss as a royal cloak).
            const float h = look.boss ? T * 1.1f : T * 0.3f;
            // One outline serves both garments, with h setting how far it hangs. Its lowest point
            // is T - 1.05 h: for the boss that is -0.155 T, just below the hips, and for a flyer
            // 0.685 T, still on the chest.
            Shape(m,
                  {{W * 0.2f, T},
                   {W * 0.9f, T * 0.95f},
                   {W * 1.6f, T - h},
                   {W * 1.1f, T - h * 0.8f},
                   {W * 0.7f, T - h * 1.05f},
                   {W * 0.3f, T - h * 0.7f}},
                  p.accent, p.outline, s);
        }
    }
}

// The neck is at the origin, and features are placed as multiples of r from the centre c. As c is
// only 0.9 r up, the skeleton's skull dips 0.1 r below the neck and overlaps the torso, leaving no
// gap.
void Head(ShapeMesh& m, const Look& look) {
    const Dims d = DimsFor(look);
    const Palette p = PaletteFor(look);
    const float s = look.scale;
    const float r = d.headRadius;
    const Vector2 c{0.0f, r * 0.9f};
    if (Goblin(look)) {
        // The long ear sweeps back and up.
        Shape(m,
              {{c.x + r * 0.4f, c.y + r * 0.2f},
               {c.x + r * 2.1f, c.y + r * 0.75f},
               {c.x + r * 0.55f, c.y - r * 0.35f}},
              p.skin, p.outline, s);
        // The inner ear goes on before the head oval, which then covers the root of both ear
        // shapes.
        m.AddPolygon(std::array<Vector2, 3>{Vector2{c.x + r * 0.6f, c.y + r * 0.1f},
                                            {c.x + r * 1.6f, c.y + r * 0.5f},
                                            {c.x + r * 0.65f, c.y - r * 0.18f}},
                     p.skinShade);
        Oval(m, c, {r * 1.05f, r * 0.92f}, p.skin, p.outline, s);
        // Hooked nose, grin and tusk.
        Shape(m,
              {{c.x - r * 0.7f, c.y + r * 0.15f},
               {c.x - r * 1.55f, c.y - r * 0.2f},
               {c.x - r * 0.75f, c.y - r * 0.3f}},
              Shade(p.skin, 0.92f), p.outline, s);
        m.AddLine({c.x - r * 0.85f, c.y - r * 0.5f}, {c.x - r * 0.2f, c.y - r * 0.6f}, 0.03f * s, p.outline,
                  true);
        // The tusk's outline is cut to 0.6 of the usual width; at full width it would swallow much
        // of so small a shape.
        Shape(m,
              {{c.x - r * 0.65f, c.y - r * 0.55f},
               {c.x - r * 0.52f, c.y - r * 0.2f},
               {c.x - r * 0.45f, c.y - r * 0.57f}},
              Color::Hex("#F3EAD0"), p.outline, s * 0.6f);
        Disc(m, {c.x - r * 0.45f, c.y + r * 0.3f}, r * 0.26f, p.eye, p.outline, s);
        // The pupil is shifted towards -x inside the eye, so the goblin looks where it is going.
        m.AddCircle({c.x - r * 0.55f, c.y + r * 0.28f}, r * 0.11f, Color::Black());
        // Angry brow.
        m.AddLine({c.x - r * 0.85f, c.y + r * 0.62f}, {c.x - r * 0.15f, c.y + r * 0.48f}, 0.045f * s,
                  p.outline, true);
        // The hood's outline is concave: it goes over the crown and down the back, then returns
        // along the inside. The eye at (-0.45 r, 0.3 r) falls in the opening, so the face stays
        // visible although the hood is drawn over it.
        if (look.kind == Kind::Archer) {
            // A pointed hood.
            Shape(m,
                  {{c.x - r * 0.95f, c.y + r * 0.1f},
                   {c.x - r * 0.6f, c.y + r * 1.0f},
                   {c.x + r * 0.3f, c.y + r * 1.15f},
                   {c.x + r * 1.7f, c.y + r * 1.5f},
                   {c.x + r * 1.05f, c.y + r * 0.2f},
                   {c.x + r * 0.9f, c.y - r * 0.9f},
                   {c.x + r * 0.2f, c.y - r * 0.7f},
                   {c.x + r * 0.3f, c.y + r * 0.55f},
                   {c.x - r * 0.45f, c.y + r * 0.7f}},
                  Color::Hex("#4E6B2E"), p.outline, s);
        }
        if (look.kind == Kind::Flyer) {
            // Leather cap and goggles.
            m.AddArc(c, r * 0.95f, r * 0.35f, 10.0f, 170.0f, p.clothDark);
            // Centred on the eye but larger, 0.3 r against 0.26 r. Disc first lays a full dark
            // circle, so the eye beneath is covered and the translucent glass blends with that
            // brown.
            Disc(m, {c.x - r * 0.45f, c.y + r * 0.3f}, r * 0.3f, Color::Hex("#9AD1E8", 0.85f),
                 Color::Hex("#3A2A1C"), s);
            m.AddLine({c.x - r * 0.2f, c.y + r * 0.35f}, {c.x + r * 0.95f, c.y + r * 0.45f}, 0.05f * s,
                      Color::Hex("#3A2A1C"));
        }
        // The crown comes after the kind-specific headgear, so on a boss archer or flyer it would
        // lie on top.
        if (look.boss) {
            // A crude gold crown and big tusks.
            Shape(m,
                  {{c.x - r * 0.7f, c.y + r * 0.7f},
                   {c.x - r * 0.75f, c.y + r * 1.45f},
                   {c.x - r * 0.35f, c.y + r * 1.0f},
                   {c.x, c.y + r * 1.55f},
                   {c.x + r * 0.35f, c.y + r * 1.0f},
                   {c.x + r * 0.75f, c.y + r * 1.45f},
                   {c.x + r * 0.7f, c.y + r * 0.7f}},
                  Color::Hex("#F2C230"), p.outline, s);
            m.AddCircle({c.x, c.y + r * 1.0f}, r * 0.1f, p.accent);
            // Longer than the ordinary tusk and added beside it, not in place of it.
            Shape(m,
                  {{c.x - r * 0.3f, c.y - r * 0.55f},
                   {c.x - r * 0.1f, c.y + r * 0.05f},
                   {c.x + r * 0.02f, c.y - r * 0.6f}},
                  Color::Hex("#F3EAD0"), p.outline, s * 0.6f);
        }
    } else {
        // Cranium, jaw, sockets with their glow.
        Disc(m, c, r, p.skin, p.outline, s);
        Shape(m,
              {{c.x - r * 0.85f, c.y - r * 0.25f},
               {c.x + r * 0.35f, c.y - r * 0.4f},
               {c.x + r * 0.3f, c.y - r * 0.95f},
               {c.x - r * 0.75f, c.y - r * 0.9f}},
              p.skin, p.outline, s);
        // Four tooth gaps, at -0.7, -0.45, -0.2 and +0.05 r. They have to follow the jaw, whose
        // fill would otherwise hide them.
        for (int i = 0; i < 4; ++i) {
            const float x = c.x - r * 0.7f + r * 0.25f * static_cast<float>(i);
            m.AddLine({x, c.y - r * 0.45f}, {x, c.y - r * 0.8f}, 0.018f * s, p.outline);
        }
        // The boss's sockets are about a quarter larger, and the glow grows with them because it
        // is a fraction of the same value.
        const float socket = look.boss ? r * 0.34f : r * 0.27f;
        m.AddCircle({c.x - r * 0.42f, c.y + r * 0.12f}, socket, Color::Hex("#1B1412"));
        m.AddCircle({c.x - r * 0.42f, c.y + r * 0.12f}, socket * 0.45f, p.eye);
        // The far socket is three quarters of the near one's size and has no glow, which turns the
        // face towards -x.
        m.AddCircle({c.x + r * 0.2f, c.y + r * 0.12f}, socket * 0.75f, Color::Hex("#1B1412"));
        m.AddPolygon(std::array<Vector2, 3>{Vector2{c.x - r * 0.85f, c.y - r * 0.12f},
                                            {c.x - r * 0.7f, c.y - r * 0.32f},
                                            {c.x - r * 0.62f, c.y - r * 0.1f}},
                     Color::Hex("#1B1412"));
        m.AddLine({c.x + r * 0.2f, c.y + r * 0.75f}, {c.x + r * 0.45f, c.y + r * 0.35f}, 0.02f * s,
                  p.skinShade);
        // As with the goblin's hood, the concave outline leaves both sockets uncovered: its inner
        // back edge runs near +0.47 r, while the far socket ends at about +0.4 r.
        if (look.kind == Kind::Archer) {
            // A dark cowl.
            Shape(m,
                  {{c.x - r * 0.95f, c.y + r * 0.3f},
                   {c.x - r * 0.5f, c.y + r * 1.15f},
                   {c.x + r * 0.7f, c.y + r * 1.2f},
                   {c.x + r * 1.35f, c.y + r * 0.2f},
                   {c.x + r * 1.2f, c.y - r * 1.2f},
                   {c.x + r * 0.4f, c.y - r * 0.8f},
                   {c.x + r * 0.5f, c.y + r * 0.5f},
                   {c.x - r * 0.3f, c.y + r * 0.8f}},
                  Color::Hex("#2B2635"), p.outline, s);
        }
        if (look.boss) {
            Shape(m,
                  {{c.x - r * 0.75f, c.y + r * 0.6f},
                   {c.x - r * 0.8f, c.y + r * 1.5f},
                   {c.x - r * 0.4f, c.y + r * 1.05f},
                   {c.x, c.y + r * 1.65f},
                   {c.x + r * 0.4f, c.y + r * 1.05f},
                   {c.x + r * 0.8f, c.y + r * 1.5f},
                   {c.x + r * 0.75f, c.y + r * 0.6f}},
                  Color::Hex("#B08A2E"), p.outline, s);
            m.AddCircle({c.x, c.y + r * 1.05f}, r * 0.12f, Color::Hex("#8FE04A"));
        }
    }
}

// Uses the same origin and centre as Head, so the two fit when placed at the same spot. A change
// to c in one must be made in the other.
void Helmet(ShapeMesh& m, const Look& look) {
    const Dims d = DimsFor(look);
    const Palette p = PaletteFor(look);
    const float s = look.scale, r = d.headRadius;
    const Vector2 c{0.0f, r * 0.9f};
    if (Goblin(look)) {
        // Horned iron pot.
        Shape(m,
              {{c.x - r * 1.25f, c.y + r * 1.25f},
               {c.x - r * 1.1f, c.y + r * 0.55f},
               {c.x - r * 0.8f, c.y + r * 0.75f}},
              Color::Hex("#E9E1C8"), p.outline, s);
        // Both horns come before the dome and the brim, which hide their roots.
        Shape(m,
              {{c.x + r * 1.35f, c.y + r * 1.3f},
               {c.x + r * 1.05f, c.y + r * 0.55f},
               {c.x + r * 0.75f, c.y + r * 0.8f}},
              Color::Hex("#E9E1C8"), p.outline, s);
        m.AddArc(c, r * 0.75f, r * 0.55f, 0.0f, 180.0f, p.outline);
        // The metal arc is 0.1 r thinner than the dark one below it, so an outline remains along
        // its edges.
        m.AddArc(c, r * 0.75f, r * 0.45f, 0.0f, 180.0f, p.metal);
        m.AddRoundedRect({c.x, c.y + r * 0.5f}, {r * 2.3f, r * 0.28f}, r * 0.1f, p.metalDark);
        // Five rivets from -0.8 r to +0.8 r, inside a brim that reaches 1.15 r to either side.
        for (int i = -2; i <= 2; ++i)
            m.AddCircle({c.x + r * 0.4f * static_cast<float>(i), c.y + r * 0.5f}, r * 0.05f,
                        Color::Hex("#C9CCD2"));
    } else {
        // Rusty kettle helmet with a nose guard.
        m.AddArc({c.x, c.y + r * 0.05f}, r * 0.8f, r * 0.5f, 0.0f, 180.0f, p.outline);
        m.AddArc({c.x, c.y + r * 0.05f}, r * 0.8f, r * 0.42f, 0.0f, 180.0f, p.metal);
        // The brim follows the dome to cover its flat lower edge, and the nose guard follows the
        // brim so that it hangs in front.
        Shape(m,
              {{c.x - r * 1.45f, c.y + r * 0.2f},
               {c.x + r * 1.45f, c.y + r * 0.2f},
               {c.x + r * 1.3f, c.y + r * 0.45f},
               {c.x - r * 1.3f, c.y + r * 0.45f}},
              p.metalDark, p.outline, s);
        m.AddRect({c.x - r * 0.55f, c.y - r * 0.05f}, {r * 0.16f, r * 0.5f}, p.metalDark);
        m.AddCircle({c.x + r * 0.3f, c.y + r * 0.8f}, r * 0.12f, Color::Hex("#A3552E"));
    }
}

// Shares its origin and measures with Torso and is meant to lie over it. W already includes the
// extra width for armour or a boss, so the plate grows along with the body.
void Cuirass(ShapeMesh& m, const Look& look) {
    const Dims d = DimsFor(look);
    const Palette p = PaletteFor(look);
    const float s = look.scale, T = d.torsoLength, W = d.bodyWidth * 0.5f;
    Shape(m,
          {{-W * 1.05f, T * 0.25f},
           {W * 1.0f, T * 0.25f},
           {W * 1.05f, T * 0.85f},
           {W * 0.6f, T * 1.02f},
           {-W * 0.6f, T * 1.02f},
           {-W * 1.1f, T * 0.85f}},
          p.metal, p.outline, s);
    // A bright rim along the top and a dark seam, so the plate reads as metal, rusty or not.
    m.AddLine({-W * 0.95f, T * 0.86f}, {-W * 0.5f, T * 0.97f}, 0.035f * s, Shade(p.metal, 1.45f), true);
    // Starts exactly where the sloping highlight before it ends, at (-0.5 W, 0.97 T), so the two
    // read as one bent rim.
    m.AddLine({-W * 0.5f, T * 0.97f}, {W * 0.5f, T * 0.97f}, 0.035f * s, Shade(p.metal, 1.45f), true);
    m.AddLine({-W * 0.9f, T * 0.55f}, {W * 0.9f, T * 0.55f}, 0.03f * s, p.metalDark);
    m.AddLine({-W * 0.2f, T * 0.28f}, {-W * 0.2f, T * 0.98f}, 0.03f * s, p.metalDark);
    m.AddLine({-W * 0.85f, T * 0.7f}, {-W * 0.45f, T * 0.7f}, 0.03f * s, Shade(p.metal, 1.3f), true);
    for (float x : {-0.7f, 0.3f, 0.8f})
        m.AddCircle({W * x, T * 0.4f}, 0.025f * s,
                    Goblin(look) ? Color::Hex("#C9CCD2") : Color::Hex("#A3552E"));
    if (!Goblin(look)) m.AddCircle({W * 0.4f, T * 0.75f}, 0.07f * s, Color::Hex("#A3552E", 0.8f));
}

// The shoulder joint is at the origin. The size depends on the scale alone, so a boss's broader
// body does not enlarge the plate.
void Pauldron(ShapeMesh& m, const Look& look) {
    const Palette p = PaletteFor(look);
    const float s = look.scale;
    m.AddArc({0, -0.02f * s}, 0.1f * s, 0.1f * s, -10.0f, 200.0f, p.outline);
    m.AddArc({0, -0.02f * s}, 0.1f * s, 0.07f * s, -10.0f, 200.0f, p.metal);
    m.AddCircle({0, 0.06f * s}, 0.025f * s, p.metalDark);
}

// Distance from the grip at the origin to the nominal end of the weapon. The boss test comes first
// and so overrides the shield kind. Goblin weapon heads go beyond it: at scale 1 a spear has
// length 0.75 but its point is at 0.93, whereas the skeleton's blade ends right at the length.
float WeaponLength(const Look& look) {
    const float s = look.scale;
    if (look.boss) return (Goblin(look) ? 0.85f : 1.0f) * s;
    if (look.kind == Kind::Shield) return 0.75f * s;
    return (Goblin(look) ? 0.5f : 0.62f) * s;
}

// The hand is at the origin and the weapon points up, with a short stretch of handle below the
// fist. Goblins choose by kind and armour; skeletons carry the same blade at different sizes.
void Weapon(ShapeMesh& m, const Look& look) {
    const Palette p = PaletteFor(look);
    const float s = look.scale;
    const float L = WeaponLength(look);
    if (Goblin(look)) {
        // The order of these tests decides: a shield bearer gets a spear even when it is armoured
        // or a boss, and the axe is left for other armoured goblins below boss rank.
        if (look.kind == Kind::Shield) {
            // A short spear.
            Limb(m, {0, -0.15f * s}, {0, L}, 0.045f * s, p.wood, p.outline, s);
            Shape(m, {{-0.06f * s, L}, {0.0f, L + 0.18f * s}, {0.06f * s, L}, {0.0f, L - 0.05f * s}}, p.metal,
                  p.outline, s);
        } else if (look.armored && !look.boss) {
            // A hand axe.
            Limb(m, {0, -0.1f * s}, {0, L}, 0.05f * s, p.wood, p.outline, s);
            // The axe head lies wholly on the -x side, so the edge faces the target.
            Shape(m,
                  {{0.0f, L - 0.02f * s},
                   {-0.2f * s, L + 0.08f * s},
                   {-0.22f * s, L - 0.18f * s},
                   {0.0f, L - 0.14f * s}},
                  p.metal, p.outline, s);
        } else {
            // A knobbly club, spiked for the boss.
            Shape(m, {{-0.03f * s, -0.1f * s}, {0.03f * s, -0.1f * s}, {0.09f * s, L}, {-0.09f * s, L}},
                  p.wood, p.outline, s);
            // The knob hides the flat upper end of the club.
            Disc(m, {0, L}, 0.1f * s, p.wood, p.outline, s);
            m.AddCircle({-0.03f * s, L + 0.03f * s}, 0.03f * s, p.woodDark);
            if (look.boss)
                for (int i = 0; i < 5; ++i) {
                    // Five spikes fan out at 30, 60, 90, 120 and 150 degrees.
                    const float a = engine::math::Deg2Rad * (30.0f + 30.0f * static_cast<float>(i));
                    const Vector2 dir{engine::fmath::Cos(a), engine::fmath::Sin(a)};
                    // Each spike starts 0.08 from the knob's centre, inside its 0.1 radius, so no
                    // gap shows. At 90 degrees and scale 1 its base corners are at (±0.025, L +
                    // 0.08) and its point at (0, L + 0.18).
                    const Vector2 base = Vector2(0, L) + dir * 0.08f * s;
                    Shape(m,
                          {base - Vector2(-dir.y, dir.x) * 0.025f * s, base + dir * 0.1f * s,
                           base + Vector2(-dir.y, dir.x) * 0.025f * s},
                          Color::Hex("#D8D8D0"), p.outline, s * 0.5f);
                }
        }
    } else {
        // A notched, rusty blade (the boss swings a great sword).
        const float w = look.boss ? 0.11f * s : 0.07f * s;
        Limb(m, {0, -0.1f * s}, {0, 0.08f * s}, 0.045f * s, p.woodDark, p.outline, s);
        Shape(m,
              {{-0.13f * s, 0.08f * s},
               {0.13f * s, 0.08f * s},
               {0.13f * s, 0.13f * s},
               {-0.13f * s, 0.13f * s}},
              p.metalDark, p.outline, s);
        // Starts at 0.13, the top of the guard. The last two points pull the -x edge in from 0.5 w
        // to 0.3 w between 55% and 60% of the length, which makes the notch.
        Shape(m,
              {{-w * 0.5f, 0.13f * s},
               {w * 0.5f, 0.13f * s},
               {w * 0.45f, L - 0.1f * s},
               {0.0f, L},
               {-w * 0.5f, L - 0.12f * s},
               {-w * 0.3f, L * 0.6f},
               {-w * 0.5f, L * 0.55f}},
              Color::Hex("#A39A8C"), p.outline, s);
        m.AddLine({0, 0.15f * s}, {0, L - 0.15f * s}, 0.012f * s, Color::Hex("#7A5040"));
        m.AddCircle({w * 0.15f, L * 0.4f}, w * 0.25f, Color::Hex("#8A4A2A", 0.8f));
    }
}

// Nominal size of the shield. The drawn width is smaller, because Shield narrows it for the
// viewing angle; only the height is used in full.
engine::Vector2 ShieldSize(const Look& look) {
    const float s = look.scale;
    return Goblin(look) ? Vector2(0.7f * s, 0.78f * s) : Vector2(0.62f * s, 0.95f * s);
}

void Shield(ShapeMesh& m, const Look& look) {
    const Palette p = PaletteFor(look);
    const float s = look.scale;
    const Vector2 size = ShieldSize(look);
    if (Goblin(look)) {
        // Round planks with an iron boss, seen edge-on-ish.
        const Vector2 r{size.x * 0.32f, size.y * 0.5f};
        // The half-width is 0.32 of the nominal width, not 0.5, so at scale 1 a shield of nominal
        // width 0.7 is painted about 0.45 wide and appears turned away from the viewer.
        Oval(m, {0, 0}, r, p.wood, p.outline, s);
        for (int i = -1; i <= 1; ++i)
            m.AddLine({r.x * 0.45f * static_cast<float>(i), -r.y * 0.9f},
                      {r.x * 0.45f * static_cast<float>(i), r.y * 0.9f}, 0.02f * s, p.woodDark);
        m.AddLine({-r.x, r.y * 0.45f}, {r.x, r.y * 0.45f}, 0.05f * s, p.metalDark);
        m.AddLine({-r.x, -r.y * 0.45f}, {r.x, -r.y * 0.45f}, 0.05f * s, p.metalDark);
        Disc(m, {-0.02f * s, 0}, 0.07f * s, p.metal, p.outline, s);
        m.AddCircle({-r.x * 0.3f, r.y * 0.1f}, 0.05f * s, p.accent);
    } else {
        // A rusty kite shield with a pale skull.
        const float w = size.x * 0.3f, h = size.y * 0.5f;
        Shape(m, {{-w, h}, {w, h}, {w * 0.9f, -h * 0.2f}, {0.0f, -h}, {-w * 0.9f, -h * 0.2f}}, p.metal,
              p.outline, s);
        // The rust trim repeats the kite shape further in, so a change to the outer corners needs
        // a matching change here.
        m.AddPolyline(std::array<Vector2, 5>{Vector2{-w * 0.75f, h * 0.85f},
                                             {w * 0.75f, h * 0.85f},
                                             {w * 0.7f, -h * 0.15f},
                                             {0.0f, -h * 0.8f},
                                             {-w * 0.7f, -h * 0.15f}},
                      0.025f * s, Color::Hex("#A3552E"), true);
        m.AddCircle({0, h * 0.25f}, w * 0.4f, Color::Hex("#E8E2CF"));
        m.AddCircle({-w * 0.15f, h * 0.28f}, w * 0.1f, Color::Hex("#1B1412"));
        m.AddCircle({w * 0.15f, h * 0.28f}, w * 0.1f, Color::Hex("#1B1412"));
    }
}

// The parameter half is the distance from the grip to a tip and is used as given, so it must
// already include the scale; only the curve's depth and the line widths are scaled here. No string
// is drawn.
void Bow(ShapeMesh& m, const Look& look, float half) {
    const Palette p = PaletteFor(look);
    const float s = look.scale;
    std::vector<Vector2> pts;
    for (int i = 0; i <= 12; ++i) {
        // t runs from -1 to 1 over 13 points on a parabola. The ends, i = 0 and 12, are at (0,
        // ±half), and the middle, i = 6, bulges to -0.16 s, where the grip is wrapped.
        const float t = -1.0f + 2.0f * static_cast<float>(i) / 12.0f;
        pts.push_back({-0.16f * s * (1.0f - t * t), half * t});
    }
    m.AddPolyline(pts, 0.075f * s, p.outline);
    m.AddPolyline(pts, 0.045f * s, p.wood);
    m.AddRect({-0.16f * s, 0}, {0.06f * s, 0.12f * s}, p.clothDark);
}

void Quiver(ShapeMesh& m, const Look& look) {
    const Palette p = PaletteFor(look);
    const float s = look.scale;
    Shape(m,
          {{-0.06f * s, -0.2f * s}, {0.07f * s, -0.22f * s}, {0.1f * s, 0.22f * s}, {-0.04f * s, 0.24f * s}},
          p.clothDark, p.outline, s);
    // Three arrows leave the mouth of the quiver at about 0.22, drawn after it so that the shafts
    // stand in front of its rim.
    for (float x : {-0.02f, 0.03f, 0.07f}) {
        m.AddLine({x * s, 0.22f * s}, {x * s + 0.02f * s, 0.36f * s}, 0.02f * s, Color::Hex("#D9C9A0"));
        m.AddPolygon(std::array<Vector2, 3>{Vector2{x * s, 0.33f * s},
                                            {x * s + 0.05f * s, 0.4f * s},
                                            {x * s + 0.04f * s, 0.3f * s}},
                     p.accent);
    }
}

// Has fixed dimensions and no scale: it points along +x, from a tail at -0.45 to a tip at 0.42.
// Any other direction or size must come from the caller's transform.
void ArrowShape(ShapeMesh& m, Color shaft, Color head, Color fletch) {
    m.AddLine({-0.4f, 0}, {0.32f, 0}, 0.05f, Color::Hex("#1A1410"), true);
    m.AddLine({-0.4f, 0}, {0.32f, 0}, 0.03f, shaft, true);
    m.AddPolygon(std::array<Vector2, 3>{Vector2{0.42f, 0}, {0.28f, 0.06f}, {0.28f, -0.06f}}, head);
    m.AddPolygon(std::array<Vector2, 4>{Vector2{-0.4f, 0}, {-0.3f, 0}, {-0.36f, 0.07f}, {-0.45f, 0.07f}},
                 fletch);
    m.AddPolygon(std::array<Vector2, 4>{Vector2{-0.4f, 0}, {-0.3f, 0}, {-0.36f, -0.07f}, {-0.45f, -0.07f}},
                 fletch);
}

// The radius is absolute and the outline is drawn at scale 1, so the look's own scale has no
// effect here. Armour only changes the colours.
void Balloon(ShapeMesh& m, const Look& look, float radius) {
    const Palette p = PaletteFor(look);
    const float s = 1.0f;
    Color fill, stripe;
    if (Goblin(look)) {
        fill = look.armored ? Color::Hex("#E8B530") : Color::Hex("#D9493A");
        stripe = look.armored ? Color::Hex("#8C5A1E") : Color::Hex("#F2E3C6");
    } else {
        fill = look.armored ? Color::Hex("#3F7A5A") : Color::Hex("#5B3A8C");
        stripe = Color::Hex("#1E1A24");
    }
    Oval(m, {0, 0}, {radius * 0.92f, radius}, fill, p.outline, s);
    // Gores of the envelope.
    m.AddEllipse({0, 0}, {radius * 0.35f, radius * 0.97f}, stripe);
    // A narrow ellipse in the fill colour splits the wide striped one, leaving two curved bands
    // between 0.12 and 0.35 of the radius.
    m.AddEllipse({0, 0}, {radius * 0.12f, radius * 0.97f}, fill);
    m.AddEllipse({-radius * 0.35f, radius * 0.4f}, {radius * 0.16f, radius * 0.25f}, Color(1, 1, 1, 0.35f),
                 20.0f);
    if (Goblin(look)) {
        // A stitched patch.
        m.AddRect({radius * 0.5f, -radius * 0.25f}, {radius * 0.3f, radius * 0.26f}, Color::Hex("#7A4B2A"));
        m.AddLine({radius * 0.36f, -radius * 0.12f}, {radius * 0.64f, -radius * 0.12f}, 0.02f, p.outline);
    } else {
        m.AddCircle({radius * 0.45f, -radius * 0.1f}, radius * 0.22f, Color::Hex("#E8E2CF"));
        m.AddCircle({radius * 0.38f, -radius * 0.07f}, radius * 0.06f, p.outline);
        m.AddCircle({radius * 0.52f, -radius * 0.07f}, radius * 0.06f, p.outline);
    }
    Shape(m,
          {{-0.08f, -radius * 0.98f},
           {0.08f, -radius * 0.98f},
           {0.05f, -radius * 1.12f},
           {-0.05f, -radius * 1.12f}},
          stripe, p.outline, s);
}

// The foot of the pole is at the origin. Length and thickness are absolute and do not follow the
// look's scale.
void FlagPole(ShapeMesh& m, const Look& look, float length) {
    const Palette p = PaletteFor(look);
    Limb(m, {0, 0}, {0, length}, 0.05f, p.wood, p.outline, 1.0f);
    Disc(m, {0, length + 0.03f}, 0.05f, Goblin(look) ? Color::Hex("#E9E1C8") : Color::Hex("#B08A2E"),
         p.outline, 1.0f);
}

// The cloth hangs below the origin from x = 0.03 and follows phase, which repeats after each whole
// unit. Width and height are absolute sizes.
void FlagCloth(ShapeMesh& m, const Look& look, float phase, float width, float height) {
    const Palette p = PaletteFor(look);
    const Color fill = Goblin(look) ? Color::Hex("#B8322A") : Color::Hex("#2A2338");
    // Rebuilt every frame it waves, so the outline (the top left to right, then the bottom back)
    // is kept on the stack.
    constexpr int n = 8;
    // Nine points along the top and nine along the bottom, 18 in all.
    Vector2 poly[2 * (n + 1)];
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        // The factor t holds the cloth still at the pole and lets it swing up to 0.06 at the free
        // end. As phase grows, the wave travels away from the pole.
        const float wave =
            engine::fmath::Sin(engine::math::Pi * 2.0f * (phase * 1.0f - t * 0.9f)) * 0.06f * t;
        poly[i] = {0.03f + width * t, -0.02f + wave};
        // Fills the array from the back, so the bottom runs right to left: i = 8 goes to index 9,
        // right after the top corner at 8, and i = 0 goes to 17. Every other hem point is raised
        // by up to 0.05 t for a ragged edge.
        poly[2 * n + 1 - i] = {0.03f + width * t, -height + wave + (i % 2 ? 0.05f : 0.0f) * t};
    }
    m.AddPolygon(poly, fill);
    m.AddPolyline(poly, 0.03f, p.outline, true);
    // The mark: a pale skull on the goblins' rag, a red eye on the skeletons' banner.
    const Vector2 mid{0.03f + width * 0.45f,
                      -height * 0.5f + engine::fmath::Sin(engine::math::Pi * 2.0f * (phase - 0.4f)) * 0.03f};
    // The mark sits at t = 0.45, where the cloth's own wave lags by 0.405 and swings 0.027. Its
    // 0.4 and 0.03 nearly match, so it moves with the cloth; changing the wave means changing
    // these too.
    if (Goblin(look)) {
        m.AddCircle(mid, height * 0.2f, Color::Hex("#E9E1C8"));
        m.AddCircle(mid + Vector2(-height * 0.07f, 0.01f), height * 0.05f, p.outline);
        m.AddCircle(mid + Vector2(height * 0.07f, 0.01f), height * 0.05f, p.outline);
    } else {
        m.AddEllipse(mid, {height * 0.22f, height * 0.12f}, Color::Hex("#FF6A3D"));
        m.AddCircle(mid, height * 0.06f, p.outline);
    }
}

// Nominal size of a bone that has come off the body. Values taken from DimsFor are already scaled,
// while the plain numbers still need the scale applied.
engine::Vector2 BoneSize(const Look& look, Bone bone) {
    const Dims d = DimsFor(look);
    switch (bone) {
    case Bone::Skull:
        return {d.headRadius * 2.0f, d.headRadius * 2.0f};
    case Bone::Ribs:
        return {d.bodyWidth * 0.9f, d.torsoLength * 0.5f};
    case Bone::Pelvis:
        return {d.bodyWidth * 0.8f, 0.16f * look.scale};
    case Bone::ArmBone:
        // Half the arm, the length of one of the two bones in a skeleton's limb: 0.28 at scale 1.
        return {0.07f * look.scale, d.armLength * 0.5f};
    case Bone::LegBone:
        return {0.08f * look.scale, d.legLength * 0.5f};
    case Bone::Jaw:
        return {d.headRadius * 1.1f, d.headRadius * 0.5f};
    }
    // Reached only by a value outside the listed bones; a small box keeps the result usable.
    return {0.1f, 0.1f};
}

// Drawn about its middle rather than at a joint, so the piece can spin in place. The colours
// follow the look's palette.
void LooseBone(ShapeMesh& m, const Look& look, Bone bone) {
    const Palette p = PaletteFor(look);
    const float s = look.scale;
    const Vector2 size = BoneSize(look, bone);
    switch (bone) {
    case Bone::Skull: {
        const float r = size.x * 0.5f;
        Disc(m, {0, 0.05f * s}, r * 0.95f, p.skin, p.outline, s);
        m.AddCircle({-r * 0.4f, 0.08f * s}, r * 0.26f, Color::Hex("#1B1412"));
        m.AddCircle({r * 0.2f, 0.08f * s}, r * 0.2f, Color::Hex("#1B1412"));
        m.AddCircle({-r * 0.4f, 0.08f * s}, r * 0.1f, p.eye);
        break;
    }
    case Bone::Ribs:
        for (int i = 0; i < 3; ++i) {
            // Three ribs at -0.35, 0 and +0.35 of the height, one fewer than on the whole torso.
            const float y = -size.y * 0.35f + size.y * 0.35f * static_cast<float>(i);
            m.AddArc({0, y}, size.x * 0.45f, 0.05f * s + kOutline * s, 200.0f, 140.0f, p.outline);
            m.AddArc({0, y}, size.x * 0.45f, 0.04f * s, 200.0f, 140.0f, p.skin);
        }
        // Here the spine is added after the ribs and crosses in front of them, the reverse of
        // Torso.
        Limb(m, {0, -size.y * 0.6f}, {0, size.y * 0.5f}, 0.045f * s, p.skinShade, p.outline, s);
        break;
    case Bone::Pelvis:
        Oval(m, {0, 0}, size * 0.5f, p.skin, p.outline, s);
        break;
    case Bone::Jaw:
        Shape(m,
              {{-size.x * 0.5f, size.y * 0.3f},
               {size.x * 0.5f, size.y * 0.1f},
               {size.x * 0.45f, -size.y * 0.5f},
               {-size.x * 0.45f, -size.y * 0.4f}},
              p.skin, p.outline, s);
        break;
    case Bone::ArmBone:
    case Bone::LegBone:
        Limb(m, {0, -size.y * 0.5f}, {0, size.y * 0.5f}, size.x * 0.6f, p.skin, p.outline, s);
        // The knobs are centred on the ends of the shaft, so the painted bone is longer than
        // BoneSize reports by a knob radius and half a line at each end.
        Disc(m, {0, size.y * 0.5f}, size.x * 0.55f, p.skin, p.outline, s);
        Disc(m, {0, -size.y * 0.5f}, size.x * 0.55f, p.skin, p.outline, s);
        break;
    }
}

// The star uses r for everything, its outline included, so it keeps its look at any size without a
// scale parameter.
void Star(ShapeMesh& m, Vector2 c, float r, Color color) {
    std::vector<Vector2> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, starting at the top. Even ones lie at r and odd ones at
        // 0.45 r: i = 0 is straight above the centre, and i = 1 is the inner corner at 126
        // degrees.
        const float a = engine::math::Deg2Rad * (90.0f + 36.0f * static_cast<float>(i));
        const float rr = i % 2 == 0 ? r : r * 0.45f;
        pts.push_back(c + Vector2(engine::fmath::Cos(a), engine::fmath::Sin(a)) * rr);
    }
    m.AddPolygon(pts, color);
    m.AddPolyline(pts, r * 0.18f, Color::Hex("#3A2A10"), true);
}

} // namespace content::enemy_art
