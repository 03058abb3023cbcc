// The sound manager's name lookups: a team or footballer name, folded into a key, to a row of the
// sorted name tables. Used by the match commentary.
#include "audio/SoundCues.h"
#include "audio/SoundManager.h"
#include "audio/SoundNameKey.h"

#include <cstdio>
#include <cstring>

// Maps team names, footballer names and match minutes to rows of the sound tables; the only state
// kept is a minute table built once. A name is folded into a short key, BinarySearch finds the
// first row that matches it, and the callers add an offset or count the matching rows that follow.
// The name tables must be sorted in ZQ_strcmp's order, or the search misses rows.
int CSoundManager::ZQ_strcmp(const char* key, const char* row) {
    size_t i = 0;
    while (key[i] == row[i]) {
        if (key[i] == '\0')
            return 0;
        ++i;
    }
    // A row matches up to its '.', so the key "smith" equals the row "smith.x".
    if (key[i] == '\0' && row[i] == '.')
        return 0;
    return static_cast<unsigned char>(key[i]) - static_cast<unsigned char>(row[i]);
}

// A match moves hi to mid instead of stopping, so lo ends on the first of several equal rows. lo
// never leaves the table, even when hi drops below it.
int CSoundManager::BinarySearch(const char* key, int count, bool teams) {
    auto row = [teams](int r) { return teams ? kcTeamNameList[r] : kcNameList[r]; };
    const int rows = teams ? kTeamNameRows : kNameRows;
    if (count > rows)
        count = rows;
    if (count <= 0)
        return -1;
    int lo = 0, hi = count - 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = ZQ_strcmp(key, row(mid));
        if (c > 0)
            lo = mid + 1;
        else if (c == 0)
            hi = mid;
        else
            hi = mid - 1;
    }
    return ZQ_strcmp(key, row(lo)) == 0 ? lo : -1;
}

int CSoundManager::FindTeamSound(const char* name, int variant) {
    if (name == nullptr || !IsLetter(name[0]))
        return -1;
    char key[kSoundKeyBytes] = {};
    if (FoldSoundName(name, key) == 0)
        return -1;
    const int row = BinarySearch(key, kTeamNameRows, true);
    if (row < 0)
        return -1;
    // For these two teams variant 0 gives row + 1 and variant 1 gives row + 2, the same row as
    // variant 2.
    if (ZQ_strcmp(key, kcTeamNameList[kTeamExceptionRowA]) == 0 ||
        ZQ_strcmp(key, kcTeamNameList[kTeamExceptionRowB]) == 0) {
        if (variant == 0)
            return row + 1;
        if (variant == 1)
            return row + 2;
    }
    return row + variant;
}

int CSoundManager::FindSoundIndex(const char* name, int& count) {
    char primary[kSoundKeyBytes], second[kSoundKeyBytes];
    if (!FootballerSoundKeys(name, primary, second))
        return -1;
    // "O'Neil" is looked up as "oneil" first, and as "neil" only when that has no row.
    int row = BinarySearch(primary, kNameRows, false);
    if (row < 0 && second[0] != '\0')
        row = BinarySearch(second, kNameRows, false);
    if (row < 0)
        return -1;
    // count is added to, never reset, so the caller sets it first; a failed lookup leaves it
    // unchanged.
    count += 1;
    if (row <= kNameRows - 2 && ZQ_strcmp(primary, kcNameList[row + 1]) == 0)
        count += 1;
    if (row <= kNameRows - 3 && ZQ_strcmp(primary, kcNameList[row + 2]) == 0)
        count += 1;
    return row;
}

namespace {
// "vfx_current_time_" + the ordinal of n (1st, 2nd, 3rd, 4th ... 11th, 12th, 13th ... 21st) + "_mark".
void MinuteCueName(int n, char* out, size_t size) {
    const char* suffix = "th";
    // 11 to 13 and 111 to 113 keep "th", while 101 gives "101st".
    if (n % 100 < 11 || n % 100 > 13) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    std::snprintf(out, size, "vfx_current_time_%d%s_mark", n, suffix);
}

struct SMinuteCues {
    int cue[120];
    SMinuteCues() {
        char name[kSoundCueNameBytes];
        for (int m = 0; m < 120; ++m) {
            cue[m] = -1;
            MinuteCueName(m + 1, name, sizeof name);
            // The lowest matching id wins.
            for (int id = 0; id < kSoundCueCount; ++id)
                if (std::strncmp(kcSFXFiles[id], name, kSoundCueNameBytes) == 0) {
                    cue[m] = id;
                    break;
                }
        }
    }
};
} // namespace

int CSoundManager::FindMinuteSound(int m) {
    static const SMinuteCues table;
    return m >= 0 && m < 120 ? table.cue[m] : -1;
}
