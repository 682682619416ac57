/*
 * Does the player's chores in the menu: opening chests, buying upgrades, power-ups and heroes,
 * choosing a hero, watching a video and, if asked, linking a transfer code. Each look takes at
 * most one step, such as one tap, and returns true; the next look reads the player's record and
 * the panels again, so a chore is carried over many looks by the state it changes and not by a
 * stored plan. Both handlers act only while the menu's play button is available, and both stall
 * the run when repeated steps lead nowhere.
 */
#include "app/AutoplayErrands.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/ui/Button.h"
#include "game/backend/BackendProviderRemote.h"
#include "game/backend/GameData.h"
#include "game/backend/TransferCode.h"
#include "game/backend/ServerTimeSimulator.h"
#include "engine/input/Input.h"
#include "engine/ui/TextField.h"
#include "game/ui/MenuSubPanel_Hero.h"
#include "game/ui/MenuSubPanel_Settings.h"
#include "game/ui/PanelMenu.h"
#include "game/ui/SubPanel.h"
#include "game/ui/UiGoodiesItem.h"
#include "game/ui/UiHeroListItem.h"
#include "game/ui/UiLootBoxListItem.h"

#include <cctype>
#include <map>
#include <optional>
#include <string>

using namespace engine;
using namespace BackendCore;

namespace autoplay {

namespace {

// Hit points of the castle count half as much as the bows' damage per second.
constexpr float kCastleWeight = 0.5f;

// A property the item lacks counts as 0, so callers that divide by a stat check it first. The
// number of upgrade prices goes along as the number of upgrade steps.
float Stat(const UpgradableItem& item, const char* key, int level) {
    const UpgradableProperty* p = item.GetProperty(key);
    return p ? p->GetValue(level, static_cast<int>(item.upgradePrices.size())) : 0.0f;
}

// Damage per second of one bow at a level, as the level designer estimates it.
float BowDps(const UpgradableItem& item, int level, bool primary) {
    // Only the primary bow gets 0.3 s added to its reload. With damage 30 and a reload of 0.7 s it
    // rates 30 / 1.0 = 30, while a secondary bow with the same stats rates about 42.9.
    const float reload = Stat(item, "ReloadTime", level) + (primary ? 0.3f : 0.0f);
    return reload > 0.0f ? Stat(item, "Damage", level) / reload : 0.0f;
}

// -1 stands for an item the player does not have; 0 is a real level, whose upgrade costs the first
// price in the list.
int LevelOf(const User& user, InventoryItemType type) {
    const InventoryItem* item = user.inventory.GetItem(type);
    return item ? item->level : -1;
}

// The level is the one before the upgrade, and it becomes part of the errand's key.
struct Upgrade {
    InventoryItemType type = InventoryItemType::None;
    int price = 0;
    int level = 0;
};

// The upgrade with the largest relative gain per coin, affordable or not.
std::optional<Upgrade> BestUpgrade(const User& user, const GameDataScriptable& config) {
    const UpgradableItem* primary = config.GetUpgradableItemData(InventoryItemType::WeaponPrimary);
    const UpgradableItem* secondary = config.GetUpgradableItemData(InventoryItemType::WeaponSecondary);
    const int lp = LevelOf(user, InventoryItemType::WeaponPrimary);
    const int ls = LevelOf(user, InventoryItemType::WeaponSecondary);
    // Both bows together form the base, so that a gain on either is measured against the same
    // total. A bow that is missing adds nothing.
    const float dps = (primary && lp >= 0 ? BowDps(*primary, lp, true) : 0.0f) +
                      (secondary && ls >= 0 ? BowDps(*secondary, ls, false) : 0.0f);
    std::optional<Upgrade> best;
    float bestValue = 0.0f;
    for (InventoryItemType type :
         {InventoryItemType::WeaponPrimary, InventoryItemType::WeaponSecondary, InventoryItemType::Castle}) {
        const UpgradableItem* item = config.GetUpgradableItemData(type);
        const int level = LevelOf(user, type);
        // The price at index n leads from level n to n + 1. With three prices, levels 0 to 2 can
        // be upgraded and level 3 is the end, which also keeps the index and the level + 1 lookups
        // in range.
        if (!item || level < 0 || level >= static_cast<int>(item->upgradePrices.size())) continue;
        const int price = item->upgradePrices[static_cast<std::size_t>(level)];
        // An upgrade without a price is not offered, and the division by the price below needs it
        // above zero.
        if (price <= 0) continue;
        float gain = 0.0f;
        if (type == InventoryItemType::Castle) {
            const float hp = Stat(*item, "HP", level);
            // From 100 to 120 hit points the gain is 0.5 * 20 / 100 = 0.1; at 200 coins that is
            // 0.0005 per coin. A bow upgrade that lifts the total from 50 to 54 gains 0.08, but at
            // 100 coins its 0.0008 per coin wins.
            gain = hp > 0.0f ? kCastleWeight * (Stat(*item, "HP", level + 1) - hp) / hp : 0.0f;
        } else if (dps > 0.0f) {
            const bool isPrimary = type == InventoryItemType::WeaponPrimary;
            gain = (BowDps(*item, level + 1, isPrimary) - BowDps(*item, level, isPrimary)) / dps;
        }
        const float value = gain / static_cast<float>(price);
        // On a tie the earlier type in the list stays. The first upgrade that can be bought is
        // taken even with no gain, so the result is empty only when no item has a priced upgrade
        // left.
        if (!best || value > bestValue) {
            best = Upgrade{type, price, level};
            bestValue = value;
        }
    }
    return best;
}

// How much harder a hero hits than no hero at all.
float HeroStrength(const HeroData* hero) {
    // An unknown hero rates the same as one without skills, so it can be compared without a
    // special case.
    if (!hero) return 1.0f;
    const float extra = static_cast<float>(hero->GetSkillValue(HeroSkillType::ExtraDamage)) / 100.0f;
    const float crit = static_cast<float>(hero->GetSkillValue(HeroSkillType::CriticalDamageChance)) / 100.0f;
    const float triple = static_cast<float>(hero->GetSkillValue(HeroSkillType::TripleArrowChance)) / 100.0f;
    const float hp = static_cast<float>(hero->GetSkillValue(HeroSkillType::ExtraHp)) / 100.0f;
    // Skill values are percentages. A triple shot adds two arrows, hence the factor 2, and extra
    // hit points count a quarter. With 20 extra damage, 10 critical, 25 triple and 40 hit points:
    // 1.2 * 1.1 * 1.5 * 1.1 = 2.18.
    return (1.0f + extra) * (1.0f + crit) * (1.0f + 2.0f * triple) * (1.0f + 0.25f * hp);
}

class MenuErrands final : public ScreenHandler {
  public:
    std::string_view Name() const override { return "menu errands"; }

