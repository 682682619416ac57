// Touches, pointer buttons and keys for the current frame, fed by SDL events or by a script
// (tests and the autoplay player use the same path as a person).
#pragma once

#include "engine/core/Engine.h"
#include "engine/render/Geometry.h"
#include "engine/util/Math.h"

#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};      // screen pixels, origin at the bottom-left like the game's screen space
    Vector2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// Key codes are SDL keycodes (SDLK_*), so the game never sees an SDL type.
using KeyCode = int;
// The few keys the engine itself reads (their SDL values).
namespace keys {
constexpr KeyCode Backspace = 8, Return = 13, V = 'v';
constexpr KeyCode KeypadEnter = (1 << 30) | 88, Insert = (1 << 30) | 73;
constexpr KeyCode LeftCtrl = (1 << 30) | 224, LeftShift = (1 << 30) | 225, LeftGui = (1 << 30) | 227;
constexpr KeyCode RightCtrl = (1 << 30) | 228, RightShift = (1 << 30) | 229, RightGui = (1 << 30) | 231;
} // namespace keys

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Button 0 is the primary pointer (touch 0 or the left button), 1 the secondary (right button).
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Text typed this frame (UTF-8): what the keyboard, an input method or a paste delivered. Keys
    // that edit rather than type (backspace, return) come as keys.
    static const std::string& inputString();
    // Text an input method is still composing (not typed yet); empty when none.
    static const std::string& compositionString();
    // Asks the platform for its text keyboard (a phone's on-screen one) and where the field is on
    // the screen (screen pixels), or puts it away again.
    static void StartTextInput(const Rect& field);
    static void StopTextInput();
    static bool textInputActive();
    // What the system's clipboard holds as text (empty when nothing or no clipboard).
    static std::string ClipboardText();

    // Screen size in pixels that positions refer to.
    static Vector2 screenSize();
    static void SetScreenSize(Vector2 size);

    // --- feeding (the SDL pump and scripted sources) ---
    // Pointer events in screen pixels (origin bottom-left). Touch 0 follows the primary pointer.
    static void FeedPointerDown(int button, Vector2 position);
    static void FeedPointerMove(Vector2 position);
    static void FeedPointerUp(int button, Vector2 position);
    static void FeedKey(KeyCode key, bool down);
    // Typed text and an input method's composition (SDL_TEXTINPUT, SDL_TEXTEDITING, or a script).
    static void FeedText(const std::string& utf8);
    static void FeedComposition(const std::string& utf8);
    // A finger beside the primary one (multi-touch): its touch has `fingerId` (1 and up) and moves on
    // its own; it never drives the primary pointer. Phase Began, Moved or Ended.
    static void FeedExtraTouch(int fingerId, TouchPhase phase, Vector2 position);
    // Drops all state (between tests).
    static void Reset();
    // Applies what was fed since the last frame; called at the start of each frame.
    static void BeginFrame();
};

// Engine system that pumps SDL events into Input at the start of each frame when SDL video is
// running (and asks the engine to quit on a window close); otherwise it only advances the frame.
class InputSystem : public EngineSystem {
public:
    explicit InputSystem(bool pumpSdl) : _pumpSdl(pumpSdl) {}
    void BeginFrame() override;

private:
    bool _pumpSdl;
    // SDL finger ids of the fingers down, by the touch's fingerId; the first finger down is the
    // primary pointer (fingerId 0).
    std::vector<std::pair<long long, int>> _fingers;
    void OnFinger(unsigned type, long long sdlFinger, Vector2 position);
};

// The game's screen: always 1080 rows high and as wide as the display's shape, from 4:3 to 21:9, so
// the picture fills a phone edge to edge and is never stretched (a display outside that range keeps
// the nearest shape between bars). The safe area is what no cut-out or rounded corner hides; the
// platform layer reports it, the interface keeps its controls inside it.
struct ScreenInsets {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

class Screen {
  public:
    static constexpr float kRows = 1080.0f;
    static constexpr float kMinAspect = 4.0f / 3.0f;
    static constexpr float kMaxAspect = 21.0f / 9.0f;

    // The game's screen size for a display of that many pixels (any unit: only the shape counts).
    static Vector2 SizeFor(float displayWidth, float displayHeight);
    // Follows the display: sets Input's screen size and remembers the display for the safe area.
    static void FitDisplay(float displayWidth, float displayHeight);
    // The display's unsafe borders, each as a fraction of the display's width (left, right) or height
    // (top, bottom), 0 to 0.4. A browser reports env(safe-area-inset-*) divided by the viewport's
    // size; a phone's platform layer its own cut-out insets the same way.
    static void SetSafeAreaInsets(ScreenInsets fractionsOfDisplay);
    // The unsafe borders in game screen pixels (bars outside the game's picture already count as safe).
    static ScreenInsets safeAreaInsets();
    // A rect of the game's screen (screen pixels, bottom-left origin) as fractions of the display,
    // top-left origin, bars included: where a platform control goes over that part of the picture.
    static Rect ToDisplayFractions(const Rect& screenRect);
    static void Reset();
};

// A queue of scripted pointer actions, applied one frame at a time (tests, autoplay).
class ScriptedPointer {
public:
    // Press at a point this frame, release after `holdFrames` frames.
    static void Tap(Vector2 screenPoint, int holdFrames = 1);
    static void Press(Vector2 screenPoint);
    static void Move(Vector2 screenPoint);
    static void Release(Vector2 screenPoint);
};

} // namespace engine
