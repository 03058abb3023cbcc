// The game's command line: folders, a frame limit and a screenshot for headless runs.
// Parsed once by main(); the tablet had none, so every option has a default.
#pragma once

#include <string>

struct CommandLine {
    enum Action { Run, ShowHelp, ShowVersion, Error };

    Action action = Run;
    std::string assets;     // empty: the content the build produced
    std::string dataDir;    // empty: Folders::DefaultData()
    int frames = 0;         // 0: run until the window closes
    std::string screenshot; // empty: none
    std::string error;      // what was wrong, for Error
};

CommandLine ParseCommandLine(int argc, const char* const* argv);
const char* CommandLineUsage();
