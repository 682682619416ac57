/*
 * Stores a message, puts it in the label and plays the animation.
 */
#include "game/ui/TooltipController.h"

void TooltipController::Show(const std::string& msg) {
    _message = msg;
    if (label) label->text = msg;
    if (animator) animator->Play("Show", 0, 0.0f);
}
