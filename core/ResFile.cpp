// The pack reader: index loading with its bounds, hashed lookup, and the checked unpacking of a
// record through zlib or liblzma.
#include "core/ResFile.h"

#include "core/FileStream.h"
#include "core/PlatformServices.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

// zlib cannot inflate to more than about 1032 times its input.
static constexpr long long kZlibMaxRatio = 1032;

CResFile::~CResFile() { Close(); }

// The three public opens differ only in the stream method passed in. A stream that does not open
// is deleted here and the pack already open stays as it was; one that opens passes to OpenStream,
// which keeps it or deletes it.
bool CResFile::OpenFile(bool (CFileStream::*open)(const char*, int), const char* name) {
    CFileStream* stream = new CFileStream;
    if (!(stream->*open)(name, kFileRead)) {
        delete stream;
        m_lastProblem = std::string("cannot open ") + (name ? name : "(null)");
        return false;
    }
    return OpenStream(stream, name);
}

bool CResFile::Open(const char* name) { return OpenFile(&CFileStream::Open, name); }
bool CResFile::OpenNewDB(const char* name) { return OpenFile(&CFileStream::OpenNewDB, name); }
bool CResFile::OpenPath(const char* path) { return OpenFile(&CFileStream::OpenPath, path); }

bool CResFile::OpenStream(CStream* stream, const char* name) {
    // The former pack goes before the new one is checked, so a refused stream leaves no pack open.
    Close();
    m_name = name ? name : "";
    int length = stream->GetLength();
    int count = stream->ReadIntLE();
    int method = stream->ReadIntLE();
    // Two four-byte fields come first, then count + 1 entries of eight bytes. Three records take
    // 32 index bytes, so the first record can start at 40. The sum is done in 64 bits because a
    // damaged count could overflow an int.
    long long indexBytes = 8LL * (static_cast<long long>(count) + 1);
    if (stream->RanShort() || count < 0 || length - 8LL < indexBytes) {
        char text[200];
        snprintf(text, sizeof(text), "not a pack: an index of %d records does not fit in its %d bytes",
                 count, length);
        m_lastProblem = text;
        appDebugLog(("CResFile " + m_name).c_str(), text);
        delete stream;
        return false;
    }

    std::vector<uint8_t> raw(static_cast<size_t>(indexBytes));
    stream->Read(raw.data(), static_cast<int>(indexBytes));
    m_index = new IndexEntry[count + 1];
    // The entry after the last record is read as well: its offset marks where that record ends.
    // Locate depends on it, and lookups leave it out.
    for (int i = 0; i <= count; ++i) {
        m_index[i].hash = ByteOrder::UIntLE(&raw[8 * i]);
        // The offset is signed, so a damaged one can be negative; Locate refuses it as lying
        // before m_indexEnd.
        m_index[i].offset = static_cast<int32_t>(ByteOrder::UIntLE(&raw[8 * i + 4]));
    }
    m_pStream = stream;
    m_count = count;
    m_method = method;
    m_length = length;
    m_indexEnd = static_cast<int>(8 + indexBytes);
    m_reported.assign(static_cast<size_t>(count), false);
    CheckIndexOrder();
    return true;
}

// Lookups assume hash order; a pack written otherwise is still read safely but may miss records.
void CResFile::CheckIndexOrder() {
    for (int i = 1; i < m_count; ++i) {
        // Equal hashes count as out of order too, because a lookup reaches only the first of them.
        // The first fault found ends the check.
        if (m_index[i - 1].hash >= m_index[i].hash) {
            char text[160];
            snprintf(text, sizeof(text), "index entry %d is out of hash order; lookups may miss records",
                     i);
            m_lastProblem = text;
            appDebugLog(("CResFile " + m_name).c_str(), text);
            return;
        }
    }
}

void CResFile::Close() {
    delete[] m_index;
    m_index = nullptr;
    delete m_pStream;
    m_pStream = nullptr;
    m_count = 0;
    m_reported.clear();
    // Swapping with an empty vector gives the memory back, where clear() would keep it.
    std::vector<uint8_t>().swap(m_packed);
}

uint32_t CResFile::ComputeHash(const char* name) {
    uint32_t h = 0;
    if (!name)
        return 0;
    for (int i = 0; i < kMaxNameLength && name[i]; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (c == '/')
            c = '\\';
        // Multiplies by 31 and adds each byte after folding case and slashes, so "A/b" and "a\B"
        // both give (97 * 31 + 92) * 31 + 98 = 96167. Bytes from 0x80 up add as negative numbers
        // modulo 2^32 (0xE9 adds -23), whatever the sign of char on the platform.
        h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
    }
    return h;
}

