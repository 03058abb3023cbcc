// Where the game's files live on this machine: the read-only assets folder and the writable data folder.
// Set once by the shell from the command line; the stream layer maps file names onto them.
#pragma once

#include <string>

namespace Folders {

// The read-only folder that "app/native/Data/" names map to.
void SetAssets(const std::string& path);
const std::string& Assets();

// The writable folder that "data/" names map to (saves, replays, the working database copy).
void SetData(const std::string& path);
const std::string& Data();

// $XDG_DATA_HOME/eleven, else $HOME/.local/share/eleven, else "./eleven-data".
std::string DefaultData();
// Where the log file lives: $XDG_STATE_HOME/eleven, else $HOME/.local/state/eleven; empty when neither
// is set.
std::string DefaultState();
// The player's settings folder (the key bindings): $XDG_CONFIG_HOME/eleven, else $HOME/.config/eleven;
// empty when neither is set.
std::string DefaultConfig();

// Creates path and its parents when missing; false when that fails or a non-folder is in the way.
bool Ensure(const std::string& path);

// True when a file can be made in the folder path: it makes one and removes it again.
bool Writable(const std::string& path);

// Whether a file can be written at path: its folder exists and takes new files, and the path is not a
// folder (nor an existing file that cannot be written). Checked before a run that ends in writing it.
bool CanWriteFileAt(const std::string& path);

} // namespace Folders
