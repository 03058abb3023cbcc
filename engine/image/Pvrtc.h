// PVRTC texture data at 2 and 4 bits a pixel: the decoder that expands one level to 8-bit RGBA rows,
// and the encoder of the image tool. Used by the ".pvr" reader (PvrFile) and tools/image.
#pragma once

#include <cstddef>
#include <cstdint>

// Level data, as the ".pvr" reader and the image tool both lay it out:
// - A level is width x height pixels, both powers of two. It is stored as 64-bit words, each for a
//   block of 4 x 4 pixels (4 bpp) or 8 x 4 pixels (2 bpp), over at least 2 x 2 words: a level smaller
//   than 8 x 8 (4 bpp) or 16 x 8 (2 bpp) is stored at that padded size and its pixels are the top-left
//   ones of the padded picture. So a level takes max(w, 8) x max(h, 8) / 2 bytes at 4 bpp and
//   max(w, 16) x max(h, 8) / 4 bytes at 2 bpp (PvrtcLevelSize); that is also the size GL's PVRTC
//   extension gives such levels.
// - Words lie in reflected Morton order: the index of the word at block column X and row Y interleaves
//   the low bits of X and Y, Y's bit lowest, for as many bits as the smaller block count needs; the
//   larger dimension's remaining high bits follow above them.
// - A word is a little-endian u64. Bits 0-31: modulation. Bit 32: mode M. Bits 33-47: colour A. Bits 48-63:
//   colour B. Each colour's top bit set means opaque (A: R5 G5 B4, B: R5 G5 B5), clear means translucent
//   (A: A3 R4 G4 B3, B: A3 R4 G4 B4), fields from the high bits down.
// - Pixel colour: the A and B colours of the four words nearest the pixel (block centres at (2, 2) of
//   4 x 4 blocks, (4, 2) of 8 x 4 blocks, wrapping around the picture's edges) are interpolated bilinearly
//   and blended by the pixel's modulation weight w in eighths: (A x (8 - w) + B x w) / 8.
// - 4 bpp modulation: two bits a pixel, row by row from bit 0. M = 0: weights 0, 3, 5, 8. M = 1: 0, 4,
//   4 with alpha 0 ("punch-through"), 8.
// - 2 bpp modulation: M = 0: one bit a pixel (weight 0 or 8), row by row. M = 1: two-bit values (weights as
//   4 bpp M = 1) for the pixels whose x + y is even, eight a row; bit 0 selects how the others are
//   filled: 0 the rounded mean of their four neighbours, 1 the mean of the two vertical neighbours when
//   bit 20 is set, else of the two horizontal ones. Pixel (0, 0), and pixel (4, 2) when bit 0 is set,
//   keep one bit only (0 or weight 8).

// Bytes of one level's data, padded as above; 0 for a zero or negative size.
size_t PvrtcLevelSize(int width, int height, bool twoBit);

// Expands one level to width x height pixels of 8-bit R, G, B, A, rows in stored order, into rgbaOut.
// False, writing nothing, when width or height is not a power of two or size is less than
// PvrtcLevelSize: it never reads more than the level's bytes.
bool PVRTCDecompress(const void* compressed, size_t size, int do2bitMode, int width, int height, uint8_t* rgbaOut);

// Encodes width x height RGBA pixels (powers of two) into PvrtcLevelSize bytes at out, for the image tool:
// fair rather than best (a smooth picture comes back at 30 dB or more at 4 bpp). A level smaller than the
// padded size is encoded as the padded picture tiled with it. False for sizes that are not powers of two.
bool PvrtcCompress(const uint8_t* rgba, int width, int height, bool twoBit, uint8_t* out);