    bool Handle(MenuDriver& driver) override {
        // Looked up afresh on each look, since the tab and video steps below read it and must run
        // only after this check.
        _menu = FindObjectOfType<PanelMenu>();
        if (!_menu || !MenuDriver::In(_menu->btnPlay.get())) return false;
        const User* user = GameData::User();
        const GameDataScriptable* config = GameData::Config();
        if (!user || !config) return false;
        // The order is the priority: the first errand that returns true ends the look, and later
        // ones get a turn only when those before them have nothing to do.
        return Chests(driver, *user) || Upgrades(driver, *user, *config) ||
               PowerUps(driver, *user, *config) || Heroes(driver, *user, *config) || RewardedVideo(driver);
    }

    // Tab keys do not change with progress, so without this reset the visits of earlier menu stops
    // would add up and stall the run at the fifth tap on the same tab.
    void OnBattlePrepared() override { _tries.clear(); }
    void OnSaveRefused() override { _tries.clear(); }

  private:
    // One more try at an errand; the errand's key names the state it should change, so a try that
    // worked is never counted again.
    bool Try(MenuDriver& driver, const std::string& key, Button* button) {
        if (!button) {
            // The button should be there: give the screen a few looks before giving up.
            if (++_tries[key] > 8) driver.Stall("the menu shows no button for " + key);
            driver.Pause(0.5);
            return true;
        }
        // Four taps are allowed for one key; a fifth look at the same unchanged errand gives up.
        if (++_tries[key] > 4) {
            driver.Stall("tapping for " + key + " does nothing");
            return true;
        }
        driver.Tap(button);
        return true;
    }

