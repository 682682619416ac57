/*
 * Drives a real engine frame by frame and checks what objects, components and transforms report
 * between ticks. Small components write their lifecycle calls or their deletion into lists that
 * outlive the engine, and the tests compare those lists with literal ones. A destroy is only a
 * request until the next tick carries it out, so checks are often paired: one before the tick and
 * one after. The transform tests need no tick at all; they interleave moves with reads and compare
 * versions, world poses and inverses.
 */
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"

#include <gtest/gtest.h>

#include <cstring>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {
// Points at the running fixture's list. The callbacks below use it without a null check, so a
// Probe may only live inside a test that has run SetUp.
std::vector<std::string>* g_calls = nullptr;

// One-off callbacks go into the shared list, while the per-frame ones only count, so the list
// stays short enough to compare whole.
struct Probe : Component {
    // Read when a callback runs, not when the component is added: on an active object Awake and
    // OnEnable are already logged as "p" before a caller can change it.
    std::string id = "p";
    void Awake() override { g_calls->push_back(id + ".Awake"); }
    void OnEnable() override { g_calls->push_back(id + ".OnEnable"); }
    void Start() override { g_calls->push_back(id + ".Start"); }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { g_calls->push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_calls->push_back(id + ".OnDestroy"); }
    int updates = 0;
    int fixedUpdates = 0;
};

struct Peer : Component {
    Ref<Probe> seen;
    // Finds the Probe only if it is already on the object when Awake runs, which is how the prefab
    // test tells early waking from late.
    void Awake() override { seen = GetComponent<Probe>(); }
};
} // namespace

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    // Declared before the engine, so it is destroyed after it: callbacks that run while the engine
    // is torn down still have a list to write to.
    std::vector<std::string> calls;
    Engine engine;
};

TEST_F(ObjectTest, LifecycleOrder) {
    GameObject* go = GameObject::Create("a");
    // On an active object, AddComponent runs Awake and OnEnable before it returns; Start waits for
    // a tick.
    auto* p = go->AddComponent<Probe>();
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    engine.Tick(1.0f / 60);
    // Start runs in the same tick as the first Update. Update leaves no entry in the list, so
    // Start is still the last one.
    EXPECT_EQ(calls.back(), "p.Start");
    EXPECT_EQ(p->updates, 1);
    // An inactive object is skipped by the tick, so the count stays at 1.
    go->SetActive(false);
    engine.Tick(1.0f / 60);
    EXPECT_EQ(p->updates, 1);
    go->SetActive(true);
    Destroy(go);
    EXPECT_TRUE(go->IsAlive()); // deferred to the end of the frame
    engine.Tick(1.0f / 60);
    // The first OnDisable and the second OnEnable come from the two SetActive calls. Waking again
    // repeats neither Awake nor Start, and the destroy disables the component before it calls
    // OnDestroy.
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.OnDisable", "p.OnEnable",
                                               "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(ObjectTest, RefReadsAbsentAfterDestroyIncludingChildren) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    Ref<Probe> probe = child->AddComponent<Probe>();
    Ref<GameObject> childRef = child;
    // Only the parent is named; the child and its component must go in the same tick. Until then
    // the references still read as present.
    Destroy(parent);
    EXPECT_TRUE(probe);
    engine.Tick(0.016f);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(probe.get(), nullptr);
    // Zero shows that the objects were really removed, not just hidden from references.
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(ObjectTest, DestroyWithDelayUsesGameTime) {
    GameObject* go = GameObject::Create("timed");
    Ref<GameObject> ref = go;
    Destroy(go, 0.5f);
    // 29 frames of 1/60 s make about 0.483 s, just short of the 0.5 s delay.
    engine.RunFrames(29, 1.0f / 60);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0.0f);
    // At scale zero these 100 frames add no game time, so the 0.017 s still to go does not shrink.
    engine.RunFrames(100, 1.0f / 60);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(1.0f);
    // Two frames bring the total to 31/60, about 0.517 s. Frame 30 lands on the limit itself,
    // where float rounding could decide either way.
    engine.RunFrames(2, 1.0f / 60);
    EXPECT_FALSE(ref);
}

