// A field the player types into: a tap on it brings up the platform's keyboard (a phone's on-screen
// one), typing, paste and backspace edit it, return submits it. Natively the text comes from SDL's
// text input; in the browser a real input of the page lies over the field, since a phone shows its
// keyboard only for an input the player touched. Put it on an object with a Button (the tap) and a
// Label to show the text.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/util/Event.h"

#include <functional>
#include <string>

namespace engine {

class Label;
class Graphic;

class TextField : public Component {
  public:
    Ref<Label> label;      // shows the text (or the placeholder)
    Ref<Graphic> frame;    // tinted while the field has the focus; may be none
    std::string placeholder;
    Color textColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    Color placeholderColor = Color(1.0f, 1.0f, 1.0f, 0.45f);
    Color frameColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    Color focusedFrameColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    std::size_t maxBytes = 64;
    // The text kept after every edit (typed, pasted, deleted); none keeps it as it is.
    std::function<std::string(const std::string&)> normalize;
    // How the text is shown; none shows it as it is.
    std::function<std::string(const std::string&)> format;

    Event<> onChanged;
    Event<> onSubmit;

    const std::string& text() const { return _text; }
    void SetText(const std::string& text);
    bool focused() const { return _focused; }
    // Takes the keyboard (the one field that has it); Blur gives it back.
    void Focus();
    void Blur();
    // What a keyboard or a paste delivers, and the backspace key.
    void Type(const std::string& utf8);
    void Backspace();
    // The field that has the keyboard, or nullptr.
    static TextField* Focused() { return _current; }

    void Update() override;
    void OnDisable() override;

  private:
    void Edited(std::string raw);
    void Show();
    void Wire();
    // A touch at the field's middle would reach it (nothing lies over it).
    bool Reachable() const;
    std::string _text;
    std::string _pageText; // what the page's input holds (browser)
    bool _focused = false;
    bool _placed = false;
    bool _wired = false;
    SubscriptionSet _owned;
    static inline TextField* _current = nullptr;
};

} // namespace engine
