/*
 * Collects pointer, finger, key and text events in queues and turns them once per frame into the
 * state that game code reads. InputSystem::BeginFrame polls SDL, feeds the queues and then calls
 * Input::BeginFrame, which clears the last frame's edges and applies what is queued. The Feed
 * calls and ScriptedPointer use the same queues, so scripted input takes the same path as real
 * input and shows only after the next BeginFrame. Screen fits the game's picture to the display
 * and converts between the two. Positions are in screen pixels with the origin at the bottom left.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

namespace {
// A Move concerns no particular button; its button field is fed as 0 and not used.
struct PointerEvent {
    enum Kind { Down, Move, Up } kind;
    int button;
    Vector2 position;
};

// Covers fingers with an id above 0. Finger 0 is the primary pointer and travels as a
// PointerEvent.
struct ExtraTouchEvent {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
};

// The queued fields and pendingReleases gather input between frames. The rest is what the getters
// report, and apart from the screen size and the textInput flag it changes only in BeginFrame or
// Reset.
struct InputState {
    std::vector<PointerEvent> queued;
    std::vector<ExtraTouchEvent> queuedExtra;
    std::vector<std::pair<KeyCode, bool>> queuedKeys;
    // A release scheduled some frames ahead (ScriptedPointer::Tap).
    struct Pending {
        int framesLeft;
        Vector2 position;
    };
    std::vector<Pending> pendingReleases;

    bool held[2] = {false, false};
    // Edges: down and up are true just for the frame in which the button changed, while held lasts
    // from press to release.
    bool down[2] = {false, false};
    bool up[2] = {false, false};
    Vector2 mouse{0.0f};
    Vector2 lastTouchPos{0.0f};
    std::vector<Touch> touches;
    // True from the press of button 0 to its release. In the release frame it is already false
    // while the ended touch is still listed.
    bool touchActive = false;
    std::set<KeyCode> keysHeld, keysDown, keysUp;
    std::string queuedText, text;
    std::string queuedComposition, composition;
    // Tells "the composition was fed as empty" apart from "nothing was fed", in which case the
    // shown composition stays.
    bool compositionFed = false;
    bool textInput = false;
    Vector2 screen{1920.0f, 1080.0f};
};

struct ScreenState {
    Vector2 display{1920.0f, 1080.0f};
    ScreenInsets insets; // fractions of the display
};

ScreenState& ScreenS() {
    static ScreenState s;
    return s;
}

InputState& S() {
    static InputState s;
    return s;
}

// Guards the two-element button arrays; other button numbers read as not pressed.
bool ValidButton(int b) { return b == 0 || b == 1; }

// Window pixels (top-left origin) to screen pixels (bottom-left origin). A renderer with a logical size
// (the letterboxed game screen) has already mapped mouse events into that size, bars included.
Vector2 WindowToScreen(Uint32 windowID, int x, int y) {
    int w = 0, h = 0;
    SDL_Window* win = SDL_GetWindowFromID(windowID);
    if (win) {
        SDL_Renderer* renderer = SDL_GetRenderer(win);
        if (renderer) SDL_RenderGetLogicalSize(renderer, &w, &h);
        // A renderer without a logical size reports 0 by 0, so the window's own size is used.
        if (w <= 0 || h <= 0) SDL_GetWindowSize(win, &w, &h);
    }
    const Vector2 size = Input::screenSize();
    const float sx = w > 0 ? size.x / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? size.y / static_cast<float>(h) : 1.0f;
    // Scales first and then flips y. With a 960x540 source and a 1920x1080 screen, the point (480,
    // 135) is scaled by 2 to (960, 270) and becomes (960, 810).
    return Vector2(static_cast<float>(x) * sx, size.y - static_cast<float>(y) * sy);
}
} // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    // An index out of range gives a default Touch, so callers may ask without checking the count.
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<std::size_t>(index)] : Touch{};
}
const std::vector<Touch>& Input::touches() { return S().touches; }

bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().down[b]; }
bool Input::GetMouseButton(int b) { return ValidButton(b) && S().held[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().up[b]; }
Vector2 Input::mousePosition() { return S().mouse; }

bool Input::GetKeyDown(KeyCode k) { return S().keysDown.count(k) > 0; }
bool Input::GetKey(KeyCode k) { return S().keysHeld.count(k) > 0; }
bool Input::GetKeyUp(KeyCode k) { return S().keysUp.count(k) > 0; }

Vector2 Input::screenSize() { return S().screen; }
void Input::SetScreenSize(Vector2 size) {
    // Other code divides by this size, so a zero, negative or NaN size is ignored and the old one
    // stays.
    if (size.x > 0 && size.y > 0) S().screen = size;
}

void Input::FeedPointerDown(int button, Vector2 p) { S().queued.push_back({PointerEvent::Down, button, p}); }
void Input::FeedPointerMove(Vector2 p) { S().queued.push_back({PointerEvent::Move, 0, p}); }
void Input::FeedPointerUp(int button, Vector2 p) { S().queued.push_back({PointerEvent::Up, button, p}); }
void Input::FeedKey(KeyCode key, bool down) { S().queuedKeys.emplace_back(key, down); }
void Input::FeedExtraTouch(int fingerId, TouchPhase phase, Vector2 p) {
    // Id 0 is dropped here because touch 0 is driven by the pointer queue alone.
    if (fingerId > 0) S().queuedExtra.push_back({fingerId, phase, p});
}

void Input::FeedText(const std::string& utf8) {
    // A paste of a novel is not a transfer code: what one frame takes is bounded.
    InputState& s = S();
    // The limit is in bytes and covers all text fed since the last frame: with 4000 bytes queued,
    // only 96 more are taken.
    if (s.queuedText.size() < 4096) s.queuedText += utf8.substr(0, 4096 - s.queuedText.size());
    // Committed text replaces the composition, so an empty one is queued and flagged for the next
    // frame to publish.
    s.queuedComposition.clear();
    s.compositionFed = true;
}
void Input::FeedComposition(const std::string& utf8) {
    S().queuedComposition = utf8.substr(0, 256);
    S().compositionFed = true;
}
const std::string& Input::inputString() { return S().text; }
const std::string& Input::compositionString() { return S().composition; }
bool Input::textInputActive() { return S().textInput; }

void Input::StartTextInput(const Rect& field) {
    // Set before the SDL check, so text input counts as active even when no video system is
    // running.
    S().textInput = true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // The platform keeps its keyboard and candidate window clear of the field.
    const Rect f = Screen::ToDisplayFractions(field);
    // Without a focused window both stay 0, and the rectangle passed on is empty.
    int w = 0, h = 0;
    if (SDL_Window* win = SDL_GetKeyboardFocus()) SDL_GetWindowSize(win, &w, &h);
    SDL_Rect r{static_cast<int>(f.min.x * static_cast<float>(w)), static_cast<int>(f.min.y * static_cast<float>(h)),
               static_cast<int>(f.width() * static_cast<float>(w)), static_cast<int>(f.height() * static_cast<float>(h))};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void Input::StopTextInput() {
    S().textInput = false;
    S().queuedComposition.clear();
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

std::string Input::ClipboardText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // SDL hands over a buffer the caller must release with SDL_free, so the text is copied out
    // first.
    SDL_free(text);
    return out;
}

void Input::Reset() {
    // The screen size describes the display rather than input, so it outlives the reset. Queues,
    // held buttons, touches and scheduled releases are all dropped.
    const Vector2 screen = S().screen;
    S() = InputState{};
    S().screen = screen;
}

// The order matters: due releases join the queue, last frame's edges and ended touches are
// cleared, and only then are pointer, extra finger and key events applied. Clearing later would
// wipe out the new edges.
void Input::BeginFrame() {
    InputState& s = S();
    // Scheduled releases of earlier taps.
    for (auto& p : s.pendingReleases)
        if (--p.framesLeft <= 0) s.queued.push_back({PointerEvent::Up, 0, p.position});
    // The same test as above, so a release that was queued is removed and cannot fire twice.
    std::erase_if(s.pendingReleases, [](const auto& p) { return p.framesLeft <= 0; });

    for (int b = 0; b < 2; ++b) s.down[b] = s.up[b] = false;
    s.keysDown.clear();
    s.keysUp.clear();
    // Text lasts one frame: the queued text becomes the current text, and the old text, now in the
    // queue, is cleared.
    s.text.swap(s.queuedText);
    s.queuedText.clear();
    if (s.compositionFed) s.composition = s.queuedComposition;
    s.compositionFed = false;
    // Ended touches disappear the frame after they ended.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // Surviving touches start the frame at rest; the moves below add to the delta and raise the
    // phase to Moved.
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
    }

    // One press or release per button per frame: later ones wait for the next frame, so a
    // tap fed in one go still shows a down frame and then an up frame.
    std::vector<PointerEvent> later;
    bool changed[2] = {false, false};
    for (const PointerEvent& e : s.queued) {
        // Once one event is put off, everything behind it waits too, moves included, so the order
        // is kept. Down, Move, Up fed together gives Down and Move in this frame and Up in the
        // next. Presses of different buttons can share a frame.
        if (!later.empty() || (e.kind != PointerEvent::Move && ValidButton(e.button) && changed[e.button])) {
            later.push_back(e);
            continue;
        }
        s.mouse = e.position;
        if (e.kind == PointerEvent::Move) {
            if (s.touchActive && !s.touches.empty()) {
                Touch& t = s.touches.front();
                // Added up, so several moves in one frame give the whole distance travelled.
                t.deltaPosition += e.position - t.position;
                t.position = e.position;
                // A touch that began in this frame keeps Began even if it also moved.
                if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
            }
            continue;
        }
        // A press of an unknown button has still moved the mouse position above, but changes
        // nothing else.
        if (!ValidButton(e.button)) continue;
        changed[e.button] = true;
        if (e.kind == PointerEvent::Down) {
            // A second press while the button is held gives no new down edge.
            if (!s.held[e.button]) s.down[e.button] = true;
            s.held[e.button] = true;
            if (e.button == 0 && !s.touchActive) {
                s.touchActive = true;
                // Inserted at the front, while extra fingers are appended, so front() is the
                // primary touch whenever touchActive is set. The left mouse button creates this
                // touch as well.
                s.touches.insert(s.touches.begin(), Touch{0, e.position, Vector2(0.0f), TouchPhase::Began});
            }
        } else {
            // A release without a press before it gives no up edge.
            if (s.held[e.button]) s.up[e.button] = true;
            s.held[e.button] = false;
            if (e.button == 0 && s.touchActive && !s.touches.empty()) {
                Touch& t = s.touches.front();
                t.deltaPosition += e.position - t.position;
                t.position = e.position;
                // The touch stays listed as Ended for this frame so readers can see it; the next
                // BeginFrame removes it.
                t.phase = TouchPhase::Ended;
                s.touchActive = false;
            }
        }
    }
    // The events put off become the start of the next frame's queue, ahead of anything fed later.
    s.queued.swap(later);

    // Further fingers: one change per finger per frame, like the primary pointer.
    std::vector<ExtraTouchEvent> laterExtra;
    std::set<int> changedFingers;
    for (const ExtraTouchEvent& e : s.queuedExtra) {
        auto it = std::find_if(s.touches.begin(), s.touches.end(),
                               [&](const Touch& t) { return t.fingerId == e.fingerId; });
        // A touch that ended in this frame is still listed but takes no further moves.
        const bool live = it != s.touches.end() && it->phase != TouchPhase::Ended;
        // Only a begin or an end can be put off. Began and Ended fed together show as Began now
        // and Ended in the next frame, while moves are applied at once.
        if (e.phase != TouchPhase::Moved && changedFingers.count(e.fingerId)) {
            laterExtra.push_back(e);
            continue;
        }
        if (e.phase == TouchPhase::Began) {
            // A second begin for a finger that is already down is ignored.
            if (live) continue;
            if (it != s.touches.end()) {
                laterExtra.push_back(e); // the same id ended this frame: begin again on the next
                continue;
            }
            changedFingers.insert(e.fingerId);
            s.touches.push_back(Touch{e.fingerId, e.position, Vector2(0.0f), TouchPhase::Began});
        } else if (live) {
            // The final position of an Ended event counts as movement too, as it does for the
            // primary touch.
            it->deltaPosition += e.position - it->position;
            it->position = e.position;
            if (e.phase == TouchPhase::Ended) {
                changedFingers.insert(e.fingerId);
                it->phase = TouchPhase::Ended;
            } else if (it->phase == TouchPhase::Stationary) {
                it->phase = TouchPhase::Moved;
            }
        }
    }
    s.queuedExtra.swap(laterExtra);

    // Keys are not spread over frames as buttons are. A press and release fed together set both
    // edges in this frame, and the key is no longer held afterwards.
    for (const auto& [key, isDown] : s.queuedKeys) {
        if (isDown) {
            // Only a key that was not held gives a down edge, so repeated down events are harmless
            // to it.
            if (!s.keysHeld.count(key)) s.keysDown.insert(key);
            s.keysHeld.insert(key);
        } else {
            if (s.keysHeld.erase(key)) s.keysUp.insert(key);
        }
    }
    s.queuedKeys.clear();
}

// SDL is drained before Input::BeginFrame runs, so events polled here already count in this frame.
// With pumping off or video not started, only input fed by other callers is applied.
void InputSystem::BeginFrame() {
    if (_pumpSdl && SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
            case SDL_QUIT: Engine::Current().Quit(); break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) Engine::Current().Quit();
                // Minimised, or hidden (a browser's tab or app switched away, the screen off).
                if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED || ev.window.event == SDL_WINDOWEVENT_HIDDEN)
                    Engine::Current().SetInBackground(true);
                if (ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SHOWN)
                    Engine::Current().SetInBackground(false);
                break;
            case SDL_APP_DIDENTERBACKGROUND: Engine::Current().SetInBackground(true); break;
            case SDL_APP_DIDENTERFOREGROUND: Engine::Current().SetInBackground(false); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Coordinates are 0..1 over the game screen (the renderer maps them past the bars).
                const Vector2 size = Input::screenSize();
                // SDL's y grows downwards, so it is flipped: 0.25 on a screen 1080 high becomes
                // 810.
                const Vector2 p(ev.tfinger.x * size.x, (1.0f - ev.tfinger.y) * size.y);
                OnFinger(ev.type, static_cast<long long>(ev.tfinger.fingerId), p);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.which == SDL_TOUCH_MOUSEID) break; // already seen as a finger
                // Left is 0 and right is 1; other buttons map to -1 and are dropped.
                const int button = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
                if (button < 0) break;
                const Vector2 p = WindowToScreen(ev.button.windowID, ev.button.x, ev.button.y);
                if (ev.type == SDL_MOUSEBUTTONDOWN)
                    Input::FeedPointerDown(button, p);
                else
                    Input::FeedPointerUp(button, p);
                break;
            }
            case SDL_MOUSEMOTION: {
                // Skipped for the same reason as touch presses: the finger's own motion event
                // already moves the pointer.
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::FeedPointerMove(WindowToScreen(ev.motion.windowID, ev.motion.x, ev.motion.y));
                break;
            }
            case SDL_KEYDOWN:
                if (!ev.key.repeat) {
                    Input::FeedKey(ev.key.keysym.sym, true);
                } else if (Input::textInputActive() && ev.key.keysym.sym == SDLK_BACKSPACE) {
                    // A held backspace goes on deleting, as in every text field.
                    Input::FeedKey(ev.key.keysym.sym, false);
                    Input::FeedKey(ev.key.keysym.sym, true);
                }
                break;
            case SDL_KEYUP: Input::FeedKey(ev.key.keysym.sym, false); break;
            case SDL_TEXTINPUT: Input::FeedText(ev.text.text); break;
            case SDL_TEXTEDITING: Input::FeedComposition(ev.edit.text); break;
            default: break;
            }
        }
    }
    Input::BeginFrame();
}

// Gives each SDL finger a small id for as long as it is down and routes id 0 to the pointer queue
// and the others to the extra touches. If fingers A and B hold 0 and 1 and A lifts, the next new
// finger takes 0 and becomes the primary pointer, while B keeps 1.
void InputSystem::OnFinger(unsigned type, long long sdlFinger, Vector2 p) {
    auto it =
        std::find_if(_fingers.begin(), _fingers.end(), [&](const auto& f) { return f.first == sdlFinger; });
    if (type == SDL_FINGERDOWN) {
        // A finger already down keeps its id; a repeated down event would otherwise take a second
        // one.
        if (it != _fingers.end()) return;
        // The lowest free id: the first finger down is the primary pointer.
        int id = 0;
        while (std::any_of(_fingers.begin(), _fingers.end(), [&](const auto& f) { return f.second == id; }))
            ++id;
        _fingers.emplace_back(sdlFinger, id);
        if (id == 0)
            Input::FeedPointerDown(0, p);
        else
            Input::FeedExtraTouch(id, TouchPhase::Began, p);
        return;
    }
    // Motion or release of a finger whose press was not recorded has no id to report and is
    // ignored.
    if (it == _fingers.end()) return;
    const int id = it->second;
    if (type == SDL_FINGERMOTION) {
        if (id == 0)
            Input::FeedPointerMove(p);
        else
            Input::FeedExtraTouch(id, TouchPhase::Moved, p);
        return;
    }
    // The id was copied above because erasing invalidates the iterator. From here on the id is
    // free for another finger.
    _fingers.erase(it);
    if (id == 0)
        Input::FeedPointerUp(0, p);
    else
        Input::FeedExtraTouch(id, TouchPhase::Ended, p);
}

Vector2 Screen::SizeFor(float w, float h) {
    // Written as a negated test so that NaN is caught along with zero and negative sizes.
    if (!(w > 0.0f) || !(h > 0.0f)) return {1920.0f, kRows};
    // The height is fixed at kRows and only the width follows the display. Beyond the aspect
    // limits the picture stops following, and bars fill the rest.
    const float aspect = std::clamp(w / h, kMinAspect, kMaxAspect);
    // Whole pixels: a fraction of a column would blur the picture's right edge.
    return {std::round(kRows * aspect), kRows};
}

void Screen::FitDisplay(float w, float h) {
    // A display without a usable size leaves the earlier fit in place.
    if (!(w > 0.0f) || !(h > 0.0f)) return;
    ScreenS().display = Vector2(w, h);
    Input::SetScreenSize(SizeFor(w, h));
}

void Screen::SetSafeAreaInsets(ScreenInsets f) {
    // The cap of 0.4 leaves at least a fifth of the display between two opposite insets. A value
    // that is not finite counts as no inset.
    auto clampInset = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 0.4f) : 0.0f; };
    ScreenS().insets = {clampInset(f.left), clampInset(f.right), clampInset(f.top), clampInset(f.bottom)};
}

ScreenInsets Screen::safeAreaInsets() {
    const ScreenState& st = ScreenS();
    const Vector2 screen = Input::screenSize();
    const Vector2 display = st.display;
    // The game's picture is scaled to fit the display and centred between bars.
    const float scale = std::min(display.x / screen.x, display.y / screen.y);
    const Vector2 bar = (display - screen * scale) * 0.5f;
    auto inScreen = [scale](float unsafeDisplayPx, float barPx) {
        // Only what reaches past the bar cuts into the picture. With a bar of 240, a left inset of
        // 0.05 on a display 2400 wide is 120 pixels and gives 0, while 0.15 is 360 and gives 120.
        return std::max(0.0f, unsafeDisplayPx - barPx) / scale;
    };
    return {inScreen(st.insets.left * display.x, bar.x), inScreen(st.insets.right * display.x, bar.x),
            inScreen(st.insets.top * display.y, bar.y), inScreen(st.insets.bottom * display.y, bar.y)};
}

Rect Screen::ToDisplayFractions(const Rect& r) {
    const Vector2 screen = Input::screenSize();
    const Vector2 display = ScreenS().display;
    const float scale = std::min(display.x / screen.x, display.y / screen.y);
    const Vector2 bar = (display - screen * scale) * 0.5f;
    auto fx = [&](float x) { return (bar.x + x * scale) / display.x; };
    // Fractions count from the top of the display, so y is flipped before the bar is added.
    auto fy = [&](float y) { return (bar.y + (screen.y - y) * scale) / display.y; };
    // The flip swaps the edges: the rectangle's upper edge, max.y, becomes the smaller y of the
    // result.
    return Rect{Vector2(fx(r.min.x), fy(r.max.y)), Vector2(fx(r.max.x), fy(r.min.y))};
}

// Restores the display size, the insets and the screen size together; Input::Reset leaves all
// three alone.
void Screen::Reset() {
    ScreenS() = ScreenState{};
    Input::SetScreenSize({1920.0f, kRows});
}

// Queues the press now and schedules the release. With holdFrames 1 the counter starts at 2: the
// next BeginFrame lowers it to 1 and applies the press, and the one after reaches 0 and applies
// the release. Values below 1 count as 1.
void ScriptedPointer::Tap(Vector2 p, int holdFrames) {
    Input::FeedPointerDown(0, p);
    // Counted down from the frame that applies the press.
    S().pendingReleases.push_back({std::max(1, holdFrames) + 1, p});
}
void ScriptedPointer::Press(Vector2 p) { Input::FeedPointerDown(0, p); }
void ScriptedPointer::Move(Vector2 p) { Input::FeedPointerMove(p); }
void ScriptedPointer::Release(Vector2 p) { Input::FeedPointerUp(0, p); }

} // namespace engine

// Key events pass SDL's key codes on unconverted, so these constants must equal SDL's. A mismatch
// stops the build instead of leaving a key that never matches.
static_assert(engine::keys::Backspace == SDLK_BACKSPACE && engine::keys::Return == SDLK_RETURN &&
              engine::keys::V == SDLK_v && engine::keys::KeypadEnter == SDLK_KP_ENTER &&
              engine::keys::Insert == SDLK_INSERT && engine::keys::LeftCtrl == SDLK_LCTRL &&
              engine::keys::LeftShift == SDLK_LSHIFT && engine::keys::LeftGui == SDLK_LGUI &&
              engine::keys::RightCtrl == SDLK_RCTRL && engine::keys::RightShift == SDLK_RSHIFT &&
              engine::keys::RightGui == SDLK_RGUI);
