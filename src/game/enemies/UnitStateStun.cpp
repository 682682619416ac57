/*
 * Plays the stun animation and shows the bar's stun effect until the state exits.
 */
#include "game/enemies/UnitStateStun.h"

void UnitStateStun::OnEnterState(const std::string&) {
    if (animator) animator->CrossFade(animationName, 0.02f, 0);
    if (hpBar) hpBar->UpdateStunFx(true);
}

void UnitStateStun::OnExitState(const std::string&) {
    if (hpBar) hpBar->UpdateStunFx(false);
}
