// Bounded reading of the files a tool is given, and the guard that keeps an exception from leaving a
// tool's main. Linked in by eleven_tool() with the command-line conventions of ToolCli.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ToolInput {

// Reads the whole file at path, which may be a pipe or a device, into out. Stops after limit bytes: a
// longer input, a folder or a file that cannot be read is refused with the reason in error (naming the
// file), and out is then empty. Never reads more than limit + 1 bytes, and never waits for a pipe that
// nobody writes to (one without a writer or a byte when it is opened is refused at once); a pipe with
// a writer is read as it comes.
bool ReadBounded(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string& error);
bool ReadBounded(const std::string& path, size_t limit, std::string& out, std::string& error);

// What a file must look like, judged as its first bytes arrive, so that a file of another kind (or an
// endless device) is refused before it is read whole: a magic it starts with, or text (no NUL byte
// anywhere, which no text file of the tools holds). kind names it in the error ("a key script").
struct Expect {
    const char* kind = "file";
    std::string magic;
    bool text = false;
};
bool ReadBounded(const std::string& path, size_t limit, const Expect& expect, std::vector<uint8_t>& out,
                 std::string& error);
bool ReadBounded(const std::string& path, size_t limit, const Expect& expect, std::string& out, std::string& error);
// A text file of at most limit bytes.
inline bool ReadBoundedText(const std::string& path, size_t limit, const char* kind, std::string& out,
                            std::string& error) {
    return ReadBounded(path, limit, Expect{kind, "", true}, out, error);
}

// Runs a tool's body; an exception that leaves it is printed as "NAME: MESSAGE" on standard error and
// gives exit status 1.
int RunGuarded(const char* name, const std::function<int()>& body);

// Makes an exception that leaves the tool's main (or any of its threads) end the run the same way: one
// line "NAME: MESSAGE" on standard error and exit status 1, never an abort. ToolCli::Start calls it, so
// every tool has it from its first line; name must outlive the run.
void GuardMain(const char* name);

} // namespace ToolInput
