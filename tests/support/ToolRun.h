// Running a built tool from a test: its standard output (with standard error when asked), its exit
// status and its output's lines. Header only; the tests name the tool's path through a compile definition.
#pragma once

#include "tests/support/GameRun.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// Runs `tool args` through the shell and collects its standard output in out; standard error is merged
// into out when keepStderr, dropped otherwise. The exit status; -1 when the tool could not be started or
// did not exit normally.
inline int RunToolAt(const std::string& tool, const std::string& args, std::string& out, bool keepStderr = false) {
    const std::string command = tool + " " + args + (keepStderr ? " 2>&1" : " 2>/dev/null");
    out.clear();
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return -1;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), p)) > 0)
        out.append(buffer.data(), n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// RunToolAt for a tool that runs the whole game (menu-script, matchplay): its exit status and output
// are what the test checks, so the child runs without the leak check (NoLeakCheckPrefix).
inline int RunGameToolAt(const std::string& tool, const std::string& args, std::string& out, bool keepStderr = false) {
    return RunToolAt(NoLeakCheckPrefix() + tool, args, out, keepStderr);
}

// The lines of a tool's output, without their line ends.
inline std::vector<std::string> OutputLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
