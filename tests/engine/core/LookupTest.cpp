// Finding components by type: the per-class lists must give exactly what a cast of every component
// of every object (in creation order) gives, derived classes and side interfaces included; and the
// per-frame hooks run only where a class has them, in registration order.
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {
struct Shouter {
    virtual ~Shouter() = default;
    virtual std::string Shout() const = 0;
};
struct Base : Component {};
struct Middle : Base {};
struct Leaf : Middle, Shouter {
    std::string Shout() const override { return "leaf"; }
};
struct Other : Component, Shouter {
    std::string Shout() const override { return "other"; }
};
struct Plain : Component {};

// What the lookups used to compute: every live object in creation order, every component cast.
template <typename T> std::vector<T*> Scan(const std::vector<GameObject*>& objects, bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* go : objects) {
        if (!go->IsAlive() || go->IsDestroying() || (!includeInactive && !go->activeInHierarchy())) continue;
        for (const auto& c : go->components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    }
    return out;
}

template <typename T> void ExpectSameAsScan(Engine& engine, const std::vector<GameObject*>& objects) {
    for (bool inactive : {false, true}) {
        const std::vector<T*> want = Scan<T>(objects, inactive);
        EXPECT_EQ(engine.FindObjectsOfType<T>(inactive), want)
            << typeid(T).name() << " inactive=" << inactive;
        T* first = want.empty() ? nullptr : want.front();
        // FindObjectOfType is the first object's first match, which is not always want.front()
        // when a later component sits on an earlier object: check against the per-object rule.
        for (GameObject* go : objects) {
            if (!go->IsAlive() || go->IsDestroying() || (!inactive && !go->activeInHierarchy())) continue;
            if (T* t = go->GetComponent<T>()) {
                first = t;
                break;
            }
        }
        EXPECT_EQ(engine.FindObjectOfType<T>(inactive), first)
            << typeid(T).name() << " inactive=" << inactive;
    }
}
} // namespace

TEST(LookupTest, TypeListsAnswerLikeAScanOfEveryObject) {
    Engine engine;
    std::vector<GameObject*> objects;
    auto make = [&](const char* name) {
        objects.push_back(GameObject::Create(name));
        return objects.back();
    };
    GameObject* a = make("a");
    a->AddComponent<Plain>();
    GameObject* b = make("b");
    b->AddComponent<Leaf>();
    auto* plainMiddle = b->AddComponent<Middle>();
    GameObject* c = make("c");
    c->AddComponent<Other>();
    c->AddComponent<Base>();
    GameObject* d = make("d");
    d->AddComponent<Leaf>();
    d->SetActive(false);
    GameObject* child = GameObject::Create("child", a->transform());
    objects.push_back(child);
    child->AddComponent<Middle>();

    auto checkAll = [&] {
        ExpectSameAsScan<Base>(engine, objects);
        ExpectSameAsScan<Middle>(engine, objects);
        ExpectSameAsScan<Leaf>(engine, objects);
        ExpectSameAsScan<Other>(engine, objects);
        ExpectSameAsScan<Plain>(engine, objects);
        ExpectSameAsScan<Shouter>(engine, objects);
        ExpectSameAsScan<Component>(engine, objects);
    };
    checkAll();
    // A component added later to an earlier object still comes first, as the object does.
    a->AddComponent<Leaf>();
    checkAll();
    EXPECT_EQ(engine.FindObjectOfType<Leaf>(), a->GetComponent<Leaf>());
    EXPECT_EQ(engine.FindObjectOfType<Shouter>()->Shout(), "leaf");
    // Going away: a destroyed component reads as absent at once, a destroyed object too.
    Destroy(plainMiddle);
    Destroy(c);
    checkAll();
    std::erase(objects, c); // gone for good at the end of the frame
    engine.Tick(1.0f / 60.0f);
    checkAll();
    d->SetActive(true);
    checkAll();
    EXPECT_EQ(engine.FindObjectsOfType<Leaf>().size(), 3u);
}

