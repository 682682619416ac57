// Building blocks of the game's interface layouts: the palette, panels, labels, buttons, icons and the
// small look components that animate them.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/backend/GameDataScriptable.h"
#include "game/fx/SfxType.h"

#include <functional>
#include <string>

namespace content::ui {

namespace palette {
inline const engine::Color Panel = engine::Color::RGB8(0x1B, 0x22, 0x38, 0.92f);
// For cards that must hide the battle behind them completely (result cards).
inline const engine::Color PanelSolid = engine::Color::RGB8(0x1B, 0x22, 0x38);
inline const engine::Color PanelLight = engine::Color::RGB8(0x2A, 0x34, 0x55, 0.95f);
inline const engine::Color Track = engine::Color::RGB8(0x0C, 0x10, 0x1E, 0.85f);
inline const engine::Color Coins = engine::Color::RGB8(0xF2, 0xC2, 0x30);
inline const engine::Color Gems = engine::Color::RGB8(0x3D, 0xD6, 0xF5);
inline const engine::Color CastleHp = engine::Color::RGB8(0xE0, 0x43, 0x3A);
inline const engine::Color Primary = engine::Color::RGB8(0x43, 0xB6, 0x49);
// Dark enough for white captions; DangerText is the red that reads on the dark panels.
inline const engine::Color Danger = engine::Color::RGB8(0xB0, 0x2E, 0x28);
inline const engine::Color DangerText = engine::Color::RGB8(0xFF, 0x8A, 0x80);
// Text outlines: opaque, so a letter's edge keeps its contrast on light and coloured faces.
inline const engine::Color Outline = engine::Color(0.04f, 0.05f, 0.09f, 1.0f);
inline const engine::Color Wave = engine::Color::RGB8(0xF0, 0x8A, 0x2B);
inline const engine::Color Shadow = engine::Color(0.0f, 0.0f, 0.0f, 0.35f);
inline const engine::Color Dim = engine::Color::RGB8(0x05, 0x07, 0x0D, 0.72f);
inline const engine::Color Muted = engine::Color::RGB8(0xA9, 0xB3, 0xCF);
} // namespace palette

// A screen canvas of the interface. It scales with the screen's height: every layout keeps the 1080-px
// design's height and a wider phone only gains room at the sides (a screen narrower than 16:9 keeps
// the 1920-px width and gains height instead).
engine::Canvas* AddScreenCanvas(engine::GameObject* go, int sortingOrder);

// An interface object placed at an anchor of its parent.
engine::RectTransform* Node(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                            engine::Vector2 pos, engine::Vector2 size);
engine::RectTransform* Fill(const std::string& name, engine::Transform* parent);

// A rounded panel with a soft drop shadow behind it (the shadow is a sibling drawn first).
engine::Image* AddPanel(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                        engine::Vector2 pos, engine::Vector2 size, engine::Color color = palette::Panel,
                        float radius = 24.0f, bool blocksTouches = true);
engine::Image* AddImage(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                        engine::Vector2 pos, engine::Vector2 size, engine::Color color,
                        engine::ImageShape shape = engine::ImageShape::Rect, bool blocksTouches = false);
engine::Label* AddText(engine::Transform* parent, const std::string& name, const std::string& text,
                       engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size, float fontSize,
                       engine::Color color = engine::Color::White(),
                       engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter);
// An icon by name (see RegisterIcons) in a square.
engine::Image* AddIcon(engine::Transform* parent, const std::string& name, const std::string& icon,
                       engine::Vector2 anchor, engine::Vector2 pos, float size);
// The smallest touch target the phone platforms ask for, 44 points, on the 1080-px-high design of a
// phone about 390 points tall held sideways.
constexpr float kMinTouchTarget = 122.0f;
// The smallest text of the interface (em size): 12 CSS px on a phone 412 CSS px tall held sideways.
constexpr float kBodyText = 32.0f;

// A rounded button with a caption; its hit area is at least kMinTouchTarget each way (larger than the
// art when the art is small); the object is named `name` (the autoplay player finds buttons by name).
// A rounded button with a caption; the object is named `name` (the autoplay player finds buttons by name).
// It sounds like every button of the game: a soft press and a click on release (its BtnSfx).
engine::Button* AddButton(engine::Transform* parent, const std::string& name, const std::string& caption,
                          engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size,
                          engine::Color color, float fontSize, std::function<void()> onClick);
// Grows a button's hit area to kMinTouchTarget each way around art of this size, without growing the art.
void EnsureHitArea(engine::Button* button, engine::Vector2 artSize);

// The one icon each hero skill has, wherever it is shown (hero panel, ability popup).
inline constexpr BackendCore::HeroSkillType kSkillTypes[] = {
    BackendCore::HeroSkillType::ExtraHp, BackendCore::HeroSkillType::ExtraCoinBonus,
    BackendCore::HeroSkillType::CriticalDamageChance, BackendCore::HeroSkillType::ExtraDamage,
    BackendCore::HeroSkillType::TripleArrowChance};
const char* SkillIcon(BackendCore::HeroSkillType type);

// Cues on an animator's state, fired as its playback passes `at` (0 = the start, 1 = the end)
// through the animation-event receivers on the animator's object (added on first use).
// A sound effect (SfxEvent).
void AddSoundCue(engine::Animator* animator, const std::string& state, float at, SfxType sound);
// A vibration pulse (AnimatorHapticEvents): Selection, Light, Medium or Heavy.
enum class HapticCue { Selection, Light, Medium, Heavy };
void AddHapticCue(engine::Animator* animator, const std::string& state, float at, HapticCue pulse);
// Confetti with its sound and a heavy pulse (FxAnimarorEvents).
void AddConfettiCue(engine::Animator* animator, const std::string& state, float at);

// Registers the vector icons the configuration names ("icon_bow", "icon_dynamite", ...) and the
// interface's own ("coin", "gem", "heart", "skull", "chest", "pause", "star_empty", "gear" and the skill
// icons "skill_crit" and "skill_triple").
void RegisterIcons();

// Plays an animator state from its start whenever the object is shown (titles, hints).
class PlayOnEnable : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;
    std::string state;
    void OnEnable() override;
};

// Scales the object in with an overshoot when it is shown (stars, rows, buttons).
class PopIn : public engine::Component {
  public:
    float duration = 0.32f;
    float overshoot = 1.25f;
    void OnEnable() override;
    void Update() override;

  private:
    float _elapsed = 1e9f;
};

// A gentle heartbeat for the buttons that matter.
class Pulse : public engine::Component {
  public:
    float amount = 0.05f;
    float speed = 3.2f;
    void Update() override;
};

// Bobs the object back and forth along a direction (tutorial pointers).
class Bob : public engine::Component {
  public:
    engine::Vector2 direction{0.0f, 1.0f};
    float distance = 18.0f;
    float speed = 4.0f;
    void Update() override;
};

// Drives scale and alpha from an animator's state: each named state maps its phase to a look.
class AnimatorLook : public engine::Component {
  public:
    struct Look {
        float scale = 1.0f;
        float alpha = 1.0f;
        engine::Vector2 offset{0.0f};
    };
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::CanvasGroup> group;
    std::function<Look(std::string_view state, float phase)> look;
    void LateUpdate() override;
};

} // namespace content::ui
