// Hooks into the page when the game runs in a browser; natively they do nothing.
#pragma once

namespace engine::platform {

// True in the browser build.
bool InBrowser();

// Asks the page to copy the data folder into the browser's storage (IndexedDB). Called after every
// write that must survive the tab being closed; the page coalesces calls that come close together.
void PersistData();

// Tells the page that the first frame is drawn (it hides its loading screen).
void NotifyFirstFrame();

// Tells the page that the run has ended, with the status a native run would exit with.
void NotifyStopped(int status);

} // namespace engine::platform
