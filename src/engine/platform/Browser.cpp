#include "engine/platform/Browser.h"

#include <cstdlib>

#ifdef __EMSCRIPTEN__
// Implemented by the page's JavaScript library (web/library.js).
extern "C" {
void bowkeep_persist_data();
void bowkeep_notify_stopped(int status);
void bowkeep_notify_first_frame();
void bowkeep_vibrate(int milliseconds);
int bowkeep_store_mode();
char* bowkeep_store_why();
int bowkeep_store_loaded_count();
void bowkeep_store_loaded(int i, int* type, double* real, char** key, int* keyLen, char** bytes, int* bytesLen);
void bowkeep_store_forget_loaded();
int bowkeep_store_take_old_save(char** db, int* dbLen, char** wal, int* walLen, char** why);
unsigned bowkeep_store_post(int kind, double epoch, const char* key, int keyLen, int type, double real,
                            const char* bytes, int bytesLen);
int bowkeep_store_take(unsigned ticket, char** reason);
void bowkeep_text_place(double left, double top, double width, double height, const char* text);
void bowkeep_text_remove();
int bowkeep_text_poll(char** text);
void bowkeep_text_set(const char* text);
void bowkeep_text_focus(int focus);
}
#endif

namespace engine::platform {

#ifdef __EMSCRIPTEN__
bool InBrowser() { return true; }
void PersistData() { bowkeep_persist_data(); }
void NotifyStopped(int status) { bowkeep_notify_stopped(status); }
void NotifyFirstFrame() { bowkeep_notify_first_frame(); }
void Vibrate(long milliseconds) {
    // Clamped to 0..10000 while still a long, so the narrowing to int cannot overflow: -5 becomes
    // 0 and 60000 becomes 10000.
    bowkeep_vibrate(static_cast<int>(milliseconds <= 0 ? 0 : milliseconds < 10000 ? milliseconds : 10000));
}

namespace page_store {
namespace {
// Takes ownership of a malloc'd buffer: copies n bytes, then frees it. The explicit length keeps
// zero bytes inside blobs, and a null buffer gives an empty string whatever n says.
std::string Adopt(char* text, std::size_t n) {
    std::string s(text ? text : "", text ? n : 0);
    std::free(text);
    return s;
}
} // namespace

Mode StoreMode() {
    const int m = bowkeep_store_mode();
    // Any value other than 0 or 1 counts as Lost, so an unknown answer is never taken for a
    // working store.
    return m == 0 ? Mode::Durable : m == 1 ? Mode::Memory : Mode::Lost;
}

std::string Why() {
    char* why = bowkeep_store_why();
    std::string s = why ? why : "";
    std::free(why);
    return s;
}

std::vector<Record> TakeLoaded() {
    std::vector<Record> out;
    const int n = bowkeep_store_loaded_count();
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Record r;
        char* key = nullptr;
        char* bytes = nullptr;
        int keyLen = 0, bytesLen = 0;
        bowkeep_store_loaded(i, &r.type, &r.real, &key, &keyLen, &bytes, &bytesLen);
        r.key = Adopt(key, static_cast<std::size_t>(keyLen));
        r.bytes = Adopt(bytes, static_cast<std::size_t>(bytesLen));
        out.push_back(std::move(r));
    }
    // Comes after the loop because the records are fetched by index from the page's list;
    // forgetting them earlier would drop them before they were copied.
    bowkeep_store_forget_loaded();
    return out;
}

int TakeOldSave(std::string& db, std::string& wal, std::string& why) {
    char *d = nullptr, *w = nullptr, *y = nullptr;
    int dn = 0, wn = 0;
    const int found = bowkeep_store_take_old_save(&d, &dn, &w, &wn, &y);
    // With no old save the three output strings keep what the caller had in them. For 1 and -1
    // alike they are overwritten, null buffers becoming empty strings.
    if (found == 0) return 0;
    db = Adopt(d, static_cast<std::size_t>(dn));
    wal = Adopt(w, static_cast<std::size_t>(wn));
    why = y ? y : "";
    std::free(y);
    return found;
}

unsigned Post(Kind kind, std::uint64_t epoch, const std::string& key, int type, double real,
              const std::string& bytes) {
    // The epoch crosses as a double, which is exact for whole numbers up to 2^53. Key and bytes go
    // with their lengths, so zero bytes inside them are not taken as the end.
    return bowkeep_store_post(kind, static_cast<double>(epoch), key.data(), static_cast<int>(key.size()), type,
                              real, bytes.data(), static_cast<int>(bytes.size()));
}

int Take(unsigned ticket, std::string& reason) {
    char* why = nullptr;
    const int status = bowkeep_store_take(ticket, &why);
    // While the write is pending (-1) reason is left untouched; it is set, possibly to empty, once
    // a final status arrives.
    if (status >= 0) {
        reason = why ? why : "";
        std::free(why);
    }
    return status;
}
} // namespace page_store

namespace page_text {
void Place(float left, float top, float width, float height, const std::string& text) {
    bowkeep_text_place(left, top, width, height, text.c_str());
}
void Remove() { bowkeep_text_remove(); }
bool Poll(std::string& text, bool& focused, bool& submitted) {
    char* value = nullptr;
    const int flags = bowkeep_text_poll(&value);
    // The text is overwritten even when there is no input and the result is false, whereas focused
    // and submitted then keep their old values.
    text = value ? value : "";
    std::free(value);
    if (flags < 0) return false;
    // Bit 0 is focus and bit 1 is return pressed: 3 means both, 2 means submitted with the focus
    // already gone.
    focused = (flags & 1) != 0;
    submitted = (flags & 2) != 0;
    return true;
}
void Set(const std::string& text) { bowkeep_text_set(text.c_str()); }
void Focus() { bowkeep_text_focus(1); }
void Blur() { bowkeep_text_focus(0); }
} // namespace page_text
#else
bool InBrowser() { return false; }
void PersistData() {}
void NotifyStopped(int) {}
void NotifyFirstFrame() {}
void Vibrate(long) {}

namespace page_store {
Mode StoreMode() { return Mode::Memory; }
std::string Why() { return "no browser"; }
std::vector<Record> TakeLoaded() { return {}; }
int TakeOldSave(std::string&, std::string&, std::string&) { return 0; }
unsigned Post(Kind, std::uint64_t, const std::string&, int, double, const std::string&) { return 0; }
// Answers ok at once, so a caller waiting on a ticket never sees -1 here.
int Take(unsigned, std::string& reason) {
    reason.clear();
    return 0;
}
} // namespace page_store

namespace page_text {
void Place(float, float, float, float, const std::string&) {}
void Remove() {}
bool Poll(std::string&, bool&, bool&) { return false; }
void Set(const std::string&) {}
void Focus() {}
void Blur() {}
} // namespace page_text
#endif

} // namespace engine::platform