    // Brings a sub-panel to the front through its tab; true while on the way.
    bool OpenTab(MenuDriver& driver, const std::string& id) {
        // False means the panel is already in front, so the caller can go on to its button in the
        // same look.
        const SubPanelData* current = _menu->currentSubPanel();
        if (current && current->content && current->content->SubPanelId() == id) return false;
        Button* tab = nullptr;
        for (const SubPanelData& entry : _menu->subPanels)
            if (entry.content && entry.content->SubPanelId() == id) tab = MenuDriver::In(entry.btn.get());
        // A tab that cannot be found stalls at once, while one that is there gets four taps.
        if (!tab || ++_tries["tab " + id] > 4) {
            driver.Stall("the " + id + " tab does not open");
            return true;
        }
        driver.Tap(tab);
        return true;
    }

    bool Chests(MenuDriver& driver, const User& user) {
        // Against a game server the rules' clock is the server's real time, which a headless run's
        // running clock outpaces: a chest is ready when the rules say so.
        const Ticks now = BackendProviderRemote::Active() ? GameData::GetClock().Now() : ServerTimeSimulator::ServerTime();
        const LootBox* ready = nullptr;
        const LootBox* waiting = nullptr;
        bool running = false;
        for (const LootBox& box : user.inventory.lootBoxes) {
            // A locked chest whose timer runs is either finished, with no time left, or still
            // counting. One that is neither unlocked nor counting waits to be started.
            const bool counting = !box.unlocked && box.currentTimer.IsRunning();
            if (box.unlocked || (counting && box.currentTimer.TimeLeft(now) <= 0)) {
                if (!ready) ready = &box;
            } else if (counting) {
                running = true;
            } else if (!waiting) {
                waiting = &box;
            }
        }
        // Finished chests come first; a new timer is started only when none is ready to open.
        if (ready) {
            if (OpenTab(driver, "LootBox")) return true;
            return Try(driver, "opening chest " + ready->uid, RowButton(&UiLootBoxListItem::btnOpen));
        }
        // One chest counts down at a time: while any timer still runs, the waiting ones are left
        // alone.
        if (waiting && !running) {
            if (OpenTab(driver, "LootBox")) return true;
            return Try(driver, "starting chest " + waiting->uid, RowButton(&UiLootBoxListItem::btnWait));
        }
        return false;
    }

    bool Upgrades(MenuDriver& driver, const User& user, const GameDataScriptable& config) {
        const std::optional<Upgrade> best = BestUpgrade(user, config);
        // Only the best upgrade is considered. If it costs 300 and the player has 200 coins, a
        // cheaper one is not bought in its place.
        if (!best || user.wallet.softCurrency < best->price) return false;
        if (OpenTab(driver, "Goodies")) return true;
        const std::string name = ToString(best->type);
        // The level in the key gives each step its own count: once level 2 has become 3, the next
        // upgrade starts again from zero tries.
        return Try(driver, "upgrading " + name + " from level " + std::to_string(best->level),
                   CardButton(best->type, &UiGoodiesItem::btnUpgrade));
    }

    bool PowerUps(MenuDriver& driver, const User& user, const GameDataScriptable& config) {
        for (InventoryItemType type :
             {InventoryItemType::PowerUpDynamite, InventoryItemType::PowerUpFreeze}) {
            const InventoryItem* item = user.inventory.GetItem(type);
            const PurchasableItem* sale = config.GetPurchasableItemData(type);
            // Buys only a type that has run out, and only if the record has an entry for it.
            // Unlike a hero purchase, this holds back no coins for the next upgrade.
            if (!item || item->amount > 0 || !sale || sale->price <= 0 ||
                user.wallet.softCurrency < sale->price)
                continue;
            if (OpenTab(driver, "Goodies")) return true;
            const std::string name = ToString(type);
            return Try(driver, "buying " + name + " with " + std::to_string(item->amount) + " left",
                       CardButton(type, &UiGoodiesItem::btnBuy));
        }
        return false;
    }

