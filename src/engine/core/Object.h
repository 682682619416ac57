// Base of everything that lives in a scene: a name, an id and a liveness token that Ref<T> reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct Liveness {
    bool alive = true;
};

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    std::uint64_t GetInstanceID() const { return _id; }

    // Alive until its deferred destruction has run.
    bool IsAlive() const { return _life->alive; }
    // The same answer as !IsAlive() while the object exists, read without reaching the token.
    bool IsDead() const { return _dead; }
    // Destroy() was called; the object goes at the end of the frame.
    bool IsDestroying() const { return _destroying; }
    const std::shared_ptr<Liveness>& Life() const { return _life; }

    // Deferred to the end of the frame (or after `delay` seconds of game time).
    static void Destroy(Object* obj, float delay = 0.0f);
    // Marks a root object to survive scene loads.
    static void DontDestroyOnLoad(Object* obj);

  protected:
    friend class Engine;
    std::string _name;
    std::uint64_t _id;
    std::shared_ptr<Liveness> _life;
    bool _destroying = false;
    bool _isGameObject = false; // spares the destroy path a dynamic_cast
    // Set with the token's flag: the engine's per-frame passes read it here, next to what they read
    // anyway, instead of through the token, which sits elsewhere in memory.
    bool _dead = false;
};

// A weak reference: reads as absent once the object has been destroyed.
template <typename T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            _ptr = p;
            _life = p->Life();
        }
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : _ptr(other.get()), _life(other.life()) {}

    T* get() const { return _ptr && _life && _life->alive ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    const std::shared_ptr<Liveness>& life() const { return _life; }
    void Reset() {
        _ptr = nullptr;
        _life.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    T* _ptr = nullptr;
    std::shared_ptr<Liveness> _life;
};

} // namespace engine
