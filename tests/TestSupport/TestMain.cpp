// The main of every test program. Each test starts from the process-wide state a fresh process has
// and must leave none of its own behind, so that it passes alike alone, first, or after any other
// test of its program (scripts/whole-tests runs them so, shuffled).
#include "engine/io/Log.h"
#include "engine/util/Random.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

extern char** environ;

namespace {

using Values = std::map<std::string, std::string>;

Values Environment() {
    Values out;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        out[entry.substr(0, eq)] = eq == std::string::npos ? "" : entry.substr(eq + 1);
    }
    return out;
}

// SDL keeps its hints for the whole process: the ones the engine and the tests touch. An empty hint
// reads as unset (SDL puts some back so after creating a renderer).
Values Hints() {
    Values out;
    for (const char* name : {SDL_HINT_RENDER_SCALE_QUALITY, SDL_HINT_RENDER_DRIVER, SDL_HINT_RENDER_VSYNC,
                             SDL_HINT_VIDEODRIVER, SDL_HINT_AUDIODRIVER, SDL_HINT_MOUSE_TOUCH_EVENTS,
                             SDL_HINT_TOUCH_MOUSE_EVENTS, SDL_HINT_VIDEO_HIGHDPI_DISABLED}) {
        const char* value = SDL_GetHint(name);
        out[name] = value && *value ? value : "(unset)";
    }
    return out;
}

void ExpectSame(const Values& before, const Values& after, const char* what) {
    for (const auto& [name, value] : after) {
        const auto it = before.find(name);
        if (it == before.end())
            ADD_FAILURE() << "the test left the " << what << " " << name << " set (to \"" << value << "\")";
        else if (it->second != value)
            ADD_FAILURE() << "the test left the " << what << " " << name << " changed from \"" << it->second
                          << "\" to \"" << value << "\"";
    }
    for (const auto& [name, value] : before)
        if (!after.count(name)) ADD_FAILURE() << "the test left the " << what << " " << name << " unset";
}

class ProcessStateGuard : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        // The shared random sequence starts afresh, and no log line of an earlier test is found in this
        // one's: what a test draws and reads must not hang on what ran before.
        engine::Random::InitState(engine::Random::kDefaultSeed);
        engine::Log::ClearCaptured();
        _environment = Environment();
        _hints = Hints();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        ExpectSame(_environment, Environment(), "environment variable");
        ExpectSame(_hints, Hints(), "SDL hint");
    }
    Values _environment, _hints;
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateGuard);
    return RUN_ALL_TESTS();
}
