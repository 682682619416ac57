/*
 * Forwards the page hooks to functions of the page's JavaScript library in an Emscripten build. In
 * a native build the same functions do nothing and InBrowser returns false, so callers need no
 * #ifdef.
 */
#include "engine/platform/Browser.h"

#ifdef __EMSCRIPTEN__
// Implemented by the page's JavaScript library (web/library.js).
extern "C" {
void bowkeep_persist_data();
void bowkeep_notify_stopped(int status);
void bowkeep_notify_first_frame();
}
#endif

namespace engine::platform {

#ifdef __EMSCRIPTEN__
bool InBrowser() { return true; }
void PersistData() { bowkeep_persist_data(); }
void NotifyStopped(int status) { bowkeep_notify_stopped(status); }
void NotifyFirstFrame() { bowkeep_notify_first_frame(); }
#else
bool InBrowser() { return false; }
void PersistData() {}
void NotifyStopped(int) {}
void NotifyFirstFrame() {}
#endif

} // namespace engine::platform
