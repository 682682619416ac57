// The offline ad network's two screens: a house ad for the game's own heroes or chests, and a
// rewarded "video" with its countdown. Both cover everything, the fade included.
#include "content/ui/AdScreens.h"
#include "content/ui/UiKit.h"

#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Canvas.h"
#include "game/backend/GameData.h"
#include "game/services/AdScreen.h"
#include "game/services/OfflineAdNetwork.h"

#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace content::ui {

namespace {
// Two full-screen ad layouts are built from the same parts. Frame makes the canvas, the backdrop,
// the card and the AdScreen component; each builder then fills the card, and CloseAndCountdown
// adds the controls both share. The builders only create objects and hand the ones that change to
// AdScreen, whose methods the buttons call. Frame has to run first, because everything after it
// writes into the AdScreen it returns. Between calls only the counter that alternates the house
// ads is kept.
constexpr int kAdSortingOrder = 110; // above the screen fade (100)

const Color kAdBack = Color::RGB8(0x10, 0x16, 0x2B);
const Color kAdCard = Color::RGB8(0x24, 0x30, 0x58);

// What Frame hands to the builders: the object to return, the component to wire up and the card to
// draw on. The pointers own nothing.
struct Screen {
    GameObject* root;
    AdScreen* screen;
    Transform* card;
};

Screen Frame(const char* name, Vector2 cardSize) {
    GameObject* go = GameObject::Create(name);
    // The ad stays up when the scene below it changes, so it does not go away on its own with a
    // scene load.
    DontDestroyOnLoad(go);
    AddScreenCanvas(go, kAdSortingOrder);
    RectTransform* back = Fill("Backdrop", go->transform());
    back->safeAreaForChildren = true;
    auto* dim = back->gameObject()->AddComponent<Image>();
    dim->color = kAdBack;
    dim->raycastTarget = true; // the game underneath takes no touches while an ad is up
    Image* card =
        AddPanel(back->transform(), "Card", Vector2(0.5f), Vector2(0.0f, 20.0f), cardSize, kAdCard, 36.0f);
    auto* screen = go->AddComponent<AdScreen>();
    // The tag hangs on the backdrop's top left corner, not on the card, so it keeps to the
    // screen's edge whatever the card's size.
    AddText(back->transform(), "AdTag", "AD", Vector2(0.0f, 1.0f), Vector2(70.0f, -50.0f),
            Vector2(90.0f, 50.0f), kBodyText, palette::Muted);
    return {go, screen, card->transform()};
}

// Adds the close button and the countdown line around the card and stores both in the AdScreen.
// For a card of 1320 by 720 the button's centre is at (650, 350), so it straddles the top right
// corner, and the countdown sits 70 below the bottom edge.
void CloseAndCountdown(Screen& s, Transform* parent, Vector2 cardSize) {
    // The button keeps a checked reference instead of a plain pointer, so a click that arrives
    // after the screen is gone does nothing.
    Ref<AdScreen> ref = s.screen;
    // The button with its shadow, so both come and go together.
    RectTransform* holder =
        Node("AdClose", parent, Vector2(0.5f), Vector2(cardSize.x * 0.5f - 10.0f, cardSize.y * 0.5f - 10.0f),
             Vector2(122.0f));
    AddButton(holder->transform(), "AdCloseButton", "X", Vector2(0.5f), Vector2(0.0f), Vector2(122.0f),
              palette::Danger, 56.0f, [ref] {
                  if (ref) ref->OnBtnClose();
              });
    s.screen->closeButton = holder->gameObject();
    // Starts empty; the text is left to AdScreen through the stored label.
    s.screen->countdownLabel =
        AddText(parent, "Countdown", "", Vector2(0.5f), Vector2(0.0f, -cardSize.y * 0.5f - 70.0f),
                Vector2(1000.0f, 60.0f), 38.0f, Color::White());
}

// The heroes a house ad may offer: those the player does not own yet.
std::vector<std::pair<std::string, std::string>> HeroesToOffer() {
    // The first word is the id used for the inventory check and, with "hero_" before it, for the
    // icon. The second is what the player reads.
    const std::pair<const char*, const char*> all[] = {{"warden", "Warden"},
                                                       {"sharpshooter", "Sharpshooter"},
                                                       {"stormcaller", "Stormcaller"},
                                                       {"champion", "Champion"}};
    const BackendCore::User* user = BackendCore::GameData::User();
    std::vector<std::pair<std::string, std::string>> out;
    // Without a user nothing counts as owned and all four are offered. The result keeps the order
    // of the table and is empty once every hero is owned.
    for (const auto& [id, name] : all)
        if (!user || !user->inventory.HasHero(id)) out.emplace_back(id, name);
    return out;
}

// A house ad: one of two, in turn, so both get seen; never one for heroes the player already has.
GameObject* BuildInterstitial() {
    static int turn = 0;
    const auto offer = HeroesToOffer();
    // The counter stands first in the condition so that it moves on with every call, even when
    // there is no hero to offer. With heroes left, calls 0, 2 and 4 show them and calls 1 and 3
    // show chests; with none left, every call shows chests.
    const bool heroes = (turn++ % 2) == 0 && !offer.empty();
    const Vector2 size(1320.0f, 720.0f);
    Screen s = Frame("AdScreen_Interstitial", size);
    Transform* t = s.card;
    if (heroes) {
        AddText(t, "Headline", offer.size() > 1 ? "NEW HEROES AT THE WALL" : "A NEW HERO AT THE WALL",
                Vector2(0.5f), Vector2(0.0f, 250.0f), Vector2(1040.0f, 110.0f), 64.0f, palette::Coins);
        const int n = static_cast<int>(offer.size());
        for (int i = 0; i < n; ++i) {
            const std::string icon = "hero_" + offer[static_cast<std::size_t>(i)].first;
            const std::string& name = offer[static_cast<std::size_t>(i)].second;
            // Centres the row for any number of heroes, 260 apart. Four stand at -390, -130, 130
            // and 390, and a single one at 0. The circles are 220 wide, so 40 stays free between
            // them.
            const float x = 260.0f * (static_cast<float>(i) - 0.5f * static_cast<float>(n - 1));
            AddImage(t, "Slot", Vector2(0.5f), Vector2(x, 50.0f), Vector2(220.0f), palette::PanelLight,
                     ImageShape::Circle);
            AddIcon(t, "Hero", icon, Vector2(0.5f), Vector2(x, 50.0f), 200.0f);
            AddText(t, "Name", name, Vector2(0.5f), Vector2(x, -85.0f), Vector2(250.0f, 44.0f), 32.0f,
                    Color::White());
        }
        AddText(t, "Body", "Recruit them in the HERO tab", Vector2(0.5f), Vector2(0.0f, -175.0f),
                Vector2(1100.0f, 60.0f), 40.0f, palette::Muted);
    } else {
        AddText(t, "Headline", "TREASURE CHESTS", Vector2(0.5f), Vector2(0.0f, 250.0f),
                Vector2(1040.0f, 110.0f), 70.0f, palette::Coins);
        // The holder fixes the place and the icon inside it moves, so the bobbing never has to
        // know where on the card the chest belongs.
        RectTransform* bob = Node("ChestBob", t, Vector2(0.5f), Vector2(-260.0f, 20.0f), Vector2(300.0f));
        Image* chest = AddIcon(bob->transform(), "Chest", "chest", Vector2(0.5f), Vector2(0.0f), 280.0f);
        chest->gameObject()->AddComponent<Bob>()->distance = 14.0f;
        AddIcon(t, "Gem", "gem", Vector2(0.5f), Vector2(120.0f, 60.0f), 130.0f);
        AddIcon(t, "Coin", "coin", Vector2(0.5f), Vector2(300.0f, 60.0f), 130.0f);
        AddText(t, "Body", "Win battles, open chests: gems, coins, heroes", Vector2(0.5f),
                Vector2(0.0f, -175.0f), Vector2(1100.0f, 60.0f), 40.0f, palette::Muted);
    }
    AddText(t, "Sign", "BOWKEEP", Vector2(0.5f), Vector2(0.0f, -280.0f), Vector2(600.0f, 60.0f), 44.0f,
            palette::Muted);
    CloseAndCountdown(s, t, size);
    return s.root;
}

GameObject* BuildRewarded() {
    const Vector2 size(1320.0f, 720.0f);
    Screen s = Frame("AdScreen_Rewarded", size);
    Transform* t = s.card;
    AddText(t, "Headline", "REWARDED VIDEO", Vector2(0.5f), Vector2(0.0f, 270.0f), Vector2(1040.0f, 90.0f),
            64.0f, palette::Gems);
    // The "video": a night field with a chest that bobs while the seconds run.
    Image* film = AddImage(t, "Film", Vector2(0.5f), Vector2(0.0f, 30.0f), Vector2(1100.0f, 360.0f),
                           Color::RGB8(0x0B, 0x10, 0x20), ImageShape::RoundedRect);
    film->cornerRadius = 20.0f;
    // Ground and moon are anchored to the film's own edges. The ground is 100 high with its centre
    // 50 above the bottom, so it ends exactly on that edge.
    AddImage(film->transform(), "Ground", Vector2(0.5f, 0.0f), Vector2(0.0f, 50.0f), Vector2(1100.0f, 100.0f),
             Color::RGB8(0x2C, 0x4A, 0x2E), ImageShape::Rect);
    AddImage(film->transform(), "Moon", Vector2(1.0f), Vector2(-120.0f, -90.0f), Vector2(80.0f),
             Color::RGB8(0xE8, 0xE6, 0xD0), ImageShape::Circle);
    RectTransform* bob =
        Node("ChestBob", film->transform(), Vector2(0.5f), Vector2(0.0f, -10.0f), Vector2(240.0f));
    Image* chest = AddIcon(bob->transform(), "Chest", "chest", Vector2(0.5f), Vector2(0.0f), 220.0f);
    chest->gameObject()->AddComponent<Bob>()->distance = 22.0f;
    // The progress of the video along its bottom edge, ending short of the SKIP button's column.
    const Vector2 trackAt(-135.0f, -200.0f), trackSize(830.0f, 24.0f);
    AddImage(t, "Track", Vector2(0.5f), trackAt, trackSize, palette::Track, ImageShape::RoundedRect);
    // Same place and size as the track, and added after it so that it lies on top. It starts at
    // zero fill, and AdScreen gets it to show how far the video is.
    Image* fill =
        AddImage(t, "Progress", Vector2(0.5f), trackAt, trackSize, palette::Gems, ImageShape::RoundedRect);
    fill->fillAmount = 0.0f;
    s.screen->progressFill = fill;
    RectTransform* banner =
        Node("RewardBanner", t, Vector2(0.5f), Vector2(-135.0f, -280.0f), Vector2(830.0f, 80.0f));
    // The same video pays gems or lives: the banner names no currency.
    AddIcon(banner->transform(), "Star", "icon_star", Vector2(0.5f), Vector2(-330.0f, 0.0f), 70.0f);
    AddText(banner->transform(), "Text", "Close to collect your reward", Vector2(0.5f), Vector2(40.0f, 0.0f),
            Vector2(680.0f, 70.0f), 40.0f, palette::Coins);
    // The holder is stored, not the text, so the star and the words are switched together.
    s.screen->rewardBanner = banner->gameObject();
    Ref<AdScreen> ref = s.screen;
    // Bottom right, in a column of its own beside the progress track, away from where the close
    // button comes.
    RectTransform* skipHolder =
        Node("AdSkip", t, Vector2(0.5f), Vector2(size.x * 0.5f - 150.0f, -size.y * 0.5f + 140.0f),
             Vector2(220.0f, 160.0f));
    AddButton(skipHolder->transform(), "AdSkipButton", "SKIP", Vector2(0.5f), Vector2(0.0f),
              Vector2(220.0f, kMinTouchTarget), palette::PanelLight, 40.0f, [ref] {
                  if (ref) ref->OnBtnSkip();
              });
    AddText(skipHolder->transform(), "NoReward", "no reward", Vector2(0.5f, 0.0f), Vector2(0.0f, -6.0f),
            Vector2(220.0f, 40.0f), kBodyText, palette::Muted);
    s.screen->skipButton = skipHolder->gameObject();
    // Comes after the film and the skip column, like in the house ad, so the shared controls are
    // the last children of the card.
    CloseAndCountdown(s, t, size);
    return s.root;
}
} // namespace

// Uses the ad network's own constants as names, so the screens are found under exactly the names
// it declares. The builders are passed as functions and not called here.
void RegisterAdScreens() {
    Prefabs::Register({services::OfflineAdNetwork::INTERSTITIAL_SCREEN, BuildInterstitial});
    Prefabs::Register({services::OfflineAdNetwork::REWARDED_SCREEN, BuildRewarded});
}

} // namespace content::ui
