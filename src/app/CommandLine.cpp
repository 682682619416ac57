/*
 * Turns the program's arguments into one filled CommandLine, or into a single error message when
 * something in them is wrong, and holds the usage text. ParseCommandLine goes through the
 * arguments once from left to right, and options that carry a value pull in the next argument
 * through a small helper. Numbers are read strictly: text left over after the number makes the
 * option fail. Rules that tie options to each other are checked after the loop, so they do not
 * depend on the order given.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
// Succeeds only if the entire text was used, so "12" passes while "12x", " 12" and "+12" fail. A
// value that does not fit T fails too, which is how the seed's upper limit is kept: 4294967296
// does not fit 32 bits.
template <typename T> bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

// "fill=0.5,loadfail=0,showfail=1": any of the three keys, each once, each a number from 0 to 1.
bool ParseAds(const std::string& text, CommandLine& cl, std::string& error) {
    if (text.empty()) {
        error = "--ads needs fill=F,loadfail=F,showfail=F";
        return false;
    }
    bool seen[3] = {false, false, false};
    std::size_t start = 0;
    // The test is <= so that a comma at the end still gets looked at: "fill=0.5," leaves start
    // equal to the size, the last part is empty, and it is turned down as an unknown setting
    // instead of being ignored.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t eq = part.find('=');
        const std::string key = eq == std::string::npos ? part : part.substr(0, eq);
        const std::string number = eq == std::string::npos ? "" : part.substr(eq + 1);
        static const char* const keys[3] = {"fill", "loadfail", "showfail"};
        // Values go straight into cl as they are read, so a bad part leaves the earlier ones
        // written; the caller then drops the whole CommandLine.
        double* const targets[3] = {&cl.adsFill, &cl.adsLoadFail, &cl.adsShowFail};
        int which = -1;
        for (int i = 0; i < 3; ++i)
            if (key == keys[i]) which = i;
        if (which < 0) {
            error = "--ads: unknown setting '" + key + "' (use fill, loadfail, showfail)";
            return false;
        }
        if (seen[which]) {
            error = "--ads: " + key + " given twice";
            return false;
        }
        seen[which] = true;
        char* end = nullptr;
        const double value = number.empty() ? -1.0 : std::strtod(number.c_str(), &end);
        // The empty test comes first because end is still null in that case. strtod also reads
        // "nan", which would pass both range comparisons, hence isfinite.
        if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(value) || value < 0.0 ||
            value > 1.0) {
            error = "--ads: " + key + " needs a number from 0 to 1";
            return false;
        }
        *targets[which] = value;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

// Accepts more than 0 and at most ten million seconds. out may already be overwritten when the
// answer is false, so a caller must not use it then.
bool ParseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out) && out > 0.0 && out <= 1e7;
}
// Only the keys the game keeps copies under; anything else is not a player record.
bool IsBackupKey(const std::string& key) {
    const std::string base = "PLAYER_SAVE_BACKUP";
    if (key == base) return true;
    // After the base come "_" and at most three characters, which with the tests below allows
    // slots 2 to 999: "PLAYER_SAVE_BACKUP_2" passes, while endings of "_1", "_02" and "_1000" are
    // refused. An empty number fails in ParseNumber before n[0] is looked at.
    if (key.rfind(base + "_", 0) != 0 || key.size() > base.size() + 4) return false;
    const std::string n = key.substr(base.size() + 1);
    int slot = 0;
    return ParseNumber(n, slot) && slot >= 2 && n[0] != '0';
}
} // namespace

// Kept by hand apart from the parser: a new option or a changed default has to be entered here as
// well as in ParseCommandLine and CommandLine.
const char* UsageText() {
    return "usage: bowkeep [--headless] [--data-dir DIR] [--seed N] [--autoplay] [--battles N]\n"
           "               [--frames N | --seconds S] [--screenshot FILE.png] [--report FILE]\n"
           "               [--skill novice|average|expert]\n"
           "               [--frame-stats FILE] [--draw-every-frame] [--size WxH]\n"
           "  --headless         same game loop, no window, no sound device, virtual clock\n"
           "  --data-dir DIR     where settings.db and bowkeep.log live\n"
           "  --seed N           random seed (0..4294967295)\n"
           "  --autoplay         the built-in player plays\n"
           "  --battles N        stop after N battles have been saved\n"
           "  --frames N         stop after N frames\n"
           "  --seconds S        stop after S seconds of game time\n"
           "  --screenshot FILE  write the last frame as PNG (works headless)\n"
           "  --report FILE      one JSON line per battle\n"
           "  --size WxH         the display's size: the window's, or the screenshot's when headless\n"
           "                     (the picture fills any shape from 4:3 to 21:9; default 1920x1080)\n"
           "  --skill NAME       how well the built-in player aims and reacts: novice, average or\n"
           "                     expert (the default)\n"
           "  --restore-backup [KEY]  put the kept player record KEY (default PLAYER_SAVE_BACKUP)\n"
           "                     back, keeping the current one under a free backup key, and stop\n"
           "  --server URL       play against a game server (offline-first); none = this device alone\n"
           "  --link CODE        make this device the player of a transfer code (with --server)\n"
           "  --type-code CODE   the built-in player types CODE into the settings panel and links\n"
           "                     (with --server and --autoplay)\n"
           "  --clock-offset S   the game's clock runs S seconds (may be negative) off the device's\n"
           "  --frame-stats FILE per-second p50/p95/max of frame work, as JSON lines\n"
           "  --draw-every-frame headless: draw every frame offscreen, as a window does\n"
           "  --ads fill=F,loadfail=F,showfail=F\n"
           "                     odds of the offline ad network, each 0..1 (default "
           "fill=0.9,loadfail=0.05,showfail=0.02)\n";
}

// Starts from the defaults in CommandLine and overwrites them option by option, so a second --seed
// replaces the first. The first error ends the parse and returns no options at all; a half-filled
// CommandLine never gets out.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the following argument as this option's value and moves i past it, so the loop
        // does not read it again as an option. A missing or empty argument, or one starting with
        // "--", is not a value; a single dash is allowed, which lets "--clock-offset -30" through.
        // On failure neither out nor i changes.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--autoplay") {
            cl.autoplay = true;
        } else if (a == "--draw-every-frame") {
            cl.drawEveryFrame = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the list still yields an error.
            cl.help = true;
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return fail("--data-dir needs a folder");
        } else if (a == "--screenshot") {
            if (!value(cl.screenshot)) return fail("--screenshot needs a file name");
        } else if (a == "--report") {
            if (!value(cl.report)) return fail("--report needs a file name");
        } else if (a == "--skill") {
            if (!value(cl.skill) || (cl.skill != "novice" && cl.skill != "average" && cl.skill != "expert"))
                return fail("--skill needs novice, average or expert");
        } else if (a == "--size") {
            const char* kNeed = "--size needs WIDTHxHEIGHT in pixels, each 64 to 16384";
            if (!value(v)) return fail(kNeed);
            const std::size_t x = v.find('x');
            int w = 0, h = 0;
            // Splits at the first x: "1920x1080" gives 1920 and 1080, while "800x600x2" fails
            // because "600x2" is not wholly a number.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                !ParseNumber(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384)
                return fail(kNeed);
            cl.width = w;
            cl.height = h;
        } else if (a == "--frame-stats") {
            if (!value(cl.frameStats)) return fail("--frame-stats needs a file name");
        } else if (a == "--ads") {
            std::string error;
            // error stays empty when no value followed the option, as ParseAds was not called; the
            // general message is used then.
            if (!value(v) || !ParseAds(v, cl, error))
                return fail(error.empty() ? "--ads needs fill=F,loadfail=F,showfail=F" : error);
        } else if (a == "--seed") {
            // With an unsigned type a minus sign is not accepted, so -1 is an error and does not
            // wrap round to a large seed.
            std::uint32_t seed = 0;
            if (!value(v) || !ParseNumber(v, seed))
                return fail("--seed needs a whole number from 0 to 4294967295");
            cl.seed = seed;
        } else if (a == "--frames") {
            long long frames = 0;
            if (!value(v) || !ParseNumber(v, frames) || frames <= 0)
                return fail("--frames needs a positive whole number");
            cl.frames = frames;
        } else if (a == "--seconds") {
            double seconds = 0;
            if (!value(v) || !ParseSeconds(v, seconds))
                return fail("--seconds needs a positive number of seconds");
            cl.seconds = seconds;
        } else if (a == "--battles") {
            int battles = 0;
            if (!value(v) || !ParseNumber(v, battles) || battles <= 0)
                return fail("--battles needs a positive whole number");
            cl.battles = battles;
        } else if (a == "--restore-backup") {
            std::string key = "PLAYER_SAVE_BACKUP";
            // The key may be left out, so value(), which fails on a missing argument, does not fit
            // here. Whatever follows without a leading "--" is taken as the key, and IsBackupKey
            // then decides.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) key = args[++i];
            if (!IsBackupKey(key))
                return fail("--restore-backup takes PLAYER_SAVE_BACKUP or PLAYER_SAVE_BACKUP_N");
            cl.restoreBackup = key;
        } else if (a == "--server") {
            // The address is stored first and tested after, in the order of the && terms. Blanks
            // and line breaks are refused, and the length must stay under 512.
            const bool web = value(cl.server) &&
                             (cl.server.rfind("http://", 0) == 0 || cl.server.rfind("https://", 0) == 0) &&
                             cl.server.find_first_of(" \t\r\n") == std::string::npos && cl.server.size() < 512;
            if (!web) return fail("--server needs an http:// or https:// address");
        } else if (a == "--link") {
            if (!value(cl.link) || cl.link.size() > 32) return fail("--link needs a transfer code");
        } else if (a == "--type-code") {
            if (!value(cl.typeCode) || cl.typeCode.size() > 32) return fail("--type-code needs a transfer code");
        } else if (a == "--clock-offset") {
            char* end = nullptr;
            if (!value(v)) return fail("--clock-offset needs a number of seconds (at most 1e10 either way)");
            const double offset = std::strtod(v.c_str(), &end);
            if (v.empty() || end != v.c_str() + v.size() || !std::isfinite(offset) ||
                std::fabs(offset) > 1e10)
                return fail("--clock-offset needs a number of seconds (at most 1e10 either way)");
            cl.clockOffsetSeconds = offset;
        } else {
            return fail("unknown option: " + a);
        }
    }
    // The two optionals are tested for being given, not for their values.
    if (cl.frames && cl.seconds) return fail("use either --frames or --seconds, not both");
    if (!cl.link.empty() && cl.server.empty()) return fail("--link needs --server");
    if (!cl.typeCode.empty() && (cl.server.empty() || !cl.autoplay))
        return fail("--type-code needs --server and --autoplay");
    return ParseResult{cl, ""};
}
