/*
 * Gives each object an id and a liveness token, and forwards destroy and keep requests to the
 * running engine; a null object or no engine makes them no-ops.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
std::uint64_t g_nextId = 1;
}

Object::Object() : _id(g_nextId++), _life(std::make_shared<Liveness>()) {}

// Holders of the shared token can still read it after the object is gone.
Object::~Object() { _life->alive = false; }

void Object::Destroy(Object* obj, float delay) {
    if (!obj) return;
    if (Engine* e = Engine::TryCurrent()) e->Destroy(obj, delay);
}

void Object::DontDestroyOnLoad(Object* obj) {
    if (!obj) return;
    if (Engine* e = Engine::TryCurrent()) e->DontDestroyOnLoad(obj);
}

} // namespace engine
