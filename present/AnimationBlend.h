// Whether players' animations blend: while clear, a player's pose and facing blend from his
// previous animation over the frames of the tuning variable BLENDING_NB_FRAMES; while set, a new
// animation shows at once. The tuning editor sets it; drawing the players reads it.
#pragma once

inline unsigned char g_bIsDisableAnimationBlend = 0;
