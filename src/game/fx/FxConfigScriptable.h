// The effect configuration: label colours and the label, slash, spark, dust and stun templates
// (named, resolved from the engine's template registry when an effect is created).
#pragma once

#include "game/fx/FxLabelColor.h"

#include <string>
#include <vector>

class FxConfigScriptable {
  public:
    std::vector<FxLabelColor> fxColors;
    std::string fxTextLabel = "Fx_TextLabel";
    std::string fxCoinLabel = "Fx_CoinLabel";
    std::string fxAttackSlash = "Fx_AttackSlash";
    std::string fxAttackSpark = "Fx_AttackSpark";
    std::string fxEnemyHitGround = "Fx_EnemyHitGround";
    std::string playerStunFx = "Fx_PlayerStun";

    // The colour listed for `type`; magenta (and "COLOR NOT FOUND!") when it is missing, and
    // magenta with an error when it is listed more than once.
    engine::Color GetColor(FxLabelColorType type) const;
};