TEST(LookupTest, GetComponentFindsDerivedClassesAndInterfaces) {
    Engine engine;
    GameObject* go = GameObject::Create("x");
    auto* plain = go->AddComponent<Plain>();
    auto* leaf = go->AddComponent<Leaf>();
    EXPECT_EQ(go->GetComponent<Base>(), leaf);
    EXPECT_EQ(go->GetComponent<Middle>(), leaf);
    EXPECT_EQ(go->GetComponent<Shouter>(), static_cast<Shouter*>(leaf));
    EXPECT_EQ(go->GetComponent<Other>(), nullptr);
    EXPECT_EQ(go->GetComponent<Component>(), plain);
    EXPECT_EQ(ComponentCast<Shouter>(plain), nullptr);
    EXPECT_EQ(go->GetComponents<Base>(), std::vector<Base*>{leaf});
    GameObject* child = GameObject::Create("child", go->transform());
    auto* other = child->AddComponent<Other>();
    EXPECT_EQ(go->GetComponentsInChildren<Shouter>(),
              (std::vector<Shouter*>{static_cast<Shouter*>(leaf), static_cast<Shouter*>(other)}));
    EXPECT_EQ(child->GetComponentInParent<Middle>(), leaf);
    EXPECT_NE(plain->typeId(), leaf->typeId());
    EXPECT_EQ(GameObject::Create("y")->AddComponent<Leaf>()->typeId(), leaf->typeId());
}

namespace {
std::vector<std::string>* g_log = nullptr;
struct Updates : Component {
    std::string id;
    void Update() override { g_log->push_back(id + ".Update"); }
};
struct LateOnly : Component {
    std::string id;
    void LateUpdate() override { g_log->push_back(id + ".Late"); }
};
struct Starts : Component {
    int started = 0, updates = 0;
    void Start() override { ++started; }
    void Update() override { ++updates; }
};
} // namespace

TEST(LookupTest, HooksRunOnlyWhereDefinedAndInRegistrationOrder) {
    std::vector<std::string> log;
    g_log = &log;
    Engine engine;
    GameObject* go = GameObject::Create("x");
    go->AddComponent<Updates>()->id = "a";
    go->AddComponent<LateOnly>()->id = "b";
    go->AddComponent<Plain>();
    go->AddComponent<Updates>()->id = "c";
    for (int frame = 0; frame < 3; ++frame) {
        log.clear();
        engine.Tick(1.0f / 60.0f);
        EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "c.Update", "b.Late"})) << "frame " << frame;
    }
    // Disabled and enabled again, inactive and active again: the hooks come back.
    go->GetComponent<Updates>()->SetEnabled(false);
    log.clear();
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"c.Update", "b.Late"}));
    go->GetComponent<Updates>()->SetEnabled(true);
    go->SetActive(false);
    go->SetActive(true);
    log.clear();
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "c.Update", "b.Late"}));
    g_log = nullptr;
}

TEST(LookupTest, StartWaitsForEnablingAndActivationHoweverLate) {
    Engine engine;
    GameObject* go = GameObject::Create("x");
    auto* disabled = go->AddComponent<Starts>();
    disabled->SetEnabled(false);
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    auto* inactive = hidden->AddComponent<Starts>();
    engine.RunFrames(5);
    EXPECT_EQ(disabled->started, 0);
    EXPECT_EQ(inactive->started, 0);
    disabled->SetEnabled(true);
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(disabled->started, 1);
    EXPECT_EQ(disabled->updates, 1);
    engine.RunFrames(3);
    hidden->SetActive(true);
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(inactive->started, 1);
    EXPECT_EQ(inactive->updates, 1);
    EXPECT_EQ(disabled->started, 1) << "Start runs once";
}

