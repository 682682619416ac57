// The bowkeep program: parses the command line and runs the game.
#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/io/Resources.h"
#include "engine/platform/Browser.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    // An empty options value means the command line was rejected: the reason and usage go to
    // stderr, and code 2 is both reported and returned. Help counts as success and prints to
    // stdout.
    if (!parsed.options) {
        std::fprintf(stderr, "bowkeep: %s\n%s", parsed.error.c_str(), UsageText());
        engine::platform::NotifyStopped(2);
        return 2;
    }
    if (parsed.options->help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    engine::Resources::SetProgramPath(argv[0]);
    return RunGame(*parsed.options);
}
