/*
 * Binds one hero entry to its widgets and passes taps on to the callback given to Initialize, with
 * the hero's id as the argument. Each widget reference may be left unset, in which case its part
 * of the display is skipped.
 */
#include "game/ui/UiHeroListItem.h"

#include "engine/core/GameObject.h"
#include "game/ui/UiIcons.h"

void UiHeroListItem::Initialize(const std::string& id, const std::string& displayName,
                                std::function<void(const std::string&)> onClickAction,
                                const std::string& avatar, bool owned) {
    if (lockIcon) lockIcon->SetActive(!owned);
    itemId = id;
    _onClick = std::move(onClickAction);
    if (displayNameLabel) displayNameLabel->text = displayName;
    UpdateLevelIcon(avatar);
}

void UiHeroListItem::OnClick() {
    // Copies: the action may rebuild the list and destroy this item.
    auto action = _onClick;
    const std::string id = itemId;
    if (action) action(id);
}

void UiHeroListItem::MarkAsHighlighted(bool highlighted) {
    if (highlightedObject) highlightedObject->SetActive(highlighted);
}

void UiHeroListItem::MarkAsCurrentlySelected(bool selected) {
    // Fades over 0.2 seconds between the two states, which the animator has to provide under these
    // exact names.
    if (selectionAnimator) selectionAnimator->CrossFadeInFixedTime(selected ? "Selected" : "Idle", 0.2f, 0);
}

void UiHeroListItem::UpdateLevelIcon(const std::string& avatar) {
    if (avatarImage) UiIcons::Apply(avatarImage.get(), avatar);
}
