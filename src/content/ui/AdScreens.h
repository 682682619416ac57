// Templates of the offline ad network's screens.
#pragma once

namespace content::ui {

void RegisterAdScreens();

} // namespace content::ui