// Only hashes are compared, so two names with one hash find the same record. The result points
// into m_index and is valid until the pack is closed or another is opened.
void* CResFile::FindRecord(const char* name) {
    if (m_count <= 0)
        return nullptr;
    uint32_t h = ComputeHash(name);
    IndexEntry* end = m_index + m_count;
    IndexEntry* it = std::lower_bound(m_index, end, h,
                                      [](const IndexEntry& e, uint32_t key) { return e.hash < key; });
    return it != end && it->hash == h ? it : nullptr;
}

int CResFile::IndexOf(const void* record) const {
    if (!record || !m_index)
        return -1;
    // The pointer comes from the caller and may point anywhere, so it is compared as an integer.
    // An address inside an entry, or that of the closing entry, gives -1.
    auto at = reinterpret_cast<uintptr_t>(record);
    auto first = reinterpret_cast<uintptr_t>(m_index);
    if (at < first || (at - first) % sizeof(IndexEntry) != 0)
        return -1;
    uintptr_t i = (at - first) / sizeof(IndexEntry);
    return i < static_cast<uintptr_t>(m_count) ? static_cast<int>(i) : -1;
}

void CResFile::Report(int index, const char* problem) {
    char text[320];
    snprintf(text, sizeof(text), "record %d (hash %08x): %s", index, m_index[index].hash, problem);
    // The last problem is updated on each call, but a record is logged only once, so repeated
    // reads of a damaged record do not fill the log.
    m_lastProblem = text;
    if (m_reported[static_cast<size_t>(index)])
        return;
    m_reported[static_cast<size_t>(index)] = true;
    appDebugLog(("CResFile " + m_name).c_str(), text);
}

bool CResFile::Locate(int index, Extent& extent) {
    // A record runs to the offset of the next entry. The least size of 5 is the four-byte unpacked
    // size and one payload byte; the test also catches a next offset below this one. Offsets 40
    // and 52 give 12 stored bytes, 8 of them payload.
    long long offset = m_index[index].offset;
    long long next = m_index[index + 1].offset;
    const char* problem = nullptr;
    if (offset < m_indexEnd)
        problem = "its offset lies inside the header or before the file";
    else if (next > m_length)
        problem = "it runs past the end of the file";
    else if (next - offset < 5)
        problem = "its stored size leaves no payload";
    if (problem) {
        Report(index, problem);
        return false;
    }
    extent.offset = static_cast<int>(offset);
    extent.stored = static_cast<int>(next - offset);
    return true;
}

// Reads U and leaves the stream at the payload.
bool CResFile::ReadUnpackedSize(int index, const Extent& extent, uint32_t& size) {
    // ReadRecord reads the payload straight after this call, so nothing may move the stream in
    // between.
    m_pStream->SetPosition(extent.offset);
    size = m_pStream->ReadUIntLE();
    // What follows the size field bounds the size by method: stored records must match it exactly,
    // and 10 zlib bytes may claim at most 10320.
    long long payload = extent.stored - 4;
    char problem[160] = "";
    if (m_pStream->RanShort())
        snprintf(problem, sizeof(problem), "the file could not be read");
    else if (size == 0 || size > static_cast<uint32_t>(kMaxUnpackedSize))
        snprintf(problem, sizeof(problem), "unpacked size %u is out of bounds", size);
    else if (m_method == 0 && size != payload)
        snprintf(problem, sizeof(problem), "unpacked size %u differs from the stored %lld bytes", size, payload);
    else if (m_method == 1 && size > payload * kZlibMaxRatio)
        snprintf(problem, sizeof(problem), "unpacked size %u is beyond what %lld zlib bytes hold", size, payload);
    else if (m_method < 0 || m_method > 2)
        snprintf(problem, sizeof(problem), "unknown packing method %d", m_method);
    if (problem[0]) {
        Report(index, problem);
        return false;
    }
    return true;
}

unsigned CResFile::GetRecordSize(void* record) {
    int index = IndexOf(record);
    Extent extent;
    uint32_t size = 0;
    // A valid record is never empty, so 0 always means failure. The call moves the stream
    // position.
    if (index < 0 || !Locate(index, extent) || !ReadUnpackedSize(index, extent, size))
        return 0;
    return size;
}

unsigned CResFile::GetRecordPackedSize(void* record) {
    int index = IndexOf(record);
    Extent extent;
    if (index < 0 || !Locate(index, extent))
        return 0;
    // Includes the four bytes of the size field.
    return static_cast<unsigned>(extent.stored);
}

bool CResFile::Unpack(const uint8_t* payload, int size, uint8_t* dst, uint32_t unpacked) {
    if (m_method == 1) {
        // On entry this is the room in dst, on return the bytes written. Output shorter than the
        // stated size counts as damage, here and for LZMA below.
        uLongf produced = unpacked;
        return uncompress(dst, &produced, payload, static_cast<uLong>(size)) == Z_OK && produced == unpacked;
    }
    size_t produced = 0;
    return LzmaRamDecompress(payload, static_cast<size_t>(size), dst, unpacked, &produced) == 0 &&
           produced == unpacked;
}

