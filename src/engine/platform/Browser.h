// Hooks into the page when the game runs in a browser; natively they do nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::platform {

// True in the browser build.
bool InBrowser();

// Asks the page to keep what the game wrote (a no-op where the store writes its own records).
void PersistData();

// Tells the page that the first frame is drawn (it hides its loading screen).
void NotifyFirstFrame();

// Tells the page that the run has ended, with the status a native run would exit with.
void NotifyStopped(int status);

// A pulse of the phone's vibrator through the browser's vibration API, where it has one (0 stops one).
void Vibrate(long milliseconds);

// A real text input of the page laid over the game's text field: a phone shows its on-screen
// keyboard only for a focused input the player touched, and the page's input also takes paste.
// Positions are fractions of the canvas, top-left origin.
namespace page_text {
// Puts the input over the field (made on the first call) with the field's text.
void Place(float left, float top, float width, float height, const std::string& text);
// Takes the input away (blurred, hidden).
void Remove();
// What the player did since the last call: the input's text, whether it has the focus, and
// whether return was pressed in it. False when there is no input.
bool Poll(std::string& text, bool& focused, bool& submitted);
// Replaces the input's text (the field's normalised form of what was typed).
void Set(const std::string& text);
void Focus();
void Blur();
} // namespace page_text

// The page's record store (IndexedDB), which the settings store writes through in the browser.
namespace page_store {
enum class Mode { Durable, Memory, Lost };
// Durable when the records are kept by the browser; Memory when this browser keeps nothing (the
// game plays, progress lasts the visit); Lost once another tab plays the game.
Mode StoreMode();
// Why the records are not durable; empty when they are.
std::string Why();

// Value types as the store keeps them.
enum Type : int { Missing = 0, Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };
struct Record {
    std::string key;
    int type = Missing;
    double real = 0.0;
    std::string bytes; // text, blob, or an integer's decimal digits
};
// The records read before the game started (once: the page forgets them).
std::vector<Record> TakeLoaded();
// The settings.db an earlier version kept in the browser, read before the game started when the
// records hold no player yet (once). 1 with its bytes (and its journal's, when there was one), 0
// when there is none, -1 when it is there but could not be read (why says so).
int TakeOldSave(std::string& db, std::string& wal, std::string& why);

enum Kind : int { Put = 0, Delete = 1, Clear = 2, Nothing = 3, Barrier = 4 };
// Queues one change; the ticket is answered once the browser has stored it or failed to.
unsigned Post(Kind kind, std::uint64_t epoch, const std::string& key, int type, double real,
              const std::string& bytes);
// The store's status code for the ticket (0 ok), or -1 while it is still being written.
int Take(unsigned ticket, std::string& reason);
} // namespace page_store

} // namespace engine::platform
