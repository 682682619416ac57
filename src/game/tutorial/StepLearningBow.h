// The StepLearningBow lesson object (declared with the other lessons, which share its base).
#pragma once

#include "game/tutorial/TutorialStep.h"
