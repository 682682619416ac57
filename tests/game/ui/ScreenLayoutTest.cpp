// Every panel, sub-panel and popup in each of its states, measured as the player sees it: each label's
// text (measured with the real font) fits its rectangle and stays on the screen, runs into no other text
// and no button; it stands out from what is drawn behind it by WCAG 2.1's contrast minimum; and every
// button offers a finger-sized hit area; every text is large enough to read on a phone. Walked on a
// 4:3 tablet, a 16:9 screen, a 19.5:9 phone and a 21:9 one. With
// BOWKEEP_UI_SHOTS set to a folder, every state is also written there as a PNG.
#include "UiScenarioFixture.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Prefab.h"
#include "engine/render/Fonts.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UINode.h"
#include "game/services/AdScreen.h"
#include "game/services/OfflineAdNetwork.h"
#include "game/ui/MenuSubPanel_Hero.h"
#include "game/ui/MenuSubPanel_LootBox.h"
#include "game/ui/MenuSubPanel_Settings.h"
#include "game/ui/PopupController.h"
#include "game/ui/Popups.h"
#include "game/ui/TooltipController.h"
#include "game/ui/WaitingScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

namespace ui_test {

namespace {
// Sizes are judged on the 1080-px-high design. A phone held sideways is about 390 points tall, so
// one platform point (and one CSS px, which WCAG's sizes are given in) is 1080 / 390 design px.
constexpr float kDesignHeight = 1080.0f;
constexpr float kPxPerPoint = kDesignHeight / 390.0f;
// The platforms' smallest touch target, 44 points: 122 px.
constexpr float kMinHit = 122.0f;
// A control drawn at least 9 mm on a phone: 120 of 1080 rows.
constexpr float kMinArt = 120.0f;
// WCAG's large text is 18 pt, or 14 pt bold, in CSS points of 4/3 px: 18.66 CSS px bold. Every label
// is DejaVu Sans Bold, so large text starts at 18.66 * 1080 / 390 = 51.7 design px.
constexpr float kLargeBold = 14.0f * 4.0f / 3.0f * kPxPerPoint;
// Body text at least 12 CSS px on a phone held sideways, 412 CSS px tall (915x412): the em size (CSS's
// font-size) of every label, in rows of the 1080-row screen, is at least 12 * 1080 / 412 = 31.5.
constexpr float kMinTextPx = 12.0f * kDesignHeight / 412.0f;
constexpr float kMinContrast = 4.5f;
constexpr float kMinContrastLarge = 3.0f;
// A screen of 16:9 or wider is a phone, judged at 412 CSS px tall like the 915x412 one. Squarer ones
// are tablets, judged no wider than that phone (915 CSS px, so 4:3 is 686 CSS px tall; the smallest
// 4:3 tablet is 1024x768): the interface keeps 1920 px of width there and is drawn smaller, and on
// such a screen it is still as large as on the phone.
float PhoneScale(Vector2 screen) {
    const float aspect = screen.x / screen.y;
    return aspect >= 16.0f / 9.0f - 0.01f ? 1.0f : 915.0f / aspect / 412.0f;
}
// Rounding of the font's metrics; an overlap smaller than this many px each way is a touch, not a clash.
constexpr float kSlack = 1.5f;

struct TextItem {
    std::string path;
    const Label* label = nullptr;
    Rect rect;     // the label's rectangle, canvas px
    Rect box;      // the text as drawn, outline included, canvas px
    Rect clip;     // what a scroll view above lets through
    int layer = 0; // modal layers (popups, pause, result cards) each get their own
    const Button* inButton = nullptr;
    float alpha = 1.0f;
    float px = 0.0f; // em size, canvas px
    float width = 0.0f; // the rectangle's own width, where word wrap breaks
};

struct HitItem {
    std::string path;
    const Button* button = nullptr;
    Rect art; // the button's own graphic
    Rect hit; // every raycast target that presses it
    int layer = 0;
};

struct Walk {
    const Canvas* canvas = nullptr;
    std::vector<TextItem> texts;
    std::vector<HitItem> hits;
    int nextLayer = 1;
};

std::string PathOf(const GameObject* go) {
    std::string path = go->name();
    for (const Transform* t = go->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

bool Covers(const Rect& a, const Rect& b) {
    return a.min.x <= b.min.x + kSlack && a.min.y <= b.min.y + kSlack && a.max.x >= b.max.x - kSlack &&
           a.max.y >= b.max.y - kSlack;
}

bool Clash(const Rect& a, const Rect& b) {
    const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    return w > kSlack && h > kSlack;
}

std::string Str(const Rect& r) {
    std::ostringstream s;
    s << "[" << std::lround(r.min.x) << "," << std::lround(r.min.y) << " .. " << std::lround(r.max.x) << ","
      << std::lround(r.max.y) << "]";
    return s.str();
}

// The text block the painter draws: placed by alignment at the rect's anchor point, outline around it.
Rect TextBox(const Label& label, const Rect& rect) {
    const Vector2 block = Fonts::Measure(label.text, label.fontSize, label.wordWrap ? rect.width() : 0.0f);
    const Vector2 anchor = label.TextAnchor(rect);
    const Vector2 origin(anchor.x - AlignX(label.alignment) * block.x,
                         anchor.y - AlignY(label.alignment) * block.y);
    const float o = label.outlineWidth > 0.0f ? label.outlineWidth : 0.0f;
    return {origin - Vector2(o), origin + block + Vector2(o)};
}

// Mirrors the canvas's draw walk (without the pressed look) in canvas px.
void WalkNode(Walk& w, const GameObject* go, const Affine2D& parentToCanvas, const Rect& parentRect,
              float alpha, int layer, Rect clip, const Button* button, int hitIndex, bool root) {
    if (!go->activeSelf() || go->IsDestroying()) return;
    const UINode n = UINode::Of(go);
    Affine2D toCanvas = parentToCanvas;
    Rect rect = parentRect;
    if (root) {
        toCanvas = Affine2D::Scale(Vector2(1.0f));
        rect = w.canvas->rect();
    } else if (n.rect) {
        toCanvas = parentToCanvas * n.rect->LocalMatrix(parentRect);
        rect = n.rect->RectIn(parentRect);
    }
    if (std::fabs(toCanvas.Determinant()) < 1e-9f) return;
    if (n.group && n.group->enabled())
        alpha = n.group->ignoreParentGroups ? n.group->alpha : alpha * n.group->alpha;
    if (alpha <= 0.001f) return;
    const Rect onCanvas = rect.Transformed(toCanvas);
    // A full-screen backdrop that catches touches starts a modal layer over what is under it.
    if (!root && n.graphic && n.graphic->enabled() && n.graphic->raycastTarget &&
        Covers(onCanvas, w.canvas->rect()))
        layer = w.nextLayer++;
    if (n.button && n.button->enabled()) {
        button = n.button;
        HitItem h;
        h.path = PathOf(go);
        h.button = n.button;
        h.art = onCanvas;
        h.hit = {Vector2(1e9f), Vector2(-1e9f)};
        h.layer = layer;
        w.hits.push_back(h);
        hitIndex = static_cast<int>(w.hits.size()) - 1;
    }
    if (n.graphic && n.graphic->enabled()) {
        if (const auto* label = dynamic_cast<const Label*>(n.graphic); label && !label->text.empty()) {
            TextItem t;
            t.path = PathOf(go);
            t.label = label;
            t.rect = onCanvas;
            t.box = TextBox(*label, rect).Transformed(toCanvas);
            t.clip = clip;
            t.layer = layer;
            t.inButton = button;
            t.alpha = alpha * label->color.a;
            t.px = label->fontSize * toCanvas.ScaleY();
            t.width = rect.width();
            w.texts.push_back(t);
        }
        if (n.graphic->raycastTarget && hitIndex >= 0) {
            Rect& hit = w.hits[static_cast<std::size_t>(hitIndex)].hit;
            const Rect r = onCanvas.Intersect(clip);
            hit.min = glm::min(hit.min, r.min);
            hit.max = glm::max(hit.max, r.max);
        }
    }
    if (n.scroll && n.scroll->enabled() && n.scroll->clip) clip = clip.Intersect(onCanvas);
    for (const Transform* child : go->transform()->children())
        WalkNode(w, child->gameObject(), toCanvas, rect, alpha, layer, clip, button, hitIndex, false);
}

// The last words of the label's paragraphs that word wrap leaves alone on a line of their own.
std::vector<std::string> LoneLastWords(const Label& label, float width) {
    std::vector<std::string> lone;
    std::istringstream paragraphs(label.text);
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
        const std::string wrapped = Fonts::Wrap(paragraph, label.fontSize, width);
        const std::size_t cut = wrapped.rfind('\n');
        if (cut != std::string::npos && wrapped.find(' ', cut) == std::string::npos)
            lone.push_back(wrapped.substr(cut + 1));
    }
    return lone;
}

float Luminance(Color c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
Color Over(Color top, float alpha, Color back) {
    return Color(top.r * alpha + back.r * (1.0f - alpha), top.g * alpha + back.g * (1.0f - alpha),
                 top.b * alpha + back.b * (1.0f - alpha), 1.0f);
}
} // namespace

class ScreenLayout : public UiScenario, public ::testing::WithParamInterface<Vector2> {
  protected:
    ScreenLayout() {
        Input::SetScreenSize(GetParam());
        render().SetBackend(RenderSystem::Backend::Offscreen);
    }
    ~ScreenLayout() override {
        UiHeroSkillIcon::openAbilityPopup = nullptr;
        MenuSubPanel_LootBox::openLootBoxPopup = nullptr;
        RewardedVideo::ResetForTests();
        Input::SetScreenSize({1920, 1080});
    }
    RenderSystem& render() { return *engine.GetSystem<RenderSystem>(); }
    PanelMenu* Menu() const { return Panel<PanelMenu>(); }

    // Walks everything on the screen now and reports every fault as one line.
    void Audit(const std::string& state) {
        SCOPED_TRACE(state);
        ++audited;
        const Vector2 screen = Input::screenSize();
        std::vector<Walk> walks;
        for (Canvas* canvas : UI::ActiveCanvases()) {
            Walk w;
            w.canvas = canvas;
            WalkNode(w, canvas->gameObject(), Affine2D::Scale(Vector2(1.0f)), canvas->rect(), 1.0f, 0,
                     canvas->rect(), nullptr, -1, true);
            walks.push_back(std::move(w));
        }
        // What is drawn behind the text: the frame with every label hidden.
        std::vector<Label*> hidden;
        for (Label* label : FindObjectsOfType<Label>())
            if (label->enabled()) {
                label->SetEnabled(false);
                hidden.push_back(label);
            }
        render().DrawNow();
        std::vector<std::string> faults;
        for (const Walk& w : walks) {
            const float toScreen = w.canvas->scaleFactor();
            const float toDesign = toScreen * kDesignHeight / screen.y * PhoneScale(screen);
            const Rect onScreen = w.canvas->rect();
            for (const TextItem& t : w.texts) {
                const std::string who = "\"" + t.label->text + "\" (" + t.path + ")";
                if (!Covers(t.rect, t.box))
                    faults.push_back(who + " does not fit its rectangle: text " + Str(t.box) + " in " +
                                     Str(t.rect));
                if (!Covers(onScreen, t.box))
                    faults.push_back(who + " leaves the screen: " + Str(t.box));
                else if (!Covers(t.clip, t.box))
                    faults.push_back(who + " is cut off by its list: " + Str(t.box) + " in " + Str(t.clip));
                if (t.label->wordWrap)
                    for (const std::string& orphan : LoneLastWords(*t.label, t.width))
                        faults.push_back(who + " leaves \"" + orphan + "\" alone on its last line");
                if (t.px * toDesign < kMinTextPx - 0.5f) {
                    std::ostringstream s;
                    s << who << " is " << std::round(t.px * toDesign * 10.0f) / 10.0f << " px, under "
                      << std::round(kMinTextPx * 10.0f) / 10.0f;
                    faults.push_back(s.str());
                }
                if (t.alpha >= 0.99f) {
                    const bool large = t.px * toDesign >= kLargeBold;
                    const float need = large ? kMinContrastLarge : kMinContrast;
                    const float c = TextContrast(t, toScreen, need);
                    if (c < need) {
                        std::ostringstream s;
                        s << who << " contrast " << std::round(c * 100.0f) / 100.0f
                          << ":1 against what is behind it, under " << need << ":1";
                        faults.push_back(s.str());
                    }
                }
            }
            for (std::size_t i = 0; i < w.texts.size(); ++i)
                for (std::size_t j = i + 1; j < w.texts.size(); ++j) {
                    const TextItem &a = w.texts[i], &b = w.texts[j];
                    if (a.layer == b.layer && Clash(a.box, b.box))
                        faults.push_back("\"" + a.label->text + "\" (" + a.path + ") runs into \"" +
                                         b.label->text + "\" (" + b.path + ")");
                }
            for (const TextItem& t : w.texts)
                for (const HitItem& h : w.hits)
                    if (t.layer == h.layer && t.inButton != h.button &&
                        Clash(t.box, h.hit.Intersect(onScreen)))
                        faults.push_back("\"" + t.label->text + "\" (" + t.path + ") runs under the button " +
                                         h.path);
            for (std::size_t i = 0; i < w.hits.size(); ++i) {
                const HitItem& h = w.hits[i];
                const Rect hit = h.hit.Intersect(onScreen);
                const Vector2 size = hit.size() * toDesign;
                if (size.x < kMinHit - 0.5f || size.y < kMinHit - 0.5f) {
                    std::ostringstream s;
                    s << "button " << h.path << " hit area " << std::lround(size.x) << "x"
                      << std::lround(size.y) << " design px, under " << kMinHit << "x" << kMinHit;
                    faults.push_back(s.str());
                }
                // The drawn control is thumb-sized too: a finger aims at what it sees.
                const Vector2 art = h.art.Intersect(onScreen).size() * toDesign;
                if (art.x < kMinArt - 0.5f || art.y < kMinArt - 0.5f) {
                    std::ostringstream s;
                    s << "button " << h.path << " drawn " << std::lround(art.x) << "x" << std::lround(art.y)
                      << " design px, under " << kMinArt << "x" << kMinArt;
                    faults.push_back(s.str());
                }
                // The touch path agrees: a button a finger can reach at its centre is pressed at every
                // corner of its hit area too (nothing drawn over it swallows part of it).
                UIRaycastHit probe;
                if (size.x > 8.0f && size.y > 8.0f && UI::Raycast(hit.center() * toScreen, probe) &&
                    probe.button == h.button) {
                    const Vector2 inset(4.0f);
                    for (Vector2 corner : {hit.min + inset, hit.max - inset,
                                           Vector2(hit.min.x, hit.max.y) + Vector2(inset.x, -inset.y),
                                           Vector2(hit.max.x, hit.min.y) + Vector2(-inset.x, inset.y)})
                        if (!UI::Raycast(corner * toScreen, probe) || probe.button != h.button) {
                            faults.push_back(
                                "button " + h.path + " is not pressed at " + Str({corner, corner}) +
                                (probe.graphic
                                     ? ", " + PathOf(probe.graphic->gameObject()) + " takes the touch"
                                     : ""));
                            break;
                        }
                }
                for (std::size_t j = i + 1; j < w.hits.size(); ++j)
                    if (h.layer == w.hits[j].layer && Clash(hit, w.hits[j].hit.Intersect(onScreen)))
                        faults.push_back("buttons " + h.path + " and " + w.hits[j].path +
                                         " share part of their hit areas");
            }
        }
        for (Label* label : hidden)
            label->SetEnabled(true);
        std::string list;
        for (const std::string& f : faults)
            list += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << state << " at " << screen.x << "x" << screen.y << ":" << list;
        if (const char* dir = std::getenv("BOWKEEP_UI_SHOTS")) {
            render().DrawNow();
            std::string file = state + "_" + std::to_string(static_cast<int>(screen.x));
            std::replace(file.begin(), file.end(), ' ', '_');
            EXPECT_TRUE(render().SaveScreenshot(std::string(dir) + "/layout_" + file + ".png"));
        }
    }

    // The lowest contrast the text's letters make with the frame behind them, sampled over the text
    // block (a stray speck behind one sample in ten is forgiven). A letter's outline counts as the
    // letter's edge when it stands out from the fill: WCAG measures a bordered letter by its border.
    float TextContrast(const TextItem& t, float toScreen, float need) {
        const Label& l = *t.label;
        const float o = l.outlineWidth;
        const Rect inner{t.box.min + Vector2(o), t.box.max - Vector2(o)};
        const bool outlined =
            o * toScreen >= 1.5f && l.outlineColor.a >= 0.8f && Contrast(l.color, l.outlineColor) >= need;
        std::vector<float> samples;
        for (int iy = 0; iy < 3; ++iy)
            for (int ix = 0; ix < 8; ++ix) {
                const Vector2 p(math::Lerp(inner.min.x, inner.max.x, (static_cast<float>(ix) + 0.5f) / 8.0f),
                                math::Lerp(inner.min.y, inner.max.y, (static_cast<float>(iy) + 0.5f) / 3.0f));
                const Color32 px = render().ReadPixel(p * toScreen);
                const Color back(px.r / 255.0f, px.g / 255.0f, px.b / 255.0f, 1.0f);
                float c = Contrast(Over(l.color, t.alpha, back), back);
                if (outlined)
                    c = std::max(c, Contrast(Over(l.outlineColor, t.alpha * l.outlineColor.a, back), back));
                samples.push_back(c);
            }
        std::sort(samples.begin(), samples.end());
        return samples[samples.size() / 10];
    }

    int audited = 0;
};

namespace {
LootBox Box(const std::string& uid, float minutes) {
    LootBox box;
    box.uid = uid;
    box.data.unlockTime = minutes;
    box.data.rewardCoins = 60;
    return box;
}

// A player well into the game: heroes to buy and one out of reach, every kind of shop card, chests in
// each state with one counting down, lives refilling.
void Veteran(User& u, Ticks now) {
    u.wallet = Wallet(123456, 9876);
    u.inventory.heroes = {"ranger", "warden"};
    u.inventory.SetItem(InventoryItemType::WeaponPrimary, 1, 3);
    // The fire bow's second level has the widest stats line of any card ("ReloadTime: 2.19625").
    u.inventory.SetItem(InventoryItemType::WeaponSecondary, 1, 1);
    u.inventory.SetItem(InventoryItemType::Castle, 1, 12);
    u.inventory.SetItem(InventoryItemType::PowerUpDynamite, 12, 2);
    LootBox ready = Box("ready", 5.0f);
    ready.unlocked = true;
    LootBox running = Box("running", 90.0f);
    running.currentTimer.timerStart = now;
    running.currentTimer.timerEnd = now + 83 * ticks::PerMinute + 37 * ticks::PerSecond;
    u.inventory.lootBoxes = {ready, running, Box("waiting", 90.0f), Box("short", 0.5f)};
}
} // namespace

// One walk per screen: the menu with each sub-panel and hero, every popup in each of its states, the
// passing overlays, the battle with its pause screen and hints, and both result panels.
TEST_P(ScreenLayout, EveryPanelAndPopupInEachState) {
    const Ticks now = clock->Now();
    StartAs(9, 3, 2, [now](User& u) { Veteran(u, now); });
    engine.RunSeconds(0.6f);
    Audit("menu hero in use");
    // The free-gems button, as when a rewarded video is ready.
    Menu()->rewardedBtn->SetActive(true);
    engine.RunSeconds(0.4f);
    Audit("menu free gems");
    Menu()->rewardedBtn->SetActive(false);
    auto* hero = Panel<MenuSubPanel_Hero>();
    for (const char* id : {"warden", "merchant", "sharpshooter", "stormcaller", "champion"}) {
        hero->ShowHero(id);
        engine.RunSeconds(0.5f);
        Audit(std::string("menu hero ") + id);
    }
    for (const char* id : {"Goodies", "LootBox", "Settings"}) {
        Menu()->ActivateSubPanel(id);
        engine.RunSeconds(0.6f);
        Audit(std::string("menu ") + id);
    }
    auto* settings = Panel<MenuSubPanel_Settings>();
    settings->OnBtnResetAllData();
    engine.RunFrames(2);
    Audit("menu Settings asking to reset");
    settings->OnBtnCancelReset();

    PopupController* popups = PopupController::Instance();
    for (HeroSkillType skill :
         {HeroSkillType::ExtraHp, HeroSkillType::ExtraCoinBonus, HeroSkillType::CriticalDamageChance,
          HeroSkillType::ExtraDamage, HeroSkillType::TripleArrowChance}) {
        auto* popup = popups->CreateAbilityPopup(skill, "25");
        engine.RunSeconds(0.5f);
        Audit("popup ability " + BackendCore::ToString(skill));
        popup->OnBtnClose();
    }
    for (InventoryItemType item :
         {InventoryItemType::WeaponPrimary, InventoryItemType::WeaponSecondary, InventoryItemType::Castle,
          InventoryItemType::PowerUpDynamite, InventoryItemType::PowerUpFreeze}) {
        auto* popup = popups->CreateNewItemPopup(item);
        engine.RunSeconds(0.5f);
        Audit("popup new item " + BackendCore::ToString(item));
        popup->OnBtnClose();
    }
    struct Reward {
        const char* name;
        int coins, gems;
        const char* hero;
        InventoryItemType item;
        int amount;
    };
    for (const Reward& r : {Reward{"gems", 1250, 35, "", InventoryItemType::None, 0},
                            Reward{"hero", 60, 0, "stormcaller", InventoryItemType::None, 0},
                            Reward{"power-up", 60, 0, "", InventoryItemType::PowerUpFreeze, 12},
                            Reward{"coins", 60, 0, "", InventoryItemType::None, 0}}) {
        LootBoxData data;
        data.rewardCoins = r.coins;
        data.rewardGems = r.gems;
        data.rewardHero = r.hero;
        data.itemType = r.item;
        data.itemAmount = r.amount;
        auto* popup = popups->CreateLootBoxPopup(data);
        engine.RunSeconds(3.3f);
        Audit(std::string("popup chest ") + r.name);
        popup->OnBtnClose();
    }
    for (bool ad : {false, true}) {
        RewardedVideo::isAvailable = [ad] { return ad; };
        RewardedVideo::show = [](std::function<void(bool)> done) { done(false); };
        auto* popup = popups->CreateNoLivesPopup();
        engine.RunSeconds(0.5f);
        Audit(ad ? "popup no lives with video" : "popup no lives");
        popup->OnBtnClose();
    }
    engine.RunFrames(2);

    TooltipController::Instance()->Show("Check your internet connection..");
    engine.RunSeconds(0.5f);
    Audit("tooltip");
    engine.RunSeconds(2.5f);
    WaitingScreen::instance()->Show();
    engine.RunFrames(2);
    Audit("waiting screen");
    WaitingScreen::instance()->Hide();
    ScreenFade::Instance()->FadeIn(nullptr, "SAVING...", false);
    engine.RunSeconds(0.6f);
    Audit("screen fade");
    ScreenFade::Instance()->FadeOut();
    engine.RunSeconds(0.6f);

    // The battle: the HUD, each lesson's hint over it, the pause screen, then a win.
    Menu()->ActivateSubPanel("Hero");
    hero->ShowHero("warden");
    EmptyWaves(6);
    PlayToBattle();
    LevelController* lc = Battle();
    lc->AddSessionCoins(4321);
    lc->AddSessionGems(12);
    engine.RunSeconds(0.5f);
    Audit("battle");
    auto* hud = Panel<PanelInGame>();
    for (const auto& hint : hud->uiTutorial) {
        if (!hint.tutorial) continue;
        hint.tutorial->SetActive(true);
        engine.RunFrames(3);
        Audit("battle hint " + hint.tutorial->name());
        hint.tutorial->SetActive(false);
    }
    ASSERT_TRUE(Tap("PauseButton"));
    Audit("battle paused");
    ASSERT_TRUE(Tap("ResumeButton"));
    ASSERT_TRUE(RunUntil([this] { return Current() == "LevelWin"; }, 12.0f));
    auto* win = Panel<PanelLevelWin>();
    ASSERT_TRUE(RunUntil([win] { return win->btnContinue->activeSelf(); }, 8.0f));
    engine.RunSeconds(0.6f);
    Audit("win");
    ASSERT_TRUE(Tap("ContinueButton"));
    ASSERT_TRUE(RunUntil([this] { return Current() == "Menu"; }, 8.0f));
    engine.RunSeconds(1.2f);

    // A loss.
    seen.clear();
    EmptyWaves(30);
    PlayToBattle();
    lc = Battle();
    lc->AddSessionCoins(987);
    lc->PerformPlayerDamage(1e6f);
    ASSERT_TRUE(RunUntil([this] { return Current() == "LevelFail"; }, 3.0f));
    auto* fail = Panel<PanelLevelFail>();
    ASSERT_TRUE(RunUntil([fail] { return fail->btnContinue->activeSelf(); }, 6.0f));
    engine.RunSeconds(0.6f);
    Audit("fail");
}

// A new player's first screens: the start-up panel, then (after a first win) a menu without lives and
// with the first chests waiting to be unlocked.
TEST_P(ScreenLayout, FirstScreens) {
    User user;
    user.lastUnlockedLevel = 1;
    user.inventory.lootBoxes = {Box("first", 90.0f), Box("quick", 0.5f)};
    SettingsStore::Main().SetString("PLAYER_SAVE", SaveFormat::Write(user));
    content::RegisterContent();
    engine.LoadSceneNow(content::kStartScene);
    engine.RunSeconds(0.5f);
    Audit("start up");
    ASSERT_TRUE(RunUntil([this] { return Current() == "Menu"; }, 6.0f));
    engine.RunSeconds(1.2f);
    Audit("menu first levels");
    Menu()->ActivateSubPanel("LootBox");
    engine.RunSeconds(0.6f);
    Audit("menu chests to unlock");
    GameData::User()->inventory.lootBoxes.clear(); // as after opening the last one
    Menu()->ActivateSubPanel("LootBox");
    engine.RunSeconds(0.6f);
    Audit("menu no chests");
    Menu()->ActivateSubPanel("Goodies");
    engine.RunSeconds(0.6f);
    Audit("menu shop first levels");
}

// The ad screens: their parts apart (SKIP beside the progress, not on it), a house ad that offers
// only heroes the player lacks, and the game's sound stepping back while an ad is up.
TEST_P(ScreenLayout, AdScreensInEachState) {
    const Ticks now = clock->Now();
    StartAs(9, 3, 2, [now](User& u) { Veteran(u, now); });
    struct Shown {
        const char* prefab;
        AdScreen::Kind kind;
        const char* state;
    };
    for (const Shown& ad :
         {Shown{services::OfflineAdNetwork::INTERSTITIAL_SCREEN, AdScreen::Kind::Interstitial,
                "ad house heroes"},
          Shown{services::OfflineAdNetwork::INTERSTITIAL_SCREEN, AdScreen::Kind::Interstitial,
                "ad house chests"},
          Shown{services::OfflineAdNetwork::REWARDED_SCREEN, AdScreen::Kind::Rewarded, "ad rewarded"}}) {
        const Prefab* prefab = Prefabs::Find(ad.prefab);
        ASSERT_NE(prefab, nullptr);
        Ref<GameObject> go = Instantiate(*prefab);
        auto* screen = go->GetComponent<AdScreen>();
        screen->Begin(ad.kind, nullptr);
        engine.RunSeconds(1.0f);
        EXPECT_LT(AudioListener::OutputGain(), 0.2f) << ad.state << ": the game steps back";
        for (Label* label : go->GetComponentsInChildren<Label>())
            EXPECT_NE(label->text, "Warden") << "the player has the Warden";
        Audit(ad.state);
        engine.RunSeconds(AdScreen::REWARDED_SECONDS);
        Audit(std::string(ad.state) + " done");
        screen->OnBtnClose();
        engine.RunFrames(2);
        EXPECT_FALSE(go);
        EXPECT_FLOAT_EQ(AudioListener::OutputGain(), 1.0f) << "and comes back";
    }
}

// The battle's HUD leaves in sight what the player must watch: the wall, the gate, the hero and the
// hit-point bars of the enemies, walking at any height a unit reaches, fighting at the gate, or
// floating in under balloons. Checked in every state of the HUD: with both power-ups, and with each
// lesson's hint and pointer shown.
TEST_P(ScreenLayout, BattleHudLeavesTheFightInSight) {
    StartAs(9, 3, 5, [](User& u) { u.inventory.AddItem(InventoryItemType::PowerUpFreeze, 4, 0); });
    EmptyWaves(30);
    PlayToBattle();
    auto* hud = Panel<PanelInGame>();
    ASSERT_NE(hud, nullptr);
    const Canvas* canvas = hud->GetComponentInParent<Canvas>();
    struct Sight {
        const char* what;
        Rect world;
    };
    const Sight sights[] = {
        {"the wall and the gate", {{-2.0f, 0.0f}, {3.4f, 5.0f}}},
        {"the tower top and its banner", {{-2.2f, 7.0f}, {0.4f, 9.8f}}},
        {"the hero", {{0.5f, 5.0f}, {2.8f, 7.0f}}},
        {"the fight at the gate", {{3.4f, 0.0f}, {6.5f, 4.3f}}},
        {"the walkers' bars", {{3.4f, 0.0f}, {31.0f, 4.3f}}},
        {"the flyers' bars", {{9.5f, 3.0f}, {31.0f, 10.5f}}},
    };
    auto toCanvas = [canvas](const Rect& w) {
        Vector2 a, b;
        UI::WorldToCanvasPoint(canvas, Vector3(w.min, 0.0f), a);
        UI::WorldToCanvasPoint(canvas, Vector3(w.max, 0.0f), b);
        return Rect{glm::min(a, b), glm::max(a, b)};
    };
    auto check = [&](const std::string& state) {
        std::vector<std::string> faults;
        for (Graphic* g : FindObjectsOfType<Graphic>()) {
            if (!g->enabled() || g->color.a < 0.02f) continue;
            bool inHud = false, gesture = false;
            float alpha = g->color.a;
            for (const Transform* t = g->transform(); t; t = t->parent()) {
                if (const auto* group = t->gameObject()->GetComponent<CanvasGroup>();
                    group && group->enabled())
                    alpha *= group->alpha;
                inHud = inHud || t == hud->transform();
                // The lessons' hands show a gesture over the field on purpose.
                gesture = gesture || t->gameObject()->name() == "HandTutorial" ||
                          t->gameObject()->name() == "DragHand";
            }
            auto* rt = g->GetComponent<RectTransform>();
            if (!inHud || gesture || !rt || alpha < 0.02f) continue;
            const Rect drawn = rt->canvasRect();
            for (const Sight& sight : sights)
                if (Clash(drawn, toCanvas(sight.world)))
                    faults.push_back(PathOf(g->gameObject()) + " " + Str(drawn) + " hides " + sight.what);
        }
        std::string list;
        for (const std::string& f : faults)
            list += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << state << " at " << Input::screenSize().x << " px wide:" << list;
    };
    check("battle");
    for (const auto& hint : hud->uiTutorial) {
        if (!hint.tutorial) continue;
        hint.tutorial->SetActive(true);
        engine.RunFrames(3);
        check("hint " + hint.tutorial->name());
        hint.tutorial->SetActive(false);
    }
    ASSERT_TRUE(Tap("WeaponSwitchButton"));
    engine.RunSeconds(0.5f);
    check("fire bow");
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout,
                         ::testing::Values(Vector2(1440, 1080), Vector2(1920, 1080), Vector2(2340, 1080),
                                           Vector2(2520, 1080)),
                         [](const ::testing::TestParamInfo<Vector2>& info) {
                             return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.y));
                         });

} // namespace ui_test

