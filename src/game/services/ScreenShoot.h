// A developer aid: a key press writes the screen as a PNG named after the local time.
#pragma once

#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "game/backend/BackendTime.h"

#include <cstdint>
#include <functional>
#include <string>

class ScreenShoot : public engine::Component {
  public:
    engine::KeyCode key = 0;
    std::int32_t scale = 3;

    // Writes the current frame at `scale` times the screen size; installed by the platform layer.
    static inline std::function<bool(const std::string& path, int scale)> capture;

    void Update() override;
    // Captures now; returns the file written, or "" when nothing was.
    std::string Shoot();

    // "__yyyy-MM-dd-hh-mm-ss.png" with the hour on the 12-hour clock.
    static std::string FileName(BackendCore::Ticks localTime);
    // The file to write in `folder`: the name itself, or with "-2", "-3"... once it is taken (the
    // 12-hour names come round twice a day, and a second shot must never replace the first).
    static std::string FreePath(const std::string& folder, const std::string& fileName);
};
