// The clip vocabulary of footballers and officials: clip file names by action, the turn of each
// player clip and the mirror map. Read by the scene, the test viewer and the tuning editor.
#pragma once

#include <cstdint>

constexpr int kActNameCount = 314;
constexpr int kRefereeActNameCount = 36;
constexpr int kMirrorMapCount = 237;
// The one action without a clip.
constexpr int kActionNoClip = 237;

// Clip file names by player action, read from "act\"; row 237 is empty.
extern const char* const szActName[kActNameCount];
// The player action each row of szActName plays: row i plays action i. For the tools that map a clip
// file back to its action.
extern const int* const kActNameAction;
// Clip file names by referee action, read from "referee_act\".
extern const char* const szRefereeActName[kRefereeActNameCount];

// The turn in degrees each player action's clip performs; 0 for clips that keep the heading.
extern int16_t g_iActionRotAngle[kActNameCount];
// For actions 0-236: the action whose clip is this one's mirror image (itself when none).
extern int32_t g_pActionMirrorMap[kMirrorMapCount];

// Fill the two tables above; the scene's constructor calls both. The content is always the same.
void InitializeAnimationBlendRotationBuffer();
void InitialMirrorActionMap();
