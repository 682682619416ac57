// Canvas scaling, the draw walk and the raycast walk over an interface tree.
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Painter.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UINode.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool HasScale(ButtonTransition t) {
    return t == ButtonTransition::Scale || t == ButtonTransition::ScaleAndTint;
}
bool HasTint(ButtonTransition t) {
    return t == ButtonTransition::Tint || t == ButtonTransition::ScaleAndTint;
}

// The frame of one node: its own rect and the map from its frame to the screen.
struct Frame {
    Affine2D toScreen;
    Rect rect;
};

// A node without a RectTransform takes over its parent's frame unchanged, so its children are laid
// out as if it were not there.
Frame Place(const UINode& n, const Affine2D& parentToScreen, const Rect& parentRect, float extraScale) {
    if (!n.rect) return {parentToScreen, parentRect};
    return {parentToScreen * n.rect->LocalMatrix(parentRect, extraScale), n.rect->RectIn(parentRect)};
}

// Sliding the pointer off a held button brings back full size, because isPressed also needs the
// pointer inside.
float PressScale(const UINode& n) {
    if (!n.button || !n.button->enabled() || !n.button->isPressed() || !HasScale(n.button->transition))
        return 1.0f;
    return n.button->pressedScale;
}

// Draws a node, then its children in list order, so later siblings cover earlier ones. Alpha and
// interactable are passed by value: a group changes them for its own branch and leaves its
// siblings alone.
void DrawNode(Painter& p, const GameObject* go, const Frame& parent, float alpha, bool interactable,
              bool root, const Canvas* canvas) {
    if (!go->activeSelf() || go->IsDestroying()) return;
    const UINode n = UINode::Of(go);
    // The root's frame comes from the canvas alone: its scale and a rect in reference pixels. A
    // RectTransform on the root does not move or resize that rect.
    const Frame f = root ? Frame{Affine2D::Scale(Vector2(canvas->scaleFactor())), canvas->rect()}
                         : Place(n, parent.toScreen, parent.rect, PressScale(n));
    if (std::fabs(f.toScreen.Determinant()) < 1e-9f) return;
    if (n.group && n.group->enabled()) {
        // Group alpha 0.5 inside another 0.5 gives 0.25; with ignoreParentGroups it stays 0.5.
        alpha = n.group->ignoreParentGroups ? n.group->alpha : alpha * n.group->alpha;
        interactable =
            n.group->ignoreParentGroups ? n.group->interactable : interactable && n.group->interactable;
    }
    if (alpha <= 0.001f) return;
    if (n.graphic && n.graphic->enabled()) {
        Color tint(1.0f, 1.0f, 1.0f, alpha);
        if (n.button && n.button->enabled() && n.button->transition != ButtonTransition::None) {
            // The disabled tint is tested first and applies to each transition but None, so a
            // locked button dims even with Scale. The tint colours this node's graphic and is not
            // handed to the children.
            if (!n.button->interactable || !interactable)
                tint = tint * n.button->disabledTint;
            else if (n.button->isPressed() && HasTint(n.button->transition))
                tint = tint * n.button->pressedTint;
        }
        n.graphic->Render(p, f.toScreen, f.rect, tint);
    }
    const bool clips = n.scroll && n.scroll->enabled() && n.scroll->clip;
    // Pushed after the node's own graphic, so the clip limits just the children. It must be
    // matched by the PopClip below, so no return may come between them.
    if (clips) p.PushClip(f.rect.Transformed(f.toScreen));
    const Frame inner{f.toScreen, n.rect ? n.rect->ChildRect(f.rect, canvas->scaleFactor()) : f.rect};
    for (const Transform* child : go->transform()->children())
        DrawNode(p, child->gameObject(), inner, alpha, interactable, false, canvas);
    if (clips) p.PopClip();
}

// What stays the same over one hit test: the canvas, its scale (a log and an exp to work out) and
// the point asked about.
struct HitQuery {
    const Canvas* canvas;
    float scale;
    Vector2 screen;
};

