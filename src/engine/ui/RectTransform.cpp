// Anchor layout and the walk up to the root canvas.
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UINode.h"

#include <array>
#include <vector>

namespace engine {

// Fills a node from the object's cached parts, or builds that cache on the first call by walking
// the components. Kinds the object lacks are cached as null too, so a later call does not search
// for them again. Nothing here clears the flag, so the result holds only while _uiPartsKnown is
// reset whenever the components change.
UINode UINode::Of(const GameObject* go) {
    UINode n;
    auto& parts = go->_uiParts;
    if (go->_uiPartsKnown) {
        n.rect = static_cast<RectTransform*>(parts[0]);
        n.canvas = static_cast<Canvas*>(parts[1]);
        n.graphic = static_cast<Graphic*>(parts[2]);
        n.group = static_cast<CanvasGroup*>(parts[3]);
        n.button = static_cast<Button*>(parts[4]);
        n.scroll = static_cast<ScrollView*>(parts[5]);
        return n;
    }
    for (const auto& c : go->components()) {
        // A dying component must not enter the cache, where its pointer would be handed out by
        // later calls.
        if (c->IsDestroying() || c->IsDead()) continue;
        // Asked for every node of every hit test: the cast table answers without walking the classes.
        auto* u = ComponentCast<UIBehaviour>(c.get());
        if (!u) continue;
        switch (u->uiKind()) {
        case UIBehaviour::Kind::RectTransform:
            // The first live component of a kind wins, and later duplicates are ignored.
            if (!n.rect) n.rect = static_cast<RectTransform*>(u);
            break;
        case UIBehaviour::Kind::Canvas:
            if (!n.canvas) n.canvas = static_cast<Canvas*>(u);
            break;
        case UIBehaviour::Kind::Graphic:
            if (!n.graphic) n.graphic = static_cast<Graphic*>(u);
            break;
        case UIBehaviour::Kind::CanvasGroup:
            if (!n.group) n.group = static_cast<CanvasGroup*>(u);
            break;
        case UIBehaviour::Kind::Button:
            if (!n.button) n.button = static_cast<Button*>(u);
            break;
        case UIBehaviour::Kind::ScrollView:
            if (!n.scroll) n.scroll = static_cast<ScrollView*>(u);
            break;
        }
    }
    // The order must match the indices read at the top: the casts there are unchecked, so a
    // swapped slot would yield a pointer of the wrong class.
    parts = {n.rect, n.canvas, n.graphic, n.group, n.button, n.scroll};
    go->_uiPartsKnown = true;
    return n;
}

RectTransform* RectTransform::Create(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Of(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

// Leaves the pivot as it is, so position says where the current pivot lands relative to the
// anchor.
RectTransform& RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
}

// Uses the pivot of the moment, so set the pivot first. With pivot 0.5 and horizontal insets 10
// and 30, sizeDelta.x is -40 and anchoredPosition.x is 10 - 20 = -10; in a parent 200 wide the
// element is 160 wide and spans 10 to 170.
RectTransform& RectTransform::Stretch(Vector2 insetMin, Vector2 insetMax) {
    anchorMin = Vector2(0.0f);
    anchorMax = Vector2(1.0f);
    sizeDelta = -(insetMin + insetMax);
    anchoredPosition = insetMin - (insetMin + insetMax) * pivot;
    return *this;
}

// The origin is the pivot: a width of 360 with pivot 0.25 spans -90 to 270.
Rect RectTransform::RectIn(const Rect& parentRect) const {
    const Vector2 size = (anchorMax - anchorMin) * parentRect.size() + sizeDelta;
    return {-pivot * size, (Vector2(1.0f) - pivot) * size};
}

Affine2D RectTransform::LocalMatrix(const Rect& parentRect, float extraScale) const {
    const Vector2 psize = parentRect.size();
    const Vector2 aMin = parentRect.min + anchorMin * psize;
    const Vector2 aMax = parentRect.min + anchorMax * psize;
    // The pivot picks the point between the two anchors; with equal anchors it is the anchor
    // itself.
    const Vector2 ref = aMin + (aMax - aMin) * pivot;
    const Transform* t = transform();
    const float roll = math::AngleZ(t->localRotation()) * math::Deg2Rad;
    // extraScale enlarges the element around its pivot but does not move it.
    return Affine2D::TRS(ref + anchoredPosition + Vector2(t->localPosition()), roll,
                         Vector2(t->localScale()) * extraScale);
}

Rect RectTransform::ChildRect(const Rect& own, float canvasScale) const {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // scales, before the divisions below.
    if (!safeAreaForChildren || !(canvasScale > 0.0f)) return own;
    const ScreenInsets in = Screen::safeAreaInsets();
    // Dividing by the scale brings the insets into the rect's units: 90 at scale 1.5 takes off 60.
    Rect r{own.min + Vector2(in.left, in.bottom) / canvasScale,
           own.max - Vector2(in.right, in.top) / canvasScale};
    // Insets wider than the rect would turn it inside out, so that axis collapses to zero size at
    // the centre.
    if (r.max.x < r.min.x) r.min.x = r.max.x = own.center().x;
    if (r.max.y < r.min.y) r.min.y = r.max.y = own.center().y;
    return r;
}

// Gathers the chain from this object (index 0) upwards, then walks back down from the root,
// composing matrices and laying out each rect inside the one before.
RectTransform::Resolved RectTransform::Resolve() const {
    // Asked every frame by whatever follows a point on the screen: an interface tree is rarely
    // deep, so its chain of parents fits on the stack.
    constexpr std::size_t kOnStack = 24;
    std::array<const GameObject*, kOnStack> shallow;
    std::vector<const GameObject*> deep;
    std::size_t depth = 0;
    for (const Transform* t = transform(); t; t = t->parent())
        ++depth;
    if (depth > kOnStack) deep.resize(depth);
    const GameObject** chain = depth > kOnStack ? deep.data() : shallow.data();
    std::size_t filled = 0;
    for (const Transform* t = transform(); t; t = t->parent())
        chain[filled++] = t->gameObject();
    int root = -1;
    // There is no early exit, so the topmost canvas wins and nested ones are laid out like
    // ordinary elements.
    for (int i = 0; i < static_cast<int>(depth); ++i)
        if (chain[static_cast<std::size_t>(i)]->GetComponent<Canvas>()) root = i;
    Resolved r;
    Rect current;
    int start;
    if (root >= 0) {
        r.canvas = chain[static_cast<std::size_t>(root)]->GetComponent<Canvas>();
        current = r.canvas->rect();
        // The canvas's own rect is already the starting rect, so layout begins one level below it.
        // Asked on the root canvas itself, start is -1 and the loop does not run.
        start = root - 1;
    } else {
        current = {Vector2(0.0f), Input::screenSize()};
        start = static_cast<int>(depth) - 1;
    }
    r.parentRect = current;
    r.rect = current;
    for (int i = start; i >= 0; --i) {
        const RectTransform* rt = chain[static_cast<std::size_t>(i)]->GetComponent<RectTransform>();
        if (!rt) continue; // a plain object passes its parent's rect on
        if (i == 0) {
            // Taken before this element's own matrix is applied, because SetCanvasPosition needs
            // the frame it is placed in.
            r.parentToCanvas = r.toCanvas;
            r.parentRect = current;
        }
        r.toCanvas = r.toCanvas * rt->LocalMatrix(current);
        current = rt->RectIn(current);
        // Skipped for the element itself, whose own rect stays full; only what lies beneath it is
        // kept within the safe area.
        if (i > 0) current = rt->ChildRect(current, r.canvas ? r.canvas->scaleFactor() : 1.0f);
    }
    r.rect = current;
    return r;
}

Rect RectTransform::rect() const { return Resolve().rect; }
Affine2D RectTransform::LocalToCanvas() const { return Resolve().toCanvas; }
Canvas* RectTransform::canvas() const { return Resolve().canvas; }
float RectTransform::canvasScale() const {
    const Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

Rect RectTransform::canvasRect() const {
    const Resolved r = Resolve();
    return r.rect.Transformed(r.toCanvas);
}

Rect RectTransform::screenRect() const {
    const Resolved r = Resolve();
    const float s = r.canvas ? r.canvas->scaleFactor() : 1.0f;
    return r.rect.Transformed(Affine2D::Scale(Vector2(s)) * r.toCanvas);
}

bool RectTransform::ScreenToLocalPoint(Vector2 screen, Vector2& local) const {
    const Resolved r = Resolve();
    const float s = r.canvas ? r.canvas->scaleFactor() : 1.0f;
    const Affine2D toScreen = Affine2D::Scale(Vector2(s)) * r.toCanvas;
    // A collapsed matrix has no inverse; local is left untouched then.
    if (std::fabs(toScreen.Determinant()) < 1e-9f) return false;
    local = toScreen.Inverse().Apply(screen);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    return ScreenToLocalPoint(screen, local) && rect().Contains(local);
}

// Solves the translation of LocalMatrix for anchoredPosition, so both must compute the reference
// point alike. With a parent spanning 0 to 400, anchors at 0.5 and a local x of 10, a target of
// 250 gives 250 - 200 - 10 = 40. Nothing moves when the parent's matrix cannot be inverted.
void RectTransform::SetCanvasPosition(Vector2 canvasPoint) {
    const Resolved r = Resolve();
    if (std::fabs(r.parentToCanvas.Determinant()) < 1e-9f) return;
    const Vector2 inParent = r.parentToCanvas.Inverse().Apply(canvasPoint);
    const Vector2 psize = r.parentRect.size();
    const Vector2 aMin = r.parentRect.min + anchorMin * psize;
    const Vector2 aMax = r.parentRect.min + anchorMax * psize;
    const Vector2 ref = aMin + (aMax - aMin) * pivot;
    anchoredPosition = inParent - ref - Vector2(transform()->localPosition());
}

} // namespace engine
