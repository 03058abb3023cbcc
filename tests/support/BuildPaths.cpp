// Finds the build and source folders of the running test program or benchmark; see BuildPaths.h.
// Used by every suite through the path macros its CMakeLists.txt defines.
#include "tests/support/BuildPaths.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>

namespace {

// Function-local, so that a path a test file keeps in a namespace-scope constant is made safely
// whatever order the files' constants are made in.
const char* Keep(std::string text) {
    static std::mutex mutex;
    static std::deque<std::string> texts; // a deque never moves what it holds
    std::lock_guard<std::mutex> lock(mutex);
    return texts.emplace_back(std::move(text)).c_str();
}

std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// <build>: the folder above the bin/ folder that holds this program.
const std::string& BuildFolder() {
    static const std::string folder = [] {
        char exe[PATH_MAX] = {};
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n <= 0) {
            std::fprintf(stderr, "BuildPaths: cannot read /proc/self/exe\n");
            std::abort();
        }
        return ParentOf(ParentOf(std::string(exe, static_cast<size_t>(n))));
    }();
    return folder;
}

const std::string& SourceFolder() {
    static const std::string folder = [] {
        const std::string file = BuildFolder() + "/source-dir.txt";
        std::ifstream in(file);
        std::string line;
        if (!std::getline(in, line) || line.empty()) {
            std::fprintf(stderr, "BuildPaths: %s names no source folder\n", file.c_str());
            std::abort();
        }
        return line;
    }();
    return folder;
}

const char* Under(const std::string& folder, const char* relative) {
    return Keep(relative && *relative ? folder + "/" + relative : folder);
}

} // namespace

const char* BuildPath(const char* relative) { return Under(BuildFolder(), relative); }

const char* SourcePath(const char* relative) { return Under(SourceFolder(), relative); }

const char* JoinPath(const char* dir, const char* rest) { return Keep(std::string(dir) + rest); }
