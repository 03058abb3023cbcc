// Running a built tool from a test: its standard output (with standard error when asked), its exit
// status and its output's lines. Header only; the tests name the tool's path through a compile definition.
#pragma once

#include "tests/support/GameRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

// Runs a shell command line and collects its standard output in out. The exit status; -1 when it could
// not be started or did not exit normally.
inline int RunCommandLine(const std::string& command, std::string& out) {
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

// Runs `tool args` through the shell and collects its standard output in out; standard error is merged
// into out when keepStderr, dropped otherwise. The exit status as RunCommandLine's.
inline int RunToolAt(const std::string& tool, const std::string& args, std::string& out, bool keepStderr = false) {
    return RunCommandLine(tool + " " + args + (keepStderr ? " 2>&1" : " 2>/dev/null"), out);
}

// RunToolAt with standard output in out and standard error in err, each whole. The exit status; -1
// when the tool could not be started or did not exit normally.
inline int RunToolSplit(const std::string& tool, const std::string& args, std::string& out, std::string& err) {
    char name[] = "/tmp/eleven-stderr-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return -1;
    close(fd);
    const int status = RunCommandLine(tool + " " + args + " 2>" + name, out);
    err.clear();
    if (FILE* f = fopen(name, "rb")) {
        std::array<char, 4096> buffer;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), f)) > 0)
            err.append(buffer.data(), n);
        fclose(f);
    }
    unlink(name);
    return status;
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

// The value of the field " key=" on a tool's output line, up to the next space; "" when absent.
inline std::string LineField(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos)
        return "";
    const size_t from = at + key.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
}
