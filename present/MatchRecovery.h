// State the match-playing state keeps across an interruption of the application.
// The shell resets it at start-up.
#pragma once

// The match state's step counter for recovering after an interruption.
extern int intSteps;