// Walks the tree in the reverse of the draw order, children before their parent and last child
// first, so the first hit is the topmost graphic. The hit is filled in on the way back up.
bool HitNode(const GameObject* go, const Frame& parent, bool blocks, bool interactable, bool root,
             const HitQuery& q, UIRaycastHit& hit) {
    if (!go->activeSelf() || go->IsDestroying()) return false;
    const UINode n = UINode::Of(go);
    // The pressed look is only drawn: a press near the edge must still be over the button when released.
    const Frame f = root ? Frame{Affine2D::Scale(Vector2(q.scale)), q.canvas->rect()}
                         : Place(n, parent.toScreen, parent.rect, 1.0f);
    if (std::fabs(f.toScreen.Determinant()) < 1e-9f) return false; // scaled to nothing: not there
    if (n.group && n.group->enabled()) {
        blocks = n.group->ignoreParentGroups ? n.group->blocksRaycasts : blocks && n.group->blocksRaycasts;
        interactable =
            n.group->ignoreParentGroups ? n.group->interactable : interactable && n.group->interactable;
    }
    // The pointer passes through this whole branch to whatever lies behind it.
    if (!blocks) return false;
    // The point in the node's frame, worked out only for a node that clips or can be hit.
    const bool clips = n.scroll && n.scroll->enabled() && n.scroll->clip;
    const bool target = n.graphic && n.graphic->enabled() && n.graphic->raycastTarget;
    Vector2 local(0.0f);
    // Inverting works here because nodes with a near-zero determinant have already returned.
    if (clips || target) local = f.toScreen.Inverse().Apply(q.screen);
    // Children scrolled out of the clip rect are not drawn there, so they cannot be hit there
    // either.
    if (clips && !f.rect.Contains(local)) return false;
    const auto& children = go->transform()->children();
    if (!children.empty()) {
        const Frame inner{f.toScreen, n.rect ? n.rect->ChildRect(f.rect, q.scale) : f.rect};
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (HitNode((*it)->gameObject(), inner, blocks, interactable, false, q, hit)) {
                // Set just when nothing deeper has claimed it, which keeps the nearest button. A
                // press on a label inside a button reports the label as graphic and the parent as
                // button.
                if (!hit.button && n.button && n.button->enabled()) hit.button = n.button;
                if (!hit.scrollView && n.scroll && n.scroll->enabled()) hit.scrollView = n.scroll;
                return true;
            }
        }
    }
    if (target && n.graphic->HitTest(local, f.rect)) {
        hit.graphic = n.graphic;
        // Holds the state of the groups alone; the button's own interactable flag is not mixed in.
        hit.interactable = interactable;
        if (n.button && n.button->enabled()) hit.button = n.button;
        if (n.scroll && n.scroll->enabled()) hit.scrollView = n.scroll;
        return true;
    }
    return false;
}
} // namespace

// Blends the two ratios in log space. A 3840x1080 screen with a 1920x1080 reference has ratios 2
// and 1, and a match of 0.5 gives about 1.41, not the plain average 1.5. With expand the smaller
// ratio 1 is used, so the canvas becomes 3840x1080 units.
float Canvas::scaleFactor() const {
    const Vector2 screen = Input::screenSize();
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    const float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
    if (expand) return std::min(sx, sy);
    const float m = math::Clamp01(matchWidthOrHeight);
    return std::exp(std::log(sx) * (1.0f - m) + std::log(sy) * m);
}

Vector2 Canvas::size() const { return Input::screenSize() / scaleFactor(); }

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

bool Canvas::Raycast(Vector2 screen, UIRaycastHit& hit) const {
    // Reset first, so a miss leaves no result from an earlier query.
    hit = {};
    if (!isActiveAndEnabled() || !isRootCanvas()) return false;
    return HitNode(gameObject(), {}, true, true, true, HitQuery{this, scaleFactor(), screen}, hit);
}

void Canvas::DrawScreen(Painter& painter) {
    // Nested canvases register in OnEnable as well, so this check keeps them from being drawn a
    // second time.
    if (!painter.active() || !isActiveAndEnabled() || !isRootCanvas()) return;
    DrawNode(painter, gameObject(), {}, 1.0f, true, true, this);
}

void Canvas::OnEnable() {
    // Remembered so that OnDisable removes the canvas from the same lists, even if another engine
    // is current by then.
    _registeredIn = Engine::TryCurrent();
    RenderLists::Add(RenderLists::For(_registeredIn).screens, static_cast<ScreenLayer*>(this));
}

void Canvas::OnDisable() {
    RenderLists::Remove(RenderLists::For(_registeredIn).screens, static_cast<ScreenLayer*>(this));
    _registeredIn = nullptr;
}

} // namespace engine
