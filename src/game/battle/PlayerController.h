// The hero on the castle wall (aiming, shooting and weapons arrive with the hero).
#pragma once

#include "engine/core/Component.h"
#include "game/backend/GameDataScriptable.h"

class PlayerController : public engine::Component {
public:
    void Initialize(const BackendCore::HeroData* heroData) { _heroData = heroData; }
    const BackendCore::HeroData* heroData() const { return _heroData; }

private:
    const BackendCore::HeroData* _heroData = nullptr;
};

// The hero's fall when the castle is destroyed.
class PlayerFx : public engine::Component {
public:
    void OnGameOver() { _gameOver = true; }
    bool gameOver() const { return _gameOver; }

private:
    bool _gameOver = false;
};