namespace {
// Says when its object is deleted, so the order of deletions can be read back (the list outlives
// the fixture's engine, which deletes the rest).
std::vector<std::string> g_deleted;
struct Tracer : Component {
    // Reads the owner's name from the destructor, so a component has to be deleted while its
    // object is still intact.
    ~Tracer() override { g_deleted.push_back(gameObject()->name()); }
};
} // namespace

TEST_F(ObjectTest, DestroysScatteredOverTheObjectListKeepTheRestInOrder) {
    std::vector<std::string>& deleted = g_deleted;
    auto make = [&](const std::string& name, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->AddComponent<Tracer>();
        // The tag is the first letter: "o12c" gets "o" and "n1" gets "n".
        go->SetTag(name.substr(0, 1)); // two objects share a tag: the first in creation order answers
        return go;
    };
    std::vector<GameObject*> roots;
    for (int i = 0; i < 30; ++i) {
        roots.push_back(make("o" + std::to_string(i)));
        // Even roots get a child straight after themselves, so creation order runs o0, o0c, o1,
        // o2, o2c, o3 and so on, with parents and children mixed.
        if (i % 2 == 0) make("o" + std::to_string(i) + "c", roots.back()->transform());
    }
    struct Frame {
        std::vector<std::string> destroy;  // by name, in this order
        std::vector<std::string> makeNew;  // made before the destroys
        std::vector<std::string> expected; // deleted, in creation order
    };
    // Deletion follows creation order, not the order of requests: the first frame asks for o12,
    // o3, o10c, o7 and gets o3, o7, o10c, o12, o12c. There o12c goes with its parent, while o10
    // outlives its child. The second frame destroys n1 in the frame that made it.
    const std::vector<Frame> frames = {
        {{"o12", "o3", "o10c", "o7"}, {}, {"o3", "o7", "o10c", "o12", "o12c"}},
        {{"n1", "o29", "o0"}, {"n0", "n1", "n2"}, {"o0", "o0c", "o29", "n1"}},
        {{"o1"}, {}, {"o1"}},
        {{"n2", "o28c"}, {}, {"o28c", "n2"}},
    };
    std::vector<std::string> gone;
    for (const Frame& f : frames) {
        for (const std::string& name : f.makeNew)
            make(name);
        // Objects are looked up by name, so each name must be unique and still present when its
        // turn comes.
        for (const std::string& name : f.destroy)
            Destroy(GameObject::Find(name));
        deleted.clear();
        engine.Tick(0.016f);
        EXPECT_EQ(deleted, f.expected);
        gone.insert(gone.end(), f.expected.begin(), f.expected.end());
        // Names from earlier frames are looked up again as well, so a later removal that brought
        // an old entry back would show.
        for (const std::string& name : gone)
            EXPECT_EQ(GameObject::Find(name), nullptr) << name;
    }
    // 30 roots, 15 children and 3 late objects make 48; the four frames delete 5, 4, 1 and 2 of
    // them, which leaves 36.
    EXPECT_EQ(engine.objectCount(), 30u + 15u + 3u - gone.size());
    EXPECT_EQ(GameObject::Find("o2c")->name(), "o2c");
    EXPECT_EQ(GameObject::Find("n0")->name(), "n0");
    // With o0, o0c and o1 deleted, o2 is the oldest object left with this tag.
    EXPECT_EQ(GameObject::FindWithTag("o")->name(), "o2");
    EXPECT_EQ(GameObject::FindWithTag("n")->name(), "n0");
}

