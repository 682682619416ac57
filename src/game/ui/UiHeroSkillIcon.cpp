/*
 * Turns a skill type and a bare amount into a value label and a sentence, and answers a tap with
 * the best display available. Init stores the amount that OnClick later passes on, so it has to
 * come first.
 */
#include "game/ui/UiHeroSkillIcon.h"

#include "engine/io/Log.h"
#include "game/ui/PopupController.h"
#include "game/ui/TooltipController.h"

using BackendCore::HeroSkillType;

// `out` is written only when the result is true; callers test the result before using the text.
bool UiHeroSkillIcon::Description(HeroSkillType type, const std::string& v, std::string& out) {
    switch (type) {
    case HeroSkillType::ExtraHp:
        out = "Adds " + v + " extra health points to your castle.";
        return true;
    case HeroSkillType::ExtraCoinBonus:
        out = "Adds " + v + " extra coins at the end of the battle.";
        return true;
    case HeroSkillType::CriticalDamageChance:
        out = "This hero has a " + v + " chance to deal double damage using primary weapon.";
        return true;
    case HeroSkillType::ExtraDamage:
        out = "Increases primary weapon damage by " + v + " ";
        return true;
    case HeroSkillType::TripleArrowChance:
        out = "This hero has a " + v + " chance to shoot 3 arrows at once.";
        return true;
    }
    return false;
}

void UiHeroSkillIcon::Init(const std::string& amount) {
    _amount = amount;
    // The percent sign is added for display only: amount "15" shows as "15%", while _amount stays
    // "15" and goes to the popup in that form.
    const std::string v = amount + "%";
    std::string text;
    if (Description(type, v, text)) {
        if (valueLabel) valueLabel->text = v;
        if (descriptionLabel) descriptionLabel->text = text;
    } else if (valueLabel) {
        valueLabel->text = "";
    }
}

void UiHeroSkillIcon::OnClick() {
    if (openAbilityPopup) {
        openAbilityPopup(type, _amount);
        return;
    }
    // CreateAbilityPopup both opens the popup and reports success, so a false result falls through
    // to the toast just as a missing controller does.
    if (PopupController* popups = PopupController::Instance();
        popups && popups->CreateAbilityPopup(type, _amount))
        return;
    // No popup to show it in: the description goes to the toast.
    engine::Log::Info("Ability popup not available, skill " + std::to_string(static_cast<int>(type)) + " " +
                      _amount + "%");
    std::string text;
    if (Description(type, _amount + "%", text))
        if (TooltipController* tooltip = TooltipController::Instance()) tooltip->Show(text);
}
