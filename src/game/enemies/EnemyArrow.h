// An archer's arrow: a ballistic arc to a fixed aim point that damages the castle on arrival.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

class EnemyArrow : public engine::Component {
  public:
    engine::Ref<engine::GameObject> visualArrow;
    engine::Ref<engine::Rigidbody> rb;

    void Shoot(engine::Vector3 target, float damage);
    void Update() override;

    engine::Vector3 targetPoint() const { return _targetPoint; }
    float attackPower() const { return _attackPower; }

    static constexpr float kFlightSeconds = 0.7f;
    static constexpr float kArrivalDistance = 0.5f;
    // An arrow that misses its point (a very long frame) would otherwise fly forever.
    static constexpr float kSafetySeconds = 4.0f;

  private:
    engine::Vector3 _targetPoint{0.0f};
    float _attackPower = 0.0f;
    bool _shot = false;
};
