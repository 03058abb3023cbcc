// What every tool's command line shares: --help and --version, the log off standard output, whole numbers
// in a range, the refusal of a wrong command line and the assets folder. Linked in by eleven_tool(); files
// are named with core/QuotedName.h.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace ToolCli {

// First makes an exception that no code of the tool catches end the run with one line on standard error
// and exit status 1 (ToolInput::GuardMain). Then takes every --verbose out of the arguments (argc shrinks) and points the shared debug log at standard
// error with it, nowhere without it: standard output carries only the tool's results, and standard
// error the tool's own messages unless the trace is asked for. Every --quiet is taken out too, and
// with it the results go nowhere (what the tool writes to files and its messages are unchanged). Then, when the first argument is --help
// (or -h), prints usage on standard output; when it is --version, prints "NAME VERSION"; returns 0 then,
// which the tool returns as its exit status. Returns -1 when the tool should go on with its work.
int Start(const char* name, const char* usage, int& argc, char** argv);

// A wrong command line is refused by naming what was wrong, never by the whole usage: one line
// "NAME: WHAT" on standard error, then "NAME --help shows the usage", and exit status 2 (returned).
int Refuse(const std::string& what);
// The parts of a refusal, so that every tool words them alike; values and options are quoted with
// their odd bytes escaped.
//   unknown option "--bogus"
std::string UnknownOption(const std::string& option);
//   --still needs a frame number
std::string MissingValue(const std::string& option, const std::string& takes);
//   --still takes a frame number from 0 to 1000000, not "-1"
std::string BadValue(const std::string& option, const std::string& takes, const std::string& value);
// The refusal of a command line of fixed words that does not fit what the tool takes ("DESCRIPTION
// OUT.gtx"): an argument that looks like an option is named as unknown, else the count is told.
int RefuseWords(int argc, char** argv, const std::string& takes);
// The same for the words left once the options are taken out.
int RefuseWords(const std::vector<std::string>& words, const std::string& takes);

// A command of a tool of commands and the words it takes ("PACK NAME").
struct Command {
    const char* name;
    const char* takes;
};
// For a tool of commands whose command line fits none: names a missing or unknown command with the
// ones there are, an argument that looks like an option as unknown, else what the command takes.
int RefuseCommand(int argc, char** argv, std::initializer_list<Command> commands);

// An option that takes values, and what it takes ("a port from 0 to 65535"), for RefuseArgument.
struct Option {
    const char* name;
    const char* takes;
    int values = 1;
};
// The refusal of argv[i] when no branch of a tool's option loop took it: an option of options whose
// value is missing or was refused, an unknown option, or an argument the tool does not take.
int RefuseArgument(int argc, char** argv, int i, std::initializer_list<Option> options);

// Reads a whole decimal number in [low, high] into out; false (out unchanged) for an empty text, trailing
// characters, an overflow or a value outside the range.
bool ParseNumber(const std::string& text, long long low, long long high, long long& out);
// ParseNumber into an int, for a range inside int's.
bool ParseInt(const std::string& text, int low, int high, int& out);

// The assets folder of the build the running tool belongs to: bin/../assets ("assets" when the tool's
// own path cannot be read).
std::filesystem::path DefaultAssets();

} // namespace ToolCli
