// The image tool's conversions: an RGBA picture into the bytes of a ".gtx" or ".pvr" file in one of the
// formats the game's readers take, rows in the order its reader expects. Used by the image command and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The formats, by the name the content settings use:
//   alpha     GL_ALPHA bytes (the picture's alpha)          2-D images
//   rgb565    GL_RGB 5-6-5                                  every reader
//   rgba4444  GL_RGBA 4-4-4-4                               every reader
//   rgba5551  GL_RGBA 5-5-5-1 (alpha set from 128)          2-D images, textures
//   rgb       GL_RGB bytes, 3 a pixel                       textures and in-memory images only: a 2-D image
//                                                           reads 4 bytes a pixel but GL takes 3
//   rgba      GL_RGBA bytes, 4 a pixel                      2-D images, textures
//   palette8  GL_PALETTE8_R5_G6_B5_OES, one palette         2-D images, textures, indexed images
//   palette4  GL_PALETTE4_R5_G6_B5_OES (even widths)        2-D images
//   pvrtc4, pvrtc2  ".pvr", PVRTC 4 or 2 bpp with every mip-map level down to 1 x 1 (power-of-two sizes)
// Palettes hold the colour key 0xF81F at entry 0, which the readers turn transparent, then the picture's
// colours in the order they first appear; pixels with alpha below 128 take the key.
enum class ImageFormat { Alpha, Rgb565, Rgba4444, Rgba5551, Rgb, Rgba, Palette8, Palette4, Pvrtc4, Pvrtc2 };

// The row a file holds first. Sprites, fonts and glyph sheets load unflipped and the 2-D quad maps their
// source row 0 to v = 1, so they are stored bottom-up (the picture's last row first); pictures that their
// reader flips on loading, and textures, are stored top-down.
enum class RowOrder { BottomUp, TopDown };

bool ParseImageFormat(const std::string& name, ImageFormat& format);
bool ParseRowOrder(const std::string& name, RowOrder& order);
bool IsPvrFormat(ImageFormat format);

// The whole file for a width x height RGBA picture (rows top first); false with the reason in error (too
// many colours for a palette, an odd palette-4 width, a PVRTC size that is not a power of two, a size
// beyond what the file can hold).
bool ConvertImage(const std::vector<uint8_t>& rgba, int width, int height, ImageFormat format, RowOrder order,
                  std::vector<uint8_t>& file, std::string& error);

// A PNG file read into RGBA rows (top first), and written from them; false with the reason in error.
// The reader takes at most 64 MiB through the tools' bounded reader, and refuses what is not a PNG.
bool ReadPngFile(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error);
bool WritePngFile(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error);
