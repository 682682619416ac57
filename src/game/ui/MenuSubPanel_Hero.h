// The menu's Hero sub-panel: owned heroes then buyable ones, a preview of the chosen hero with its
// skills, selecting an owned hero at a tap and buying the others for coins or gems.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/SubPanel.h"
#include "game/ui/UiHeroListItem.h"
#include "game/ui/UiHeroSkillIcon.h"

#include <functional>
#include <string>
#include <vector>

class PanelMenu;

class MenuSubPanel_Hero : public SubPanel {
  public:
    engine::Ref<engine::Label> selectedHeroNameLabel;
    // Draws the preview model: the hero's look holding the primary bow of that item level.
    std::function<void(const std::string& heroId, int weaponLevel)> previewHero;
    engine::Ref<engine::GameObject> heroSkillContainer;
    engine::Ref<engine::GameObject> heroListContainer;
    engine::Prefab menuItemPrefab;
    std::vector<engine::Ref<UiHeroSkillIcon>> currentSkills;
    std::vector<engine::Ref<UiHeroListItem>> currentHeroes;
    engine::Ref<PanelMenu> menuPanel;
    engine::Ref<engine::GameObject> buyBtn;
    engine::Ref<engine::Label> buyPriceLabel;
    engine::Ref<engine::GameObject> buyIconGem;
    engine::Ref<engine::GameObject> buyIconCoin;
    engine::Ref<engine::GameObject> unlockLevelObject;
    engine::Ref<engine::Label> unlockLevelText;
    engine::Ref<engine::GameObject> selected;
    engine::Ref<engine::Animator> actionContent;
    engine::Ref<engine::RectTransform> scroll;

    std::string SubPanelId() const override { return "Hero"; }
    void Show(int direction) override;
    void Hide() override;

    void ShowHero(const std::string& heroId);
    void OnBtnBuy();

    const std::string& currentlyVisibleHero() const { return _currentlyVisibleHero; }

  private:
    void BuildList();
    void AddListItem(const std::string& heroId, bool owned);
    void ClearSkills();
    void ClearList();
    void OnHeroPurchased(bool success, const std::string& heroId);

    std::string _currentlyVisibleHero;
    // A purchase is in flight: the waiting screen is up, a second tap must not buy twice.
    bool _purchasing = false;
};