TEST_F(ObjectTest, DestroyingAComponentOnlyRemovesIt) {
    GameObject* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>();
    Destroy(p);
    // A destroyed component is hidden from GetComponent at once, before the tick takes it out of
    // the object's list.
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    engine.Tick(0.016f);
    EXPECT_TRUE(go->IsAlive());
    EXPECT_EQ(go->components().size(), 0u);
}

TEST_F(ObjectTest, PrefabWakesOnlyAfterTheTreeIsBuilt) {
    // The Peer is added before the Probe, and the id is set after the Probe is added. If
    // components woke as they were added, the Peer would find nothing and the first entry would
    // read "p.Awake".
    Prefab prefab{"thing", [] {
                      GameObject* root = GameObject::Create("thing");
                      root->AddComponent<Peer>();
                      root->AddComponent<Probe>()->id = "built";
                      return root;
                  }};
    // The position given here ends up on the root of the built tree.
    GameObject* go = Instantiate(prefab, Vector3(3, 4, 0));
    auto* peer = go->GetComponent<Peer>();
    EXPECT_TRUE(peer->seen); // Awake saw a component added after it
    EXPECT_EQ(calls.front(), "built.Awake");
    EXPECT_EQ(go->transform()->position(), Vector3(3, 4, 0));
}

TEST_F(ObjectTest, FindObjectOfTypeSkipsInactiveAndDestroyed) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Probe>()->id = "a";
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Probe>()->id = "b";
    a->SetActive(false);
    // The object made first is inactive, so the plain search passes over it; with true, inactive
    // objects count and the first one is found again.
    EXPECT_EQ(FindObjectOfType<Probe>()->id, "b");
    EXPECT_EQ(FindObjectOfType<Probe>(true)->id, "a");
    Destroy(b);
    // No tick has run since the destroy, yet b is already left out. Only the inactive a remains,
    // so the plain search finds nothing and the full one finds a single Probe.
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 1u);
}

TEST_F(ObjectTest, FixedStepsFollowScaledTime) {
    auto* p = GameObject::Create("a")->AddComponent<Probe>();
    engine.RunFrames(60, 1.0f / 60); // one second
    // About 50 steps in one second means 0.02 s a step. The tolerance of one allows for rounding
    // at the last step.
    EXPECT_NEAR(p->fixedUpdates, 50, 1);
    Time::SetTimeScale(0.0f);
    engine.RunFrames(60, 1.0f / 60);
    EXPECT_NEAR(p->fixedUpdates, 50, 1);
    // The second batch of frames moves only the unscaled clock; game time stays at one second and
    // no fixed steps are added.
    EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-3);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-3);
}

TEST_F(ObjectTest, TransformHierarchyComposes) {
    GameObject* parent = GameObject::Create("p");
    parent->transform()->SetPosition(Vector3(10, 0, 0));
    parent->transform()->SetRotation(math::RotationZ(90));
    GameObject* child = GameObject::Create("c", parent->transform());
    child->transform()->SetLocalPosition(Vector3(1, 0, 0));
    Vector3 w = child->transform()->position();
    // The parent's 90 degree turn takes the local offset (1, 0, 0) to (0, 1, 0), and its position
    // then gives (10, 1, 0).
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 1, 1e-5);
    // With true the world pose is kept, so the child now holds the parent's 90 degrees as its own
    // rotation.
    child->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(child->transform()->position().y, 1, 1e-5);
    EXPECT_NEAR(math::AngleZ(child->transform()->rotation()), 90, 1e-3);
    EXPECT_EQ(parent->transform()->childCount(), 0);
}

