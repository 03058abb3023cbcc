// The writer of pack files in the layout CResFile reads (see ResFile.h).
// Used by the pak tool, and by tests, fuzzing seeds and benchmarks to build packs.
#pragma once

#include "core/Stream.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CResFileWriter {
public:
    // method: 0 stored, 1 zlib at level 9, 2 LZMA.
    explicit CResFileWriter(int method) : m_method(method) {}

    // Adds a resource under its record name. False, with the reason in error, for an empty resource,
    // a name longer than 127 characters, a resource beyond the unpacked size limit, or a name whose
    // hash another name already has (the message names both).
    bool Add(const std::string& name, std::vector<uint8_t> data, std::string& error);
    // Packs every resource and writes the whole pack to out. False with a message when the method is
    // unknown, the pack would not fit in 2 GB, or the stream could not take every byte.
    bool Write(CStream& out, std::string& error);

    // The payload of one record as the pack stores it: packed by the method, with its first and last
    // byte exchanged. False for an unknown method or a failing packer.
    static bool PackPayload(int method, const uint8_t* data, size_t size, std::vector<uint8_t>& payload,
                            bool lzmaEndMarker = false);
    // A method-2 container of data; with endMarker the stream also ends with LZMA's end marker.
    static bool LzmaRamCompress(const uint8_t* data, size_t size, std::vector<uint8_t>& container,
                                bool endMarker);

    // Whether method-2 records end with an end marker; the reader accepts both.
    bool m_bLzmaEndMarker = false;

private:
    struct Entry {
        uint32_t hash;
        std::string name;
        std::vector<uint8_t> data;
    };
    int m_method;
    std::vector<Entry> m_entries;
    std::unordered_map<uint32_t, size_t> m_byHash;
};
