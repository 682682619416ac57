/*
 * Saves the screen to a file when a key goes down. Update watches the key, and Shoot names the
 * picture from the game clock, finds a path not yet taken in the data folder and hands it to the
 * installed capture function.
 */
#include "game/services/ScreenShoot.h"

#include "engine/io/Log.h"
#include "game/backend/GameData.h"
#include "game/services/PlatformServices.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

void ScreenShoot::Update() {
    // A key of 0 means none is set; Shoot can still be called directly.
    if (key != 0 && engine::Input::GetKeyDown(key)) Shoot();
}

std::string ScreenShoot::Shoot() {
    if (!capture) {
        engine::Log::Warning("ScreenShoot: nothing can capture the screen here");
        return "";
    }
    const std::string path =
        FreePath(services::PlatformServices::DataDir(), FileName(BackendCore::GameData::GetClock().Now()));
    // The path is empty when FreePath ran out of names, and capture is then not tried.
    if (path.empty() || !capture(path, scale)) {
        engine::Log::Error("ScreenShoot: could not write " + path);
        return "";
    }
    engine::Log::Info("ScreenShoot: " + path);
    return path;
}

std::string ScreenShoot::FileName(BackendCore::Ticks localTime) {
    using namespace BackendCore::ticks;
    // Times before the epoch are clamped to 0, which gives "__0001-01-01-12-00-00.png".
    const long long t = localTime < 0 ? 0 : localTime;
    long long days = t / PerDay;
    const long long inDay = (t % PerDay) / PerSecond;
    // Days since 0001-01-01 to a civil date (proleptic Gregorian), by 400-year eras from 0000-03-01.
    days += 306;
    // An era is 400 years, or 146097 days. Time 0 gives day 306 of era 0, year 0 of the era and
    // month 10 counted from March, which comes out as 1 January of year 1.
    const long long era = days / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Counting from March puts the leap day last in the year, so month lengths follow a fixed
    // pattern of 153 days per five months.
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next civil one.
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    const long long hour24 = inDay / 3600;
    // Hours 0 and 12 both print as 12, and 15 prints as 03.
    const long long hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
    char name[64];
    std::snprintf(name, sizeof name, "__%04lld-%02lld-%02lld-%02lld-%02lld-%02lld.png", year, month, day,
                  hour12, (inDay / 60) % 60, inDay % 60);
    return name;
}

std::string ScreenShoot::FreePath(const std::string& folder, const std::string& fileName) {
    const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
    const fs::path first = dir / fileName;
    std::error_code ec;
    if (!fs::exists(first, ec)) return first.string();
    const std::string stem = first.stem().string();
    const std::string ext = first.extension().string();
    // Numbering starts at 2 because the plain name counts as the first; past 9999 the empty result
    // makes Shoot report a failure.
    for (int n = 2; n < 10000; ++n) {
        const fs::path candidate = dir / (stem + "-" + std::to_string(n) + ext);
        if (!fs::exists(candidate, ec)) return candidate.string();
    }
    return "";
}
