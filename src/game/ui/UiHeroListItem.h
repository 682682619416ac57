// One entry of the hero list in the menu: avatar, name, lock, highlight and the in-use mark.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

#include <functional>
#include <string>

class UiHeroListItem : public engine::Component {
  public:
    std::string itemId;
    engine::Ref<engine::Label> displayNameLabel;
    engine::Ref<engine::Image> avatarImage;
    // States "Selected" and "Idle".
    engine::Ref<engine::Animator> selectionAnimator;
    engine::Ref<engine::GameObject> lockIcon;
    engine::Ref<engine::GameObject> highlightedObject;

    // `avatar` is an icon name (UiIcons); the lock shows exactly when the hero is not owned.
    void Initialize(const std::string& id, const std::string& displayName,
                    std::function<void(const std::string&)> onClickAction, const std::string& avatar,
                    bool owned);
    void OnClick();
    void MarkAsHighlighted(bool highlighted);
    void MarkAsCurrentlySelected(bool selected);
    void UpdateLevelIcon(const std::string& avatar);

  private:
    std::function<void(const std::string&)> _onClick;
};
