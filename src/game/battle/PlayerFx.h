// The hero's fall when the castle is destroyed: blast, ragdoll off the wall, then the stun stars.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class ParticleSystem;
}
class PlayerController;
class RagDollController;

class PlayerFx : public engine::Component {
  public:
    static constexpr float CASTLE_DESTROYED_DELAY = 0.7f;
    static constexpr float STUN_DELAY = 1.3f;

    engine::Ref<engine::ParticleSystem> playerExplodeFx;
    engine::Ref<engine::GameObject> playerHead;
    engine::Ref<RagDollController> ragDollController;

    void Awake() override;
    void OnGameOver();
    bool gameOver() const { return _gameOver; }

  private:
    void OnCastleDestroyedDelayed();
    void CreateStunFx();

    engine::Ref<PlayerController> _player;
    bool _gameOver = false;
};
