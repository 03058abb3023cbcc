// The working copy of the database pack: "res_new_db.pak" in the data folder, made from the assets'
// "res_db.pak", healed when damaged and renewed by the save's upgrade. Used by the game object.
#pragma once

#include <string>

class CResFile;

namespace DatabaseCopy {

constexpr const char* kAssetsName = "res_db.pak";
constexpr const char* kCopyName = "res_new_db.pak";

// Where the two packs are on this machine, by the folder rule.
std::string AssetsPath();
std::string CopyPath();

// Whether the pack at path passes its own checks: it opens and every record unpacks. False with the
// first problem found (a missing file included).
bool IsSound(const std::string& path, std::string& problem);

// At start: makes the copy when it is missing. A copy that fails the checks is kept aside (told once
// on stderr, naming the file kept) and made anew. Each failure logs its real cause; nothing is
// made from an assets pack that fails the checks itself.
void CheckAtStart();

// Copies the assets' pack over the working copy whatever it holds (the save's upgrade renews the
// database this way). False, logged, when the assets' pack is unsound or the copy cannot be written;
// the old copy then stays as it was.
bool Renew();

// Installs a downloaded pack as the working copy: its bytes go to a temporary file beside the copy,
// synced; that file must pass the checks and hold the database's tables; only then is it renamed over
// the copy and the folder synced. False with the reason when a step fails: the copy stays as it was and
// the temporary file is gone.
bool Install(const void* data, size_t length, std::string& problem);

// Opens the database pack: the working copy when it opens and passes the checks, else the assets'
// pack itself (an unwritable data folder), with a log line naming the cause. False when neither does.
bool Open(CResFile& pack);

} // namespace DatabaseCopy