    bool Heroes(MenuDriver& driver, const User& user, const GameDataScriptable& config) {
        // The strongest owned hero goes into battle.
        std::string strongest = user.inventory.currentHeroId;
        // The current hero is the starting point and only a strictly stronger one replaces it, so
        // two equally strong heroes do not make the player switch back and forth.
        float strength = HeroStrength(config.GetHeroDataById(strongest));
        for (const std::string& id : user.inventory.heroes) {
            const float s = HeroStrength(config.GetHeroDataById(id));
            if (s > strength) {
                strongest = id;
                strength = s;
            }
        }
        // A hero must leave enough for the next upgrade in coins, or for a full refill of lives in
        // gems. With an upgrade at 300, a hero for 500 coins is bought only from 800 coins up.
        const std::optional<Upgrade> upgrade = BestUpgrade(user, config);
        const int keepCoins = upgrade ? upgrade->price : 0;
        const int keepGems = config.refillAllLivesCost;
        const PurchasableHero* buy = nullptr;
        for (const PurchasableHero& hero : config.purchasableHeroes) {
            if (user.inventory.HasHero(hero.heroId) || user.lastUnlockedLevel < hero.minLevel) continue;
            // A hero with a gem price is judged by gems alone; one with neither price is not
            // affordable.
            const bool gems = hero.hardPrice > 0;
            const bool affordable =
                gems ? user.wallet.hardCurrency >= hero.hardPrice + keepGems
                     : hero.softPrice > 0 && user.wallet.softCurrency >= hero.softPrice + keepCoins;
            // The bar starts at the strongest owned hero and rises with each candidate, so the
            // loop ends with the strongest affordable hero that beats all owned ones.
            const float s = HeroStrength(config.GetHeroDataById(hero.heroId));
            if (affordable && s > strength) {
                buy = &hero;
                strength = s;
            }
        }
        // Buying goes before choosing. Once bought, the hero counts as owned, so a later look
        // skips it in the sale and selects it if it is not yet the current one.
        if (!buy && strongest == user.inventory.currentHeroId) return false;
        if (OpenTab(driver, "Hero")) return true;
        const std::string id = buy ? buy->heroId : strongest;
        const auto* panel = FindObjectOfType<MenuSubPanel_Hero>();
        // The buy button belongs to the panel and not to a row, so the wanted hero has to be the
        // visible one before it is tapped.
        if (panel && panel->currentlyVisibleHero() != id)
            return Try(driver, "showing hero " + id, HeroButton(id));
        if (buy)
            return Try(driver, "buying hero " + id, panel ? MenuDriver::In(panel->buyBtn.get()) : nullptr);
        // The same row button as for showing the hero, but under another key, so the two steps
        // have separate tries.
        return Try(driver, "choosing hero " + id, HeroButton(id));
    }

    // The first chest row that shows this button (the rows list the chests in the record's order).
    static Button* RowButton(engine::Ref<GameObject> UiLootBoxListItem::*which) {
        // The member pointer says which of the row's buttons is wanted, so one search serves both
        // opening and starting.
        for (UiLootBoxListItem* row : FindObjectsOfType<UiLootBoxListItem>())
            if (Button* b = MenuDriver::In((row->*which).get())) return b;
        return nullptr;
    }

    // A button of the shop card that sells this item.
    static Button* CardButton(InventoryItemType type, engine::Ref<GameObject> UiGoodiesItem::*which) {
        for (UiGoodiesItem* card : FindObjectsOfType<UiGoodiesItem>())
            if (card->itemType == type) return MenuDriver::In((card->*which).get());
        return nullptr;
    }

    static Button* HeroButton(const std::string& id) {
        for (UiHeroListItem* item : FindObjectsOfType<UiHeroListItem>())
            if (item->itemId == id)
                if (Button* b = MenuDriver::In(item->gameObject())) return b;
        return nullptr;
    }

    // Last in the order and without counted tries: a missing button is normal here and simply
    // means there is nothing to do.
    bool RewardedVideo(MenuDriver& driver) {
        Button* button = MenuDriver::In(_menu->rewardedBtn.get());
        if (!button) return false;
        driver.Tap(button);
        return true;
    }

    Ref<PanelMenu> _menu;
    std::map<std::string, int> _tries;
};

// Works through the settings panel one step per look: open the tab, show the transfer view, focus
// the field, empty it, type, link, confirm, then wait for the result and the server's record. What
// the panel shows picks the step; the three flags only move forward.
class LinkErrand final : public ScreenHandler {
  public:
    LinkErrand(std::string code, std::function<void()> linked) : _code(std::move(code)), _onLinked(std::move(linked)) {}
    std::string_view Name() const override { return "linking a transfer code"; }

