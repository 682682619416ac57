/*
 * Lists the owned heroes and then those for sale, previews the tapped one, and selects or sells
 * it. Show builds the list, and a tap on an item leads to ShowHero, which redraws the price, name
 * and skills. OnBtnBuy checks the wallet and sends a delayed purchase, whose answer reaches
 * OnHeroPurchased; on success the hero is selected and the list rebuilt. _currentlyVisibleHero
 * ties the preview to the buy button, and _purchasing holds back a second purchase while one is
 * running.
 */
#include "game/ui/MenuSubPanel_Hero.h"
#include "game/services/AnalyticsInitialization.h"
#include "game/ui/UiCalls.h"

#include "engine/io/Log.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/GameData.h"
#include "game/battle/GamePlayConfigScriptable.h"
#include "game/core/GameManager.h"
#include "game/core/LateInvoker.h"
#include "game/fx/CrossPlatformVibration.h"
#include "game/fx/FxManager.h"
#include "game/fx/SoundManager.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/TooltipController.h"
#include "game/ui/WaitingScreen.h"

using BackendCore::GameData;

namespace {
using namespace uicalls;
// The result points into the config's own list, so it must not be kept beyond that list. It is
// nullptr when there is no config or the hero is not on offer.
const BackendCore::PurchasableHero* FindPurchasable(const std::string& heroId) {
    const BackendCore::GameDataScriptable* config = GameData::Config();
    if (!config) return nullptr;
    for (const auto& hero : config->purchasableHeroes)
        if (hero.heroId == heroId) return &hero;
    return nullptr;
}

} // namespace

void MenuSubPanel_Hero::Show(int direction) {
    engine::SettingsStore::Main().SetInt(GameManager::KEY_NEW_HERO, 0);
    if (menuPanel && menuPanel->newHeroIcon) menuPanel->newHeroIcon->SetActive(false);
    SubPanel::Show(direction);
    BuildList();
}

void MenuSubPanel_Hero::Hide() {
    ClearSkills();
    // BuildList only appends, so the list has to be emptied here for the next Show to start
    // afresh.
    ClearList();
    SubPanel::Hide();
}

void MenuSubPanel_Hero::AddListItem(const std::string& heroId, bool owned) {
    if (!menuItemPrefab) {
        engine::Log::Error("Hero list item template missing");
        return;
    }
    engine::GameObject* go =
        engine::Instantiate(menuItemPrefab, engine::Vector3(0.0f), engine::Quaternion(1, 0, 0, 0),
                            heroListContainer ? heroListContainer->transform() : nullptr);
    auto* item = go ? go->GetComponent<UiHeroListItem>() : nullptr;
    if (!item) {
        engine::Log::Error("Hero list item template has no UiHeroListItem");
        // The object was already created under the list container, so it has to be destroyed or it
        // would stay there as a stray entry.
        if (go) engine::Object::Destroy(go);
        return;
    }
    const GamePlayConfigScriptable* gameplay = GameManager::GamePlayConfig();
    const HeroInGameData* data = gameplay ? gameplay->GetInGameHeroData(heroId) : nullptr;
    engine::Ref<MenuSubPanel_Hero> self = this;
    // A hero without in-game data is still listed, with its identifier as the name and an empty
    // icon name.
    item->Initialize(
        heroId, data ? data->heroDisplayName : heroId,
        [self](const std::string& id) {
            if (self) self->ShowHero(id);
        },
        data ? data->icon : "", owned);
    currentHeroes.push_back(item);
}

void MenuSubPanel_Hero::BuildList() {
    const BackendCore::User* user = GameData::User();
    const BackendCore::GameDataScriptable* config = GameData::Config();
    if (!user) return;
    for (const std::string& id : user->inventory.heroes)
        AddListItem(id, true);
    // A hero that is both owned and on offer appears once, as owned.
    if (config)
        for (const auto& hero : config->purchasableHeroes)
            if (!user->inventory.HasHero(hero.heroId)) AddListItem(hero.heroId, false);
    // Opens on the hero in use. As ShowHero finds it already current, no new selection is sent.
    ShowHero(user->inventory.currentHeroId);
}

