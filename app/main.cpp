// Process entry: reads the command line, sets the storage folders, runs the shell.
// The process ends with the shell's status after the exit event has been handled.
#include "app/AppPlaybook.h"
#include "app/CommandLine.h"
#include "core/Folders.h"
#include "platform/GLGame.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#ifndef ELEVEN_VERSION
#define ELEVEN_VERSION "0.0.0"
#endif

// The content folder the build made: beside the binary's folder, as build/assets.
static std::string BuiltAssetsFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "assets";
    return (exe.parent_path().parent_path() / "assets").string();
}

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
    case CommandLine::ShowHelp:
        fputs(CommandLineUsage(), stdout);
        return 0;
    case CommandLine::ShowVersion:
        printf("eleven %s\n", ELEVEN_VERSION);
        return 0;
    case CommandLine::Error:
        fprintf(stderr, "eleven: %s\n%s", line.error.c_str(), CommandLineUsage());
        return 2;
    case CommandLine::Run:
        break;
    }

    Folders::SetAssets(line.assets.empty() ? BuiltAssetsFolder() : line.assets);
    std::string data = line.dataDir.empty() ? Folders::DefaultData() : line.dataDir;
    if (!Folders::Ensure(data)) {
        fprintf(stderr, "eleven: cannot create the data folder %s\n", data.c_str());
        return 1;
    }
    Folders::SetData(data);

    GLGame& game = GLGame::instance();
    game.m_frameLimit = line.frames;
    game.m_screenshotPath = line.screenshot;
    game.m_skipIntro = line.skipIntro;
    std::string scriptError;
    if (!line.inputScript.empty() && !game.m_inputScript.load(line.inputScript, &scriptError)) {
        fprintf(stderr, "eleven: input script %s\n", scriptError.c_str());
        return 2;
    }
    if (!game.init(&AppPlaybook::instance()))
        return 1;
    return game.start();
}
