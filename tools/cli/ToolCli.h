// What every tool's command line shares: --help and --version, the log off standard output, whole numbers
// in a range and the assets folder. Linked in by eleven_tool(); files are named with core/QuotedName.h.
#pragma once

#include <filesystem>
#include <string>

namespace ToolCli {

// First makes an exception that no code of the tool catches end the run with one line on standard error
// and exit status 1 (ToolInput::GuardMain). Then takes every --verbose out of the arguments (argc shrinks) and points the shared debug log at standard
// error with it, nowhere without it: standard output carries only the tool's results, and standard
// error the tool's own messages unless the trace is asked for. Every --quiet is taken out too, and
// with it the results go nowhere (what the tool writes to files and its messages are unchanged). Then, when the first argument is --help
// (or -h), prints usage on standard output; when it is --version, prints "NAME VERSION"; returns 0 then,
// which the tool returns as its exit status. Returns -1 when the tool should go on with its work.
int Start(const char* name, const char* usage, int& argc, char** argv);

// Reads a whole decimal number in [low, high] into out; false (out unchanged) for an empty text, trailing
// characters, an overflow or a value outside the range.
bool ParseNumber(const std::string& text, long long low, long long high, long long& out);
// ParseNumber into an int, for a range inside int's.
bool ParseInt(const std::string& text, int low, int high, int& out);

// The assets folder of the build the running tool belongs to: bin/../assets ("assets" when the tool's
// own path cannot be read).
std::filesystem::path DefaultAssets();

} // namespace ToolCli