// Physics keeps bodies in step by comparing versions it read earlier; a move anywhere above a
// transform must show in its version however the moves and reads interleave.
TEST_F(ObjectTest, VersionChangesAfterEveryMoveAboveAReadTransform) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root->transform());
    GameObject* leaf = GameObject::Create("leaf", mid->transform());
    Transform* r = root->transform();
    Transform* m = mid->transform();
    Transform* l = leaf->transform();
    struct Step {
        const char* what;
        std::function<void()> move;
    };
    // The steps share one tree and run in order, each starting from what the last one left read or
    // unread. Reparenting comes last because it takes the middle out of the chain above the leaf.
    const std::vector<Step> steps = {
        {"root moved", [&] { r->SetLocalPosition(Vector3(1, 0, 0)); }},
        {"root moved twice", [&] {
             // Two moves with no read between them: the second one meets nodes that the first has
             // already marked.
             r->SetLocalPosition(Vector3(2, 0, 0));
             r->SetLocalRotation(math::RotationZ(10));
         }},
        {"root read, then moved", [&] {
             (void)r->position();
             r->SetLocalPosition(Vector3(3, 0, 0));
         }},
        {"middle moved while the root's version was never read", [&] { m->SetLocalPosition(Vector3(0, 1, 0)); }},
        {"leaf moved", [&] { l->SetLocalScale(Vector3(2.0f)); }},
        {"root moved after the middle was read", [&] {
             (void)m->version();
             (void)m->position();
             r->SetLocalPosition(Vector3(4, 0, 0));
         }},
        {"reparented", [&] { l->SetParent(r, true); }},
    };
    for (const Step& s : steps) {
        // The version is read before every step, as a body would have read it, so the step must be
        // visible against this value.
        const std::uint64_t before = l->version();
        s.move();
        EXPECT_NE(l->version(), before) << s.what;
        const std::uint64_t now = l->version();
        EXPECT_EQ(l->version(), now) << s.what << ": reading alone must not change it";
    }
    // The cached world pose follows too.
    const Vector3 expected = r->TransformPoint(l->localPosition());
    // The last step put the leaf directly under the root, so a single TransformPoint by the root
    // gives its world position.
    EXPECT_NEAR(l->position().x, expected.x, 1e-5);
    EXPECT_NEAR(l->position().y, expected.y, 1e-5);
}

// Marking stops at a node that is already waiting to be worked out and unread; every way a node
// below the moved one stops waiting (its pose worked out, its version or a descendant's read, a new
// parent) must bring the walk back, or a cached pose or version would be stale.
TEST_F(ObjectTest, MarkingReachesChildrenAgainWhateverMadeThemStopWaiting) {
    struct Case {
        const char* what;
        // Runs between two moves of the root, to leave the nodes below it in different states of
        // waiting and read.
        std::function<void(Transform* mid, Transform* leaf, Transform* other)> between;
    };
    const std::vector<Case> cases = {
        {"nothing read", [](Transform*, Transform*, Transform*) {}},
        {"the leaf's pose worked out", [](Transform*, Transform* l, Transform*) { (void)l->position(); }},
        {"the middle's pose worked out", [](Transform* m, Transform*, Transform*) { (void)m->rotation(); }},
        {"the leaf's version read", [](Transform*, Transform* l, Transform*) { (void)l->version(); }},
        {"the middle's version read", [](Transform* m, Transform*, Transform*) { (void)m->version(); }},
        {"the sibling's pose worked out", [](Transform*, Transform*, Transform* o) { (void)o->position(); }},
        {"the leaf moved under the middle", [](Transform* m, Transform* l, Transform*) {
             // Keeping the local pose in both calls puts the leaf back where it was, so the
             // positions expected below hold for this case too.
             l->SetParent(nullptr, false);
             l->SetParent(m, false);
         }},
    };
    for (const Case& c : cases) {
        // Each case builds its own tree. No tick runs in this test, so the destroyed trees of
        // earlier cases are still pending, and the transforms are reached by pointer, not by name.
        GameObject* root = GameObject::Create("root");
        GameObject* mid = GameObject::Create("mid", root->transform());
        GameObject* other = GameObject::Create("other", root->transform());
        GameObject* leaf = GameObject::Create("leaf", mid->transform());
        Transform* r = root->transform();
        Transform* m = mid->transform();
        Transform* l = leaf->transform();
        m->SetLocalPosition(Vector3(0, 1, 0));
        l->SetLocalPosition(Vector3(0.5f, 0, 0));
        (void)l->position();
        // The leaf's pose was worked out just above, so this move has a settled chain to mark.
        r->SetLocalPosition(Vector3(1, 0, 0)); // every child now waits
        c.between(m, l, other->transform());
        const std::uint64_t seen = l->version();
        // With the root at (1, 0, 0), the turn takes the middle's (0, 1, 0) to world (0, 0, 0) and
        // the leaf's 0.5 along x to 0.5 along y, so the leaf ends at (0, 0.5, 0).
        r->SetLocalRotation(math::RotationZ(90));
        EXPECT_NE(l->version(), seen) << c.what;
        EXPECT_NEAR(l->position().x, 0.0f, 1e-5) << c.what;
        EXPECT_NEAR(l->position().y, 0.5f, 1e-5) << c.what;
        // The leaf's pose was read again just before, so this move must mark it once more: x
        // becomes 3 - 1 = 2.
        r->SetLocalPosition(Vector3(3, 0, 0));
        EXPECT_NEAR(l->position().x, 2.0f, 1e-5) << c.what;
        GameObject::Destroy(root);
    }
}

