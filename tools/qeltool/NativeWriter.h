// Our writer of native music files from a text description, and the dump of what the engine's reader
// parsed. Used by qeltool qln and qln-dump, the engine's tests, benchmarks and fuzz seeds.
//
// A description holds one item a line ('#' starts a comment); names are single words, options key=value:
//   format pcm|ima [rate=22050] [channels=1] [block-align=B]
//   segment NAME (tone=HZ seconds=S | tone=HZ frames=N | level=V frames=N | wav=PATH) [cues=C1,C2,...]
//                                             (level: the constant sample V in every channel)
//   rule NAME [type=T] [sync=S] [start=M] [tail=0|1] [fade-in=S] [fade-in-at=S] [fade-out=S] [fade-out-delay=S]
//   playlist NAME [mode=turns|interleave] [loops=L]
//   group PLAYLIST NAME [kind=sequential|random] [depth=D] [passes=P] [budget=B]
//   element PLAYLIST GROUP SEGMENT [start=M] [tail=0|1] [plays=N] [weight=W]
//   state NAME PLAYLIST                       (a name may repeat: the reader keeps the later)
//   transition FROM TO [rule=NAME|none] [restart=0|1]
//   chunk ID BYTES [after=ID]                 (a chunk the reader does not know, after "Segm" by default)
// Chunks are written in the reader's order; transitions in the order given, never sorted.
#pragma once

#include <string>

namespace qel {
struct NativeFile;
}

// The file's bytes from a description; relative WAV paths are taken from baseDir. False with the line
// and the reason in error.
bool BuildNativeFile(const std::string& description, const std::string& baseDir, std::string& out, std::string& error);

// What the reader parsed: a count line ("segments=S states=T playlists=P rules=R"), then a line for the
// format, each segment (frames, bytes and cues), state, transition list, playlist and the chunk counts.
std::string DumpNativeFile(const qel::NativeFile& file);
