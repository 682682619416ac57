/*
 * Start schedules the removal, so the bubble needs no update of its own.
 */
#include "game/enemies/EnemyDialogFx.h"

#include "engine/core/Engine.h"

void EnemyDialogFx::Start() { engine::Destroy(gameObject(), kLifeSeconds); }
