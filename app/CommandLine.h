// The game's command line: folders, and for headless runs a frame limit, a screenshot, scripted
// touches and skipping the intro videos.
// Parsed once by main(); the tablet had none, so every option has a default.
#pragma once

#include <string>

struct CommandLine {
    enum Action { Run, ShowHelp, ShowVersion, Error };

    Action action = Run;
    std::string assets;      // empty: the content the build produced
    std::string dataDir;     // empty: Folders::DefaultData()
    int frames = 0;          // 0: run until the window closes
    std::string screenshot;  // empty: none
    std::string inputScript; // empty: none; a file of scripted touches, keys and gamepad input
    bool skipIntro = false;  // start without the two intro videos
    bool verbose = false;    // the debug log on standard error as well as in the log file
    std::string netIp;       // empty: the machine's address; else a dotted IPv4 address standing for it
    int mpDropEvery = 0;     // 0: read every datagram of a two-device game; K: discard every K-th (a test aid)
    std::string error;       // what was wrong, for Error
};

CommandLine ParseCommandLine(int argc, const char* const* argv);
const char* CommandLineUsage();