namespace ui_test {

// What the menu names and shows twice must agree: each tab says what the title over its sub-panel says,
// and each hero skill has one icon in the hero panel and in the popup a tap on it opens.
class MenuNames : public UiScenario {};

TEST_F(MenuNames, TabsMatchTheirTitles) {
    StartAs(3, 6);
    auto* menu = Panel<PanelMenu>();
    ASSERT_EQ(menu->subPanels.size(), 4u);
    for (const SubPanelData& entry : menu->subPanels) {
        ASSERT_TRUE(entry.btn) << entry.title;
        Transform* caption = entry.btn->transform()->Find("Caption");
        ASSERT_NE(caption, nullptr) << entry.title;
        EXPECT_EQ(caption->gameObject()->GetComponent<Label>()->text, entry.title);
    }
}

TEST_F(MenuNames, EachSkillHasOneIconInThePanelAndThePopup) {
    StartAs(30, 6, 0, [](User& u) { u.inventory.heroes = {"ranger", "warden", "stormcaller"}; });
    auto* hero = Panel<MenuSubPanel_Hero>();
    std::set<HeroSkillType> seenSkills;
    for (const char* id : {"ranger", "warden", "stormcaller"}) {
        hero->ShowHero(id);
        engine.RunFrames(3);
        for (const auto& skill : hero->currentSkills) {
            ASSERT_TRUE(skill);
            seenSkills.insert(skill->type);
            const Image* tile =
                skill->transform()->Find("SkillIconButton/Icon")->gameObject()->GetComponent<Image>();
            skill->OnClick();
            auto* popup = FindObjectOfType<Popup_Ability>();
            ASSERT_NE(popup, nullptr);
            const Image* shown = nullptr;
            for (const Popup_AbilityData& d : popup->data)
                if (d.icon && d.icon->activeSelf())
                    shown = d.icon->transform()->Find("Icon")->gameObject()->GetComponent<Image>();
            ASSERT_NE(shown, nullptr) << BackendCore::ToString(skill->type);
            const auto& a = tile->mesh.vertices();
            const auto& b = shown->mesh.vertices();
            ASSERT_EQ(a.size(), b.size()) << BackendCore::ToString(skill->type);
            for (std::size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i].position, b[i].position) << BackendCore::ToString(skill->type);
                EXPECT_EQ(Color32::From(a[i].color).r, Color32::From(b[i].color).r);
            }
            popup->OnBtnClose();
            engine.RunFrames(2);
        }
    }
    EXPECT_EQ(seenSkills.size(), 5u) << "every skill type was compared";
}

} // namespace ui_test
