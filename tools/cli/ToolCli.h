// What every tool's command line shares: --help and --version, and the log kept off standard output.
// Linked into each tool by eleven_tool(); error messages name files with QuotedName (core/QuotedName.h).
#pragma once

namespace ToolCli {

// Points the shared log at standard error, so that standard output carries only the tool's results.
// Then, when the first argument is --help (or -h) prints usage on standard output, when it is --version
// prints "NAME VERSION"; returns 0 then, which the tool returns as its exit status. Returns -1 when
// the tool should go on with its work.
int Start(const char* name, const char* usage, int argc, const char* const* argv);

} // namespace ToolCli