// For an owned hero, viewing is also selecting; a hero for sale is only previewed and the current
// one stays in use.
void MenuSubPanel_Hero::ShowHero(const std::string& heroId) {
    const BackendCore::User* user = GameData::User();
    if (!user) return;
    SetActive(selected, false);
    _currentlyVisibleHero = heroId;
    Veltrano::CrossPlatformVibration::SingleVibration(Veltrano::VibrationIntensity::Selection);
    const bool owned = user->inventory.HasHero(heroId);
    const bool inUse = heroId == user->inventory.currentHeroId;

    // Both are switched off first because only the branch for unowned heroes turns one back on.
    // Otherwise an owned hero would keep the buy button of the hero viewed before.
    SetActive(unlockLevelObject, false);
    SetActive(buyBtn, false);
    for (auto& item : currentHeroes)
        if (item) item->MarkAsHighlighted(item->itemId == heroId);

    if (owned) {
        if (!inUse) GameData::SelectHero(heroId);
        SetActive(selected, true);
        // The mark moves only in this branch, so previewing a hero for sale leaves it on the hero
        // in use.
        for (auto& item : currentHeroes)
            if (item) item->MarkAsCurrentlySelected(item->itemId == heroId);
    } else if (const BackendCore::PurchasableHero* offer = FindPurchasable(heroId)) {
        // With minLevel 5, a player at 4 sees "Finish 5 battles first", while a player at 5 sees
        // the price and the buy button.
        if (user->lastUnlockedLevel < offer->minLevel) {
            if (unlockLevelText)
                unlockLevelText->text = "Finish " + std::to_string(offer->minLevel) + " battles first";
            SetActive(unlockLevelObject, true);
        } else {
            // A gem price takes precedence: hardPrice 20 with softPrice 500 shows 20 gems, and
            // hardPrice 0 shows the 500 coins. OnBtnBuy chooses the currency by the same test, and
            // the two must stay in step.
            const bool gems = offer->hardPrice > 0;
            SetActive(buyIconCoin, !gems);
            SetActive(buyIconGem, gems);
            if (buyPriceLabel)
                buyPriceLabel->text = std::to_string(gems ? offer->hardPrice : offer->softPrice);
            SetActive(buyBtn, true);
        }
    } else {
        engine::Log::Error("Hero is neither owned nor for sale: " + heroId);
    }

    ClearSkills();
    if (previewHero) {
        // The preview also receives the level of the primary weapon, or 0 if the inventory has
        // none.
        const BackendCore::InventoryItem* bow =
            user->inventory.GetItem(BackendCore::InventoryItemType::WeaponPrimary);
        previewHero(heroId, bow ? bow->level : 0);
    }
    const GamePlayConfigScriptable* gameplay = GameManager::GamePlayConfig();
    const HeroInGameData* inGame = gameplay ? gameplay->GetInGameHeroData(heroId) : nullptr;
    if (selectedHeroNameLabel) selectedHeroNameLabel->text = inGame ? inGame->heroDisplayName : heroId;

    // Hidden while the icons are being created; the delayed call below shows it again, even when
    // no icon was added.
    if (heroSkillContainer) heroSkillContainer->SetActive(false);
    const BackendCore::GameDataScriptable* config = GameData::Config();
    const BackendCore::HeroData* hero = config ? config->FindHero(heroId) : nullptr;
    if (hero) {
        for (const BackendCore::HeroSkillData& skill : hero->skills) {
            const UiHeroSkillIconData* iconData = gameplay ? gameplay->GetSkillIcon(skill.type) : nullptr;
            const engine::Prefab* prefab = iconData ? engine::Prefabs::Find(iconData->prefab) : nullptr;
            if (!prefab) {
                engine::Log::Error("Skill icon template missing for skill " +
                                   std::to_string(static_cast<int>(skill.type)));
                // A skill without a template is skipped, and the remaining skills still get their
                // icons.
                continue;
            }
            engine::GameObject* go =
                engine::Instantiate(*prefab, engine::Vector3(0.0f), engine::Quaternion(1, 0, 0, 0),
                                    heroSkillContainer ? heroSkillContainer->transform() : nullptr);
            auto* icon = go ? go->GetComponent<UiHeroSkillIcon>() : nullptr;
            if (!icon) {
                if (go) engine::Object::Destroy(go);
                continue;
            }
            icon->Init(std::to_string(skill.value));
            currentSkills.push_back(icon);
        }
    }
    // The new icons appear together a moment later.
    engine::Ref<MenuSubPanel_Hero> self = this;
    Invoke("ShowHeroDelayed", 0.02f, [self] {
        if (self && self->heroSkillContainer) self->heroSkillContainer->SetActive(true);
    });
    if (actionContent) actionContent->Play("Show", 0, 0.0f);
}

