// Process entry: reads the command line, sets the storage folders, runs the shell.
// The process ends with the shell's status after the exit event has been handled.
#include "app/AppPlaybook.h"
#include "app/CommandLine.h"
#include "app/ContentFolder.h"
#include "core/DebugLogFile.h"
#include "core/Folders.h"
#include "core/NetStandIn.h"
#include "core/PlatformServices.h"
#include "core/QuotedName.h"
#include "core/Version.h"
#include "menus/TitleMenus.h"
#include "platform/GLGame.h"
#include "platform/KeyMap.h"
#include "platform/audio/SdlAudioDevice.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

// The folder this build wrote the content to, set by the build.
#ifndef ELEVEN_BUILD_ASSETS
#define ELEVEN_BUILD_ASSETS "assets"
#endif

// The content folder: the one the command line names, else the first of the usual places that holds
// content. Empty, after one line on standard error, when there is none.
static std::string ContentFolder(const std::string& named) {
    if (!named.empty()) {
        if (HoldsContent(named))
            return named;
        fprintf(stderr, "eleven: no game content in %s: give the folder the build made (build/assets) with --assets DIR\n",
                QuotedName(named).c_str());
        return {};
    }
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    std::vector<std::filesystem::path> candidates = ContentFolderCandidates(exe, ELEVEN_BUILD_ASSETS);
    std::filesystem::path found = FindContentFolder(candidates);
    if (found.empty()) {
        std::string looked;
        for (const std::filesystem::path& folder : candidates) {
            looked += looked.empty() ? "" : ", ";
            looked += QuotedName(folder.string());
        }
        fprintf(stderr, "eleven: no game content found (looked in %s): build it with ./play or give its folder with --assets DIR\n",
                looked.c_str());
    }
    return found.string();
}

// The keys in use: the defaults with the player's bindings file's changes.
static void PrintKeys() {
    const std::string path = KeyBindingsPath();
    KeyMap::Active().Load(path);
    printf("\nkeys (each line \"ACTION KEY\" of %s, text of at most 64 KiB, binds another: KEY as SDL\n"
           "names keys, \"shift+\", \"ctrl+\" or \"alt+\" before it for a key with a modifier; an action named\n"
           "there loses its keys here). A gamepad plays too: left stick and d-pad the pad, A (also the skip),\n"
           "B, X (sprint) and Y\n"
           "(free area) the buttons, right and left shoulder A forward and B back, right and left trigger A and B\n"
           "across, left stick click the free-area swipe, right stick the tilt and its click the shake, Start\n"
           "pause, Back back. In the menus the directions step from item to item and to an item's arrows,\n"
           "A and the skip keys choose the item (or go on with none chosen), B goes back; the mouse serves too.\n",
           path.empty() ? "keys.txt in the settings folder" : path.c_str());
    fputs(KeyMap::Active().HelpText().c_str(), stdout);
}

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
    case CommandLine::ShowHelp:
        fputs(CommandLineUsage(), stdout);
        PrintKeys();
        return 0;
    case CommandLine::ShowVersion:
        printf("eleven %s\n", g_szVersion);
        return 0;
    case CommandLine::Error:
        fprintf(stderr, "eleven: %s\n%s", line.error.c_str(), CommandLineUsage());
        return 2;
    case CommandLine::Run:
        break;
    }

    // The debug trace goes to the log file, and to the terminal only when asked for; what the player
    // must read is written to standard error by the code that finds it.
    SetDebugLogSink(line.verbose ? stderr : nullptr);
    DebugLogFile::Open(Folders::DefaultState());

    std::string assets = ContentFolder(line.assets);
    if (assets.empty())
        return 1;
    Folders::SetAssets(assets);
    // The game plays on without a writable data folder; the player is told once.
    std::string data = line.dataDir.empty() ? Folders::DefaultData() : line.dataDir;
    if (!Folders::Ensure(data) || !Folders::Writable(data))
        fprintf(stderr, "eleven: the data folder %s cannot be written: progress will not be saved (--data-dir DIR sets it)\n",
                QuotedName(data).c_str());
    Folders::SetData(data);

    // Checked before the run, so that a long run does not end without its picture.
    if (!line.screenshot.empty() && !Folders::CanWriteFileAt(line.screenshot)) {
        fprintf(stderr, "eleven: cannot write the screenshot %s (its folder is missing or not writable)\n",
                QuotedName(line.screenshot).c_str());
        return 1;
    }
    // The bindings file's problems are said on standard error and again in the window, at the start.
    KeyMap::Active().Load(KeyBindingsPath());
    CNewMainMenu::SetKeyBindingProblems(KeyMap::Active().Problems());
    GLGame& game = GLGame::instance();
    game.m_frameLimit = line.frames;
    game.m_screenshotPath = line.screenshot;
    game.m_skipIntro = line.skipIntro;
    if (!line.netIp.empty())
        SetNetAddressStandIn(line.netIp.c_str());
    SetNetDropEveryStandIn(line.mpDropEvery);
    std::string scriptError;
    if (!line.inputScript.empty() && !game.m_inputScript.load(line.inputScript, &scriptError)) {
        fprintf(stderr, "eleven: input script %s\n", scriptError.c_str());
        return 2;
    }
    // The sound engine's driver opens SDL's audio through this device when the engine starts; a device
    // that cannot be opened leaves the game silent, never stopped.
    CSdlAudioDevice audio;
    qel::QelSetOutputDevice(&audio);
    if (!game.init(&AppPlaybook::instance())) {
        qel::QelSetOutputDevice(nullptr);
        return 1;
    }
    const int status = game.start();
    qel::QelSetOutputDevice(nullptr);
    return status;
}
