// The cue table and the name-clip tables, compiled from what the soundtable tool made at build time.
// Read through audio/SoundCues.h.
#include "SoundTables.inc"