TEST(LookupTest, ComponentsThatStartLateStillRunInRegistrationOrder) {
    std::vector<std::string> log;
    g_log = &log;
    Engine engine;
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    hidden->AddComponent<Updates>()->id = "a";
    GameObject* shown = GameObject::Create("shown");
    shown->AddComponent<Updates>()->id = "b";
    auto* late = shown->AddComponent<Updates>();
    late->id = "c";
    late->SetEnabled(false);
    shown->AddComponent<Updates>()->id = "d";
    engine.RunFrames(2);
    log.clear();
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"b.Update", "d.Update"}));
    // Started frames later, each takes its place among the others.
    late->SetEnabled(true);
    log.clear();
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"b.Update", "c.Update", "d.Update"}));
    hidden->SetActive(true);
    GameObject::Create("added")->AddComponent<Updates>()->id = "e";
    log.clear();
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "d.Update", "e.Update"}));
    Object::Destroy(shown);
    log.clear();
    engine.Tick(1.0f / 60.0f);
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Update", "e.Update", "a.Update", "e.Update"}));
    g_log = nullptr;
}

namespace {
struct StartLog : Component {
    std::string id;
    GameObject* wakes = nullptr;  // activated from this Start
    Component* enables = nullptr; // enabled from this Start
    void Start() override {
        g_log->push_back(id);
        if (wakes) wakes->SetActive(true);
        if (enables) enables->SetEnabled(true);
    }
};
} // namespace

TEST(LookupTest, StartsRunInRegistrationOrderWhenWokenLate) {
    std::vector<std::string> log;
    g_log = &log;
    Engine engine;
    GameObject* early = GameObject::Create("early");
    early->SetActive(false);
    early->AddComponent<StartLog>()->id = "a";
    GameObject* later = GameObject::Create("later");
    later->SetActive(false);
    later->AddComponent<StartLog>()->id = "d";
    GameObject* shown = GameObject::Create("shown");
    auto* b = shown->AddComponent<StartLog>();
    b->id = "b";
    b->wakes = early;
    shown->AddComponent<StartLog>()->id = "c";
    engine.Tick(1.0f / 60.0f);
    // Woken by b's Start, a came before it, so it waits for the next pass of the frame.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "a"}));
    log.clear();
    later->SetActive(true);
    early->SetActive(false);
    early->SetActive(true);
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"d"})) << "Start runs once";
    g_log = nullptr;
}

// A Start that enables a waiting component: one registered after it starts in the same pass, one
// before it in the next pass of the frame; enabled and disabled over and over, each starts once.
TEST(LookupTest, StartsOfComponentsEnabledFromAStartKeepRegistrationOrder) {
    std::vector<std::string> log;
    g_log = &log;
    Engine engine;
    GameObject* go = GameObject::Create("x");
    auto* a = go->AddComponent<StartLog>();
    a->id = "a";
    a->SetEnabled(false);
    auto* b = go->AddComponent<StartLog>();
    b->id = "b";
    auto* c = go->AddComponent<StartLog>();
    c->id = "c";
    c->SetEnabled(false);
    auto* d = go->AddComponent<StartLog>();
    d->id = "d";
    b->enables = c;
    d->enables = a;
    for (int i = 0; i < 3; ++i) {
        c->SetEnabled(false);
        a->SetEnabled(true);
        a->SetEnabled(false);
    }
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "d", "a"}));
    log.clear();
    a->SetEnabled(false);
    a->SetEnabled(true);
    go->SetActive(false);
    go->SetActive(true);
    engine.Tick(1.0f / 60.0f);
    EXPECT_TRUE(log.empty()) << "Start runs once";
    g_log = nullptr;
}

