// Typing into a field: the platform's keyboard, paste, backspace and return, and the page's input
// over the field in the browser.
#include "engine/ui/TextField.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Browser.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

namespace engine {

namespace {
Rect ScreenRectOf(const Component* c) {
    const RectTransform* rt = c->GetComponent<RectTransform>();
    return rt ? rt->screenRect() : Rect{};
}
bool Held(KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); }
} // namespace

void TextField::SetText(const std::string& text) { Edited(text); }

void TextField::Edited(std::string raw) {
    // A huge paste is cut before it is read (a character cut there is dropped below).
    if (raw.size() > maxBytes * 4 + 64) raw.resize(maxBytes * 4 + 64);
    std::string kept = normalize ? normalize(raw) : raw;
    if (kept.size() > maxBytes) {
        std::size_t cut = maxBytes;
        while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;
        kept.resize(cut);
    }
    if (kept == _text) return Show();
    _text = std::move(kept);
    onChanged.Invoke();
    Show();
}

void TextField::Type(const std::string& utf8) {
    if (!utf8.empty()) Edited(_text + utf8);
}

void TextField::Backspace() {
    if (_text.empty()) return;
    std::string t = _text;
    while (!t.empty() && (static_cast<unsigned char>(t.back()) & 0xC0) == 0x80) t.pop_back();
    if (!t.empty()) t.pop_back();
    Edited(std::move(t));
}

void TextField::Focus() {
    if (_current && _current != this) _current->Blur();
    _current = this;
    if (!_focused) {
        _focused = true;
        if (platform::InBrowser())
            platform::page_text::Focus();
        else
            Input::StartTextInput(ScreenRectOf(this));
    }
    Show();
}

void TextField::Blur() {
    if (_current == this) _current = nullptr;
    if (!_focused) return;
    _focused = false;
    if (platform::InBrowser())
        platform::page_text::Blur();
    else
        Input::StopTextInput();
    Show();
}

void TextField::OnDisable() {
    Blur();
    if (_placed) platform::page_text::Remove();
    _placed = false;
}

void TextField::Show() {
    if (label) {
        const std::string shown = format ? format(_text) : _text;
        if (_text.empty() && !_focused) {
            label->text = placeholder;
            label->color = placeholderColor;
        } else {
            // A caret after the text while the keyboard is up.
            label->text = shown + (_focused ? "|" : "");
            label->color = textColor;
        }
    }
    if (frame) frame->color = _focused ? focusedFrameColor : frameColor;
}

void TextField::Wire() {
    if (_wired) return;
    _wired = true;
    if (Button* b = GetComponent<Button>()) _owned += b->onClick.Subscribe([this] { Focus(); });
    Show();
}

bool TextField::Reachable() const {
    const Button* own = GetComponent<Button>();
    UIRaycastHit hit;
    return own && UI::Raycast(ScreenRectOf(this).center(), hit) && hit.button == own && hit.interactable;
}

void TextField::Update() {
    Wire();
    if (platform::InBrowser() && !Reachable()) {
        // Something lies over the field (a popup, a fade): the page's input must not take its touches.
        if (_placed) platform::page_text::Remove();
        _placed = false;
        Blur();
    } else if (platform::InBrowser()) {
        // The page's input lies over the field so that a touch on the field is a touch on it.
        const Rect f = Screen::ToDisplayFractions(ScreenRectOf(this));
        platform::page_text::Place(f.min.x, f.min.y, f.width(), f.height(), _text);
        if (!_placed) _pageText = _text;
        _placed = true;
        std::string value;
        bool pageFocused = false, submitted = false;
        if (platform::page_text::Poll(value, pageFocused, submitted)) {
            if (pageFocused && !_focused) Focus();
            if (!pageFocused && _focused) Blur();
            if (value != _pageText) Edited(value);
            if (_text != value) platform::page_text::Set(_text);
            _pageText = _text;
            if (submitted) onSubmit.Invoke();
        }
    }
    if (!_focused) return;
    // A touch somewhere else puts the keyboard away.
    if (Input::GetMouseButtonDown(0) && !ScreenRectOf(this).Contains(Input::mousePosition())) {
        Blur();
        return;
    }
    const bool command = Held(keys::LeftCtrl, keys::RightCtrl) || Held(keys::LeftGui, keys::RightGui);
    if ((command && Input::GetKeyDown(keys::V)) || (Held(keys::LeftShift, keys::RightShift) && Input::GetKeyDown(keys::Insert)))
        Type(Input::ClipboardText());
    else if (!Input::inputString().empty())
        Type(Input::inputString());
    if (Input::GetKeyDown(keys::Backspace)) Backspace();
    if (platform::InBrowser() && _text != _pageText) {
        platform::page_text::Set(_text);
        _pageText = _text;
    }
    if (Input::GetKeyDown(keys::Return) || Input::GetKeyDown(keys::KeypadEnter)) onSubmit.Invoke();
}

} // namespace engine
