// The indexed image: palettes, indices and mask read from ".gtx" files, and palette edits.
#include "engine/image/IndexedImage.h"

#include "core/Stream.h"
#include "engine/image/GtxFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// Turns the body of an indexed ".gtx" file into arrays the image owns: the palettes first, then
// the index bytes. SetPaletteColor and MergePal edit the palettes in place afterwards, and
// LoadMaskBitmap adds a mask, which must match the sizes set here. After a refused file the sizes
// and the palette count stay 0, so palette edits do nothing and a mask is turned down.
CIndexedImage::CIndexedImage(CStream& stream, const char* name) {
    m_kind = 0;
    m_bitsPerPixel = 8;
    GtxImage file;
    if (!GtxFile::Read(stream, GtxReader::Indexed, name, file))
        return;
    m_paletteCount = file.header.paletteCount;
    int entries = m_paletteCount * 256;
    m_pPalettes = new uint16_t[static_cast<size_t>(entries)];
    for (int i = 0; i < entries; ++i)
        m_pPalettes[i] = static_cast<uint16_t>(ByteOrder::UShortLE(file.body.data() + 2 * i));
    size_t pixels = file.body.size() - static_cast<size_t>(file.layout.paletteBytes);
    m_pPixels = new uint8_t[pixels];
    memcpy(m_pPixels, file.body.data() + file.layout.paletteBytes, pixels);
    SetSize(file.header.width, file.header.height, file.header.width);
}

CIndexedImage::~CIndexedImage() {
    delete[] m_pPixels;
    delete[] m_pMask;
    delete[] m_pPalettes;
}

void CIndexedImage::SetPaletteColor(int rgb, int index) {
    if (index < 0 || index >= m_paletteCount * 256)
        return;
    // Each shift drops a channel's low bits and lands it in its field: 0x00FF8040 gives 0xF800,
    // 0x0400 and 0x0008, together 0xFC08.
    m_pPalettes[index] = static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

void CIndexedImage::MergePal(int index, const uint16_t* entries, int count) {
    int total = m_paletteCount * 256;
    if (!entries || index < 0 || index >= total || count <= 0)
        return;
    // The copy stops at the last entry: with one palette, index 250 and count 10, six entries are
    // written.
    memcpy(m_pPalettes + index, entries, sizeof(uint16_t) * static_cast<size_t>(std::min(count, total - index)));
}

bool CIndexedImage::LoadMaskBitmap(CStream& stream, const char* name) {
    TextureHeader header;
    if (!GtxFile::ReadHeader(stream, header)) {
        LogImageProblem(name, "shorter than an image header; no mask");
        return false;
    }
    if (IsMissing() || header.width != m_width || header.height != m_height) {
        char text[160];
        snprintf(text, sizeof(text), "a %u x %u mask does not fit a %d x %d image; no mask", header.width,
                 header.height, m_width, m_height);
        LogImageProblem(name, text);
        return false;
    }
    long long skip = header.paletteCount * 512LL;
    long long size = static_cast<long long>(m_width) * m_height;
    if (skip + size > stream.GetLength() - stream.GetPosition()) {
        LogImageProblem(name, "the mask's indices are cut short; no mask");
        return false;
    }
    stream.Skip(static_cast<int>(skip));
    // The old mask goes only after the size and length checks have passed, so a file refused above
    // leaves it in place.
    delete[] m_pMask;
    m_pMask = new uint8_t[static_cast<size_t>(size)];
    stream.Read(m_pMask, static_cast<int>(size));
    return true;
}