TEST(LookupTest, DestroysAmongManyLeaveEveryListInRegistrationOrder) {
    // Components come and go every frame (whole objects, single components, ones that have just
    // met an empty hook); after each frame the hooks and lookups must answer as for the survivors.
    std::vector<std::string> log;
    g_log = &log;
    Engine engine;
    struct Live {
        Component* c;
        std::string id;
        bool late;
    };
    std::vector<Live> live; // in registration order
    std::vector<GameObject*> objects;
    int made = 0;
    auto add = [&](GameObject* go) {
        const std::string id = std::to_string(made);
        switch (made++ % 3) {
        case 0: {
            auto* u = go->AddComponent<Updates>();
            u->id = id;
            live.push_back({u, id, false});
            break;
        }
        case 1: {
            auto* l = go->AddComponent<LateOnly>();
            l->id = id;
            live.push_back({l, id, true});
            break;
        }
        default: live.push_back({go->AddComponent<Plain>(), id, false}); break;
        }
    };
    for (int i = 0; i < 40; ++i) {
        objects.push_back(GameObject::Create("o"));
        add(objects.back());
        add(objects.back());
    }
    unsigned rng = 12345;
    auto next = [&](std::size_t n) {
        rng = rng * 1103515245u + 12345u;
        return static_cast<std::size_t>((rng >> 8) % n);
    };
    for (int frame = 0; frame < 30; ++frame) {
        // A few new components, some on new objects, then a few destroys of each kind.
        for (int k = 0; k < 3; ++k) {
            if (next(2) == 0) objects.push_back(GameObject::Create("n"));
            add(objects[next(objects.size())]);
        }
        for (int k = 0; k < 2 && !live.empty(); ++k) {
            const std::size_t i = next(live.size());
            Destroy(live[i].c);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (objects.size() > 5) {
            const std::size_t i = next(objects.size());
            GameObject* go = objects[i];
            Destroy(go);
            std::erase_if(live, [&](const Live& l) { return l.c->gameObject() == go; });
            objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
        }
        log.clear();
        engine.Tick(1.0f / 60.0f);
        std::vector<std::string> want;
        for (bool late : {false, true})
            for (const Live& l : live)
                if (late == l.late && dynamic_cast<Plain*>(l.c) == nullptr)
                    want.push_back(l.id + (late ? ".Late" : ".Update"));
        ASSERT_EQ(log, want) << "frame " << frame;
        std::vector<Component*> wantUpdates;
        for (GameObject* go : objects)
            for (const Live& l : live)
                if (l.c->gameObject() == go && dynamic_cast<Updates*>(l.c)) wantUpdates.push_back(l.c);
        std::vector<Component*> found;
        for (Updates* u : engine.FindObjectsOfType<Updates>())
            found.push_back(u);
        ASSERT_EQ(found, wantUpdates) << "frame " << frame;
    }
    g_log = nullptr;
}

namespace {
struct StartsUpdates : Component {
    std::string id;
    std::string loads; // a scene loaded at once from this Start
    void Start() override {
        g_log->push_back(id);
        if (!loads.empty()) Engine::Current().LoadSceneNow(loads); // goes with the scene it replaces
    }
    void Update() override { g_log->push_back(id + ".Update"); }
};
} // namespace

// A Start that replaces the scene: the components that had started in the pass go with the old
// scene, one kept across it still starts in order, and the new scene's start in the same pass.
TEST(LookupTest, AStartThatReplacesTheSceneLeavesOnlyTheLivingToStartAndUpdate) {
    std::vector<std::string> log;
    g_log = &log;
    Engine engine;
    Engine::RegisterScene("StartsNew", [] {
        GameObject::Create("n")->AddComponent<StartsUpdates>()->id = "n";
    });
    GameObject::Create("a")->AddComponent<StartsUpdates>()->id = "a";
    auto* b = GameObject::Create("b")->AddComponent<StartsUpdates>();
    b->id = "b";
    b->loads = "StartsNew";
    GameObject* kept = GameObject::Create("k");
    DontDestroyOnLoad(kept);
    kept->AddComponent<StartsUpdates>()->id = "k";
    GameObject::Create("c")->AddComponent<StartsUpdates>()->id = "c";
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "k", "n", "k.Update", "n.Update"}));
    log.clear();
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"k.Update", "n.Update"}));
    g_log = nullptr;
}
