// The debug log's file: log.txt in the player's state folder, bounded, the previous run's kept as
// log.1.txt. The game's main opens it; appDebugLog feeds it; the main loop writes it out.
#pragma once

#include <cstddef>
#include <string>

namespace DebugLogFile {

// A log file never grows past this many bytes; the line saying so fits inside.
constexpr size_t kBound = 1u << 20;

// Starts a new log.txt in folder (made when missing; the game's is Folders::DefaultState()): an existing log.txt becomes log.1.txt first,
// replacing the one before. From then on every debug line is buffered and written out by Flush, up to
// bound bytes; past it one line says so and the rest is dropped. False, after one line on standard
// error, when the folder or the file cannot be made: the debug log is then dropped and the game plays
// on. A log already open is closed first.
bool Open(const std::string& folder, size_t bound = kBound);

// Whether a log file is open.
bool IsOpen();

// Writes the buffered lines when a second has passed since the last write, or at once with now. A
// failed write (disk full) closes the file after one line on standard error. Called once a frame by
// the main loop; allocates nothing.
void Flush(bool now = false);

// Writes what is buffered and closes the file. Also run at exit.
void Close();

// Appends text to the buffer when a file is open (appDebugLog and appDebugPrintf call it). Never
// writes to the file itself unless the buffer is full. Safe from any thread.
void Append(const char* text, size_t length);

} // namespace DebugLogFile