// Rigs set every part every frame, most of them to what it holds: such a set moves nothing, so the
// version stays, while a set to other bits (a zero of the other sign) is a move. The inverse kept
// for placing children follows every move of the transform or above it.
TEST_F(ObjectTest, SetsThatChangeNothingKeepTheVersionAndTheKeptInverseFollowsMoves) {
    GameObject* root = GameObject::Create("root");
    GameObject* leaf = GameObject::Create("leaf", root->transform());
    Transform* r = root->transform();
    Transform* l = leaf->transform();
    r->SetLocalPosition(Vector3(1, 2, 0));
    r->SetLocalRotation(math::RotationZ(30));
    l->SetLocalScale(Vector3(2, 1, 1));
    struct Step {
        const char* what;
        std::function<void()> set;
        bool moves;
    };
    // Each set is judged against the values the earlier ones left. The two zeros are equal under
    // ==, so only a comparison of bits tells the fourth step from the first.
    const std::vector<Step> steps = {
        {"same position", [&] { r->SetLocalPosition(Vector3(1, 2, 0)); }, false},
        {"same rotation", [&] { r->SetLocalRotation(math::RotationZ(30)); }, false},
        {"same scale", [&] { l->SetLocalScale(Vector3(2, 1, 1)); }, false},
        {"zero of the other sign", [&] { r->SetLocalPosition(Vector3(1, 2, -0.0f)); }, true},
        {"rotated", [&] { r->SetLocalRotation(math::RotationZ(31)); }, true},
        {"scaled", [&] { l->SetLocalScale(Vector3(2, 3, 1)); }, true},
    };
    // The kept inverse must equal a freshly computed one bit for bit, not just within a tolerance.
    const auto same = [](const Matrix4& a, const Matrix4& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        (void)l->worldToLocalMatrix();
        // The inverse was asked for just above, so a kept copy exists before the set and would
        // give itself away if it went stale.
        const std::uint64_t before = l->version();
        s.set();
        EXPECT_EQ(l->version() != before, s.moves);
        // Both are checked every time: a move of the root must reach the leaf's inverse as well as
        // its own.
        for (const Transform* t : {r, l})
            EXPECT_TRUE(same(t->worldToLocalMatrix(), glm::inverse(t->localToWorldMatrix())));
    }
    // A point placed through a parent's kept inverse lands where it was asked to.
    r->SetLocalPosition(Vector3(-4, 1, 0));
    // The root moved just before, so a stale inverse would put the leaf somewhere other than (5,
    // 6).
    l->SetPosition(Vector3(5, 6, 0));
    EXPECT_NEAR(l->position().x, 5, 1e-5);
    EXPECT_NEAR(l->position().y, 6, 1e-5);
}
