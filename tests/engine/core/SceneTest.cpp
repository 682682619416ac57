/*
 * Checks scene switching: a factory registered under a name builds the scene, LoadSceneNow runs it
 * at once, and LoadScene waits for the next tick. A request for an unregistered name must leave
 * the active scene in place and log a message.
 */
#include "engine/core/Engine.h"

#include "engine/io/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Marker : Component {};
} // namespace

TEST(Scene, LoadReplacesSceneKeepsPersistentAndRaisesLoaded) {
    Engine engine;
    Engine::RegisterScene("TestA", [] { GameObject::Create("fromA")->AddComponent<Marker>(); });
    Engine::RegisterScene("TestB", [] { GameObject::Create("fromB"); });
    engine.LoadSceneNow("TestA");
    GameObject* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    // Created after DontDestroyOnLoad and never marked itself, the child survives because it hangs
    // below keeper.
    GameObject* child = GameObject::Create("keeperChild", keeper->transform());
    std::vector<std::string> loaded;
    // Subscribed after TestA was loaded, so the list holds TestB alone.
    auto sub = engine.sceneLoaded.Subscribe([&](const std::string& n) { loaded.push_back(n); });
    Ref<GameObject> fromA = GameObject::Find("fromA");
    ASSERT_TRUE(fromA);
    engine.LoadScene("TestB");
    EXPECT_TRUE(fromA); // replaced after the frame
    engine.Tick(0.016f);
    EXPECT_FALSE(fromA);
    EXPECT_TRUE(GameObject::Find("fromB"));
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    EXPECT_EQ(GameObject::Find("keeperChild"), child);
    EXPECT_EQ(loaded, (std::vector<std::string>{"TestB"}));
    EXPECT_EQ(engine.activeSceneName(), "TestB");
}

TEST(Scene, UnknownSceneLogsAndKeepsTheCurrentOne) {
    Engine engine;
    Engine::RegisterScene("TestC", [] { GameObject::Create("c"); });
    engine.LoadSceneNow("TestC");
    engine.LoadScene("Nowhere");
    engine.Tick(0.016f);
    EXPECT_EQ(engine.activeSceneName(), "TestC");
    EXPECT_TRUE(Log::Contains(
        "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings"));
}
