// Runs the game: sets up the data dir, log, settings, engine and platform, then the frame loop.
#pragma once

#include "app/CommandLine.h"

// Returns the process exit status (0 on a clean stop).
int RunGame(const CommandLine& options);