void MenuSubPanel_Hero::OnBtnBuy() {
    const BackendCore::User* user = GameData::User();
    const BackendCore::PurchasableHero* offer = FindPurchasable(_currentlyVisibleHero);
    // Further taps are dropped from the first accepted one until the answer arrives, including the
    // half second before the request is sent.
    if (!user || !offer || _purchasing) return;
    // At a price of 500 coins a wallet of 499 is refused and one of 500 passes. If both prices are
    // 0, no balance is checked.
    if (offer->hardPrice <= 0) {
        if (offer->softPrice > 0 && user->wallet.softCurrency < offer->softPrice) {
            Toast("Not enough coins");
            return;
        }
    } else if (user->wallet.hardCurrency < offer->hardPrice) {
        Toast("Not enough gems");
        return;
    }
    // Set before the delay begins and cleared in OnHeroPurchased, on success and failure alike.
    _purchasing = true;
    if (WaitingScreen* waiting = WaitingScreen::instance()) waiting->Show();
    engine::Ref<MenuSubPanel_Hero> self = this;
    // Copied now, so the delayed request buys the hero checked here even if another one is being
    // viewed by then.
    const std::string heroId = _currentlyVisibleHero;
    auto purchase = [self, heroId] {
        GameData::PurchaseHero(heroId, [self](const BackendCore::PurchaseHeroResponse& response) {
            // The waiting screen is taken down even if this panel is gone; only the handling of
            // the result needs the panel.
            if (WaitingScreen* waiting = WaitingScreen::instance()) waiting->Hide();
            if (self) self->OnHeroPurchased(response.success, response.heroId);
        });
    };
    // The panel's own Invoke is the fallback when there is no LateInvoker; the delay is the same
    // half second.
    if (LateInvoker* invoker = LateInvoker::instance())
        invoker->Invoke(0.5f, purchase);
    else
        Invoke("PurchaseHeroDelayed", 0.5f, purchase);
}

void MenuSubPanel_Hero::OnHeroPurchased(bool success, const std::string& heroId) {
    _purchasing = false;
    if (!success) {
        Toast("Something went wrong");
        return;
    }
    SoundManager::Play(SfxType::Purchase);
    AnalyticsInitialization::SendDesignEvent("buy_" + heroId, 1.0f);
    // Must come before BuildList, which ends by showing the inventory's current hero, so that the
    // purchased one is opened.
    GameData::SelectHero(heroId);
    // Cleared even while the panel is hidden; the next Show then builds a list that includes the
    // purchase.
    ClearSkills();
    ClearList();
    if (scroll) scroll->anchoredPosition = engine::Vector2(0.0f);
    // Only while shown: the list exists only then.
    if (gameObject()->activeInHierarchy()) BuildList();
    if (FxManager* fx = FxManager::Find()) fx->PlayConfettiFx();
}

void MenuSubPanel_Hero::ClearSkills() {
    // Icons may already be gone with their container, hence the test. Destroying the game object
    // removes the whole icon, not just its component.
    for (auto& icon : currentSkills)
        if (icon) engine::Object::Destroy(icon->gameObject());
    currentSkills.clear();
}

void MenuSubPanel_Hero::ClearList() {
    for (auto& item : currentHeroes)
        if (item) engine::Object::Destroy(item->gameObject());
    currentHeroes.clear();
}