    bool Handle(MenuDriver& driver) override {
        if (_done) return false;
        PanelMenu* menu = FindObjectOfType<PanelMenu>();
        if (!menu || !MenuDriver::In(menu->btnPlay.get())) return false;
        auto* remote = BackendProviderRemote::Active();
        if (!remote) {
            driver.Stall("a transfer code was given but the game plays without a server");
            return true;
        }
        // Caps the whole errand, since several steps below return true without acting; every wait
        // and every Backspace press counts towards the 200.
        if (++_looks > 200) {
            driver.Stall("the settings panel did not link the transfer code");
            return true;
        }
        if (_linked) {
            // The server's record follows the link: play on only once it is the game's.
            if (remote->Synced()) {
                Log::Info("Autoplay: linked through the settings panel; playing on as that player");
                // From here on the handler returns false at the top, so the callback runs once and
                // only after the record is in step.
                _done = true;
                if (_onLinked) _onLinked();
                return false;
            }
            return true;
        }
        MenuSubPanel_Settings* settings = nullptr;
        Button* tab = nullptr;
        const SubPanelData* current = menu->currentSubPanel();
        for (const SubPanelData& entry : menu->subPanels)
            if (auto* s = dynamic_cast<MenuSubPanel_Settings*>(entry.content.get())) {
                settings = s;
                // A tab is kept only if the settings panel is not in front yet.
                if (!current || current->content.get() != s) tab = MenuDriver::In(entry.btn.get());
            }
        if (!settings || !settings->codeField) {
            driver.Stall("the settings panel has no field for a transfer code");
            return true;
        }
        if (tab) {
            driver.Tap(tab);
            return true;
        }
        // While the request runs nothing is tapped, so the status label below is read only after
        // linking has ended.
        if (settings->linking()) return true;
        if (!settings->showingTransfer() && !settings->confirmingLink()) {
            driver.Tap(settings->transferButton.get());
            return true;
        }
        // The label's text is the only sign of the result: anything but the success text stalls
        // the run and is passed on as the reason.
        if (_confirmed) {
            const std::string outcome = settings->labelLinkStatus ? settings->labelLinkStatus->text : "";
            if (outcome == MenuSubPanel_Settings::kLinked) {
                _linked = true;
                return true;
            }
            driver.Stall("the settings panel did not link the transfer code: " + outcome);
            return true;
        }
        if (settings->confirmingLink()) {
            // Set only if the tap went through; otherwise the next look tries again.
            _confirmed = driver.Tap(settings->confirmLinkButton.get());
            return true;
        }
        TextField* field = settings->codeField.get();
        const auto wanted = transfer_code::Normalize(_code);
        if (!wanted) {
            driver.Stall("the transfer code to type is not one: " + _code);
            return true;
        }
        // Compared in normalized form, not as typed below, so the link button is tapped only once
        // the field holds the code in that form.
        if (field->text() == *wanted) {
            driver.Tap(settings->linkButton.get());
            return true;
        }
        // Keys and text are fed to the input as a whole, not to this field, so it needs the focus
        // first.
        if (!field->focused()) {
            driver.Tap(MenuDriver::In(field->gameObject()));
            return true;
        }
        // What a phone's keyboard delivers, lower case and with the dash a person reads off a screen.
        if (!field->text().empty()) {
            // One press and release per look until the field is empty, so that the code is not
            // added to leftover text.
            Input::FeedKey(keys::Backspace, true);
            Input::FeedKey(keys::Backspace, false);
            return true;
        }
        std::string typed = transfer_code::Format(*wanted);
        // The cast matters because tolower is undefined for negative char values.
        for (char& c : typed)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        Input::FeedText(typed);
        return true;
    }

  private:
    // Kept as given; it is normalized on each look that needs it.
    std::string _code;
    std::function<void()> _onLinked;
    int _looks = 0;
    bool _confirmed = false;
    bool _linked = false;
    bool _done = false;
};

} // namespace

std::unique_ptr<ScreenHandler> MakeMenuErrands() { return std::make_unique<MenuErrands>(); }
std::unique_ptr<ScreenHandler> MakeLinkErrand(std::string code, std::function<void()> linked) {
    return std::make_unique<LinkErrand>(std::move(code), std::move(linked));
}

} // namespace autoplay