int CResFile::ReadRecord(void* record, void* dst, unsigned len) {
    auto* out = static_cast<uint8_t*>(dst);
    int index = IndexOf(record);
    if (index < 0) {
        m_lastProblem = "not a record of this pack";
        appDebugLog(("CResFile " + m_name).c_str(), m_lastProblem.c_str());
        return 1;
    }
    Extent extent;
    uint32_t size = 0;
    if (!Locate(index, extent) || !ReadUnpackedSize(index, extent, size)) {
        // A damaged record leaves the buffer zeroed, so a caller that ignores the result sees no
        // stale bytes. A buffer that is too small, below, is left as it was.
        if (out)
            memset(out, 0, len);
        return 1;
    }
    if (!out || size > len) {
        char problem[120];
        snprintf(problem, sizeof(problem), "a buffer of %u bytes cannot hold its %u bytes", len, size);
        Report(index, problem);
        return 1;
    }

    int payload = extent.stored - 4;
    if (m_method == 0) {
        if (m_pStream->Read(out, payload) == payload) {
            // The first and last payload bytes are stored exchanged, and exchanging them again
            // restores the data: 03 02 01 becomes 01 02 03. A payload of one byte swaps with
            // itself.
            std::swap(out[0], out[payload - 1]);
            return 0;
        }
        Report(index, "the file could not be read");
    } else {
        // The packed bytes go through one working buffer kept with the pack, so reading many records
        // costs what the decoder costs, not a fresh allocation (and its page faults) each time.
        if (m_packed.size() < static_cast<size_t>(payload))
            m_packed.resize(static_cast<size_t>(payload));
        // The buffer only grows and may be longer than this record, so the steps below go by
        // payload and not by its size.
        uint8_t* packed = m_packed.data();
        if (m_pStream->Read(packed, payload) != payload) {
            Report(index, "the file could not be read");
        } else {
            // Must come before decoding, since the exchange was made on the packed bytes.
            std::swap(packed[0], packed[payload - 1]);
            if (Unpack(packed, payload, out, size))
                return 0;
            Report(index, m_method == 1 ? "its zlib payload is damaged" : "its LZMA payload is damaged");
        }
    }
    // Reached by failed reads and failed decoding alike; it wipes whatever the decoder had already
    // written.
    memset(out, 0, len);
    return 1;
}

int CResFile::LzmaRamDecompress(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize,
                                size_t* outProcessed) {
    // The header takes 14 bytes: two single bytes, the dictionary size at 2 and the unpacked size
    // at 6.
    if (!in || inSize < 14)
        return 1;
    *outProcessed = 0;
    if (in[0] > 1 || in[1] >= 9 * 5 * 5)
        return 1;

    lzma_options_lzma options;
    memset(&options, 0, sizeof(options));
    // One byte packs three settings as (pb * 5 + lp) * 9 + lc, hence the limit of 225 above. The
    // value 93 gives lc 3, lp 0 and pb 2.
    unsigned properties = in[1];
    options.lc = properties % 9;
    options.lp = properties / 9 % 5;
    options.pb = properties / 45;
    // The dictionary never needs to exceed the output, and a damaged size must not make the decoder
    // reserve gigabytes.
    size_t dictionary = ByteOrder::UIntLE(in + 2);
    // With 1000 bytes of output, a stated 64 MiB dictionary comes down to 4096, the smallest
    // liblzma takes.
    dictionary = std::min(dictionary, std::max<size_t>(outSize, LZMA_DICT_SIZE_MIN));
    options.dict_size = static_cast<uint32_t>(std::max<size_t>(dictionary, LZMA_DICT_SIZE_MIN));
    // The size is known, so the stream may end with or without an end marker.
    options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    lzma_set_ext_size(options, outSize);

    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    size_t inPos = 0;
    size_t outPos = 0;
    // Decoding starts after the header, so inPos counts from there and must end at inSize - 14.
    lzma_ret result = lzma_raw_buffer_decode(filters, nullptr, in + 14, &inPos, inSize - 14, out, &outPos, outSize);
    // Lack of memory has its own code, apart from damage; Unpack treats both as failure.
    if (result == LZMA_MEM_ERROR)
        return 2;
    // The stream must end where the input does: a stated size below the stream's is damage too.
    if (result != LZMA_OK || inPos != inSize - 14)
        return 1;
    *outProcessed = outPos;
    return 0;
}

int CResFile::LzmaRamGetUncompressedSize(const uint8_t* in, size_t inSize, size_t* outSize) {
    // The size field has eight bytes, and a size that needs the upper four is refused. E8 03 00 00
    // followed by four zeros gives 1000. On failure outSize is not written.
    if (!in || inSize < 14 || in[10] || in[11] || in[12] || in[13])
        return 1;
    *outSize = ByteOrder::UIntLE(in + 6);
    return 0;
}
