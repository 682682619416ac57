// A hero skill in the menu: its value and the sentence that explains it; a tap opens the ability popup.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Label.h"
#include "game/backend/GameDataScriptable.h"

#include <functional>
#include <string>

class UiHeroSkillIcon : public engine::Component {
  public:
    BackendCore::HeroSkillType type = BackendCore::HeroSkillType::ExtraHp;
    engine::Ref<engine::Label> valueLabel;
    engine::Ref<engine::Label> descriptionLabel;

    // Replaces the ability popup when set (tests, tools); otherwise the popup controller opens it.
    static inline std::function<void(BackendCore::HeroSkillType, const std::string&)> openAbilityPopup;

    // The sentence for a skill with value text v ("15%"); false for a type without one.
    static bool Description(BackendCore::HeroSkillType type, const std::string& v, std::string& out);

    void Init(const std::string& amount);
    void OnClick();
    const std::string& amount() const { return _amount; }

  private:
    std::string _amount;
};
