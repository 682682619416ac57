/*
 * Change only stores the title and starts the animation; OnChangeEvent writes it later, so the
 * latest of several quick changes wins.
 */
#include "game/ui/PanelTitleLabel.h"

void PanelTitleLabel::Show(const std::string& title) {
    _currentTitle = title;
    if (label) label->text = title;
    if (animator) animator->Play("Show", 0, 0.0f);
}

void PanelTitleLabel::Change(const std::string& title) {
    _currentTitle = title;
    if (animator) animator->Play("Change", 0, 0.0f);
}

void PanelTitleLabel::OnChangeEvent() {
    if (label) label->text = _currentTitle;
}
