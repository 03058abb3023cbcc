// Builds packs: checks the record names, packs each payload with zlib or liblzma and writes header,
// index and records in hash order.
#include "core/ResFileWriter.h"

#include "core/ResFile.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <climits>

// Gathers named resources in memory and turns them into one pack. Add files each entry under its
// hash in m_byHash, as a position in m_entries, so a clash can be reported with both names. Write
// sorts pointers to the entries and runs every payload through PackPayload before the first byte
// goes out, because the index in front needs all the offsets. A refused method, a failed packing
// or an oversized pack therefore leaves the stream untouched, while a short write leaves part of a
// pack in it.
bool CResFileWriter::Add(const std::string& name, std::vector<uint8_t> data, std::string& error) {
    if (name.empty() || name.size() > static_cast<size_t>(CResFile::kMaxNameLength) ||
        name.find('\0') != std::string::npos) {
        error = "\"" + name + "\": a record name has 1 to 127 characters";
        return false;
    }
    if (data.empty()) {
        error = "\"" + name + "\": a record may not be empty";
        return false;
    }
    if (data.size() > static_cast<size_t>(CResFile::kMaxUnpackedSize)) {
        error = "\"" + name + "\": larger than the " + std::to_string(CResFile::kMaxUnpackedSize) +
                " bytes a record may hold";
        return false;
    }
    // The hash ignores case and the kind of slash, so "A/b" and "a\B" clash just as a repeated
    // name does.
    uint32_t hash = CResFile::ComputeHash(name.c_str());
    // The position stored is the one the push_back below fills; emplace changes nothing when the
    // hash is taken.
    auto [it, added] = m_byHash.emplace(hash, m_entries.size());
    if (!added) {
        error = "\"" + m_entries[it->second].name + "\" and \"" + name +
                "\" have the same hash; rename one of them";
        return false;
    }
    m_entries.push_back({hash, name, std::move(data)});
    return true;
}

bool CResFileWriter::LzmaRamCompress(const uint8_t* data, size_t size, std::vector<uint8_t>& container,
                                     bool endMarker) {
    lzma_options_lzma options;
    // lzma_lzma_preset returns true on failure.
    if (lzma_lzma_preset(&options, 6))
        return false;
    // A dictionary larger than the data buys nothing and costs the reader memory.
    options.dict_size = static_cast<uint32_t>(
        std::max<size_t>(LZMA_DICT_SIZE_MIN, std::min<size_t>(options.dict_size, size)));
    // With liblzma's plain LZMA1 filter a raw stream always gets the end marker; the extended
    // filter makes it optional.
    options.ext_flags = endMarker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    // LZMA1 grows incompressible data by a little over 1%; a quarter more is ample room.
    container.assign(14 + size + size / 4 + 1024, 0);
    container[0] = 0;
    // Preset 6 has lc 3, lp 0 and pb 2, which gives (2 * 5 + 0) * 9 + 3 = 93.
    container[1] = static_cast<uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc);
    ByteOrder::PutIntLE(&container[2], static_cast<int>(options.dict_size));
    ByteOrder::PutIntLE(&container[6], static_cast<int>(static_cast<uint32_t>(size)));
    // Widened before the shift, since shifting a 32-bit size_t by 32 is undefined.
    ByteOrder::PutIntLE(&container[10], static_cast<int>(static_cast<uint64_t>(size) >> 32));
    // The encoder appends at this position and moves it on, so it ends as the length of header and
    // stream together.
    size_t written = 14;
    if (lzma_raw_buffer_encode(filters, nullptr, data, size, container.data(), &written, container.size()) !=
        LZMA_OK)
        return false;
    container.resize(written);
    return true;
}

bool CResFileWriter::PackPayload(int method, const uint8_t* data, size_t size, std::vector<uint8_t>& payload,
                                 bool lzmaEndMarker) {
    switch (method) {
    case 0:
        payload.assign(data, data + size);
        break;
    case 1: {
        // In: the room for the worst case. Out: the length really used, to which the payload is
        // then cut.
        uLongf packed = compressBound(static_cast<uLong>(size));
        payload.resize(packed);
        if (compress2(payload.data(), &packed, data, static_cast<uLong>(size), 9) != Z_OK)
            return false;
        payload.resize(packed);
        break;
    }
    case 2:
        if (!LzmaRamCompress(data, size, payload, lzmaEndMarker))
            return false;
        break;
    default:
        return false;
    }
    // "abcd" becomes "dbca", and the same exchange restores it. front() and back() are undefined
    // on an empty vector.
    if (!payload.empty())
        std::swap(payload.front(), payload.back());
    return true;
}

bool CResFileWriter::Write(CStream& out, std::string& error) {
    if (m_method < 0 || m_method > 2) {
        error = "unknown method " + std::to_string(m_method);
        return false;
    }
    std::vector<const Entry*> order;
    for (const Entry& entry : m_entries)
        order.push_back(&entry);
    // Add keeps hashes unique, so the order does not depend on the order of adding.
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->hash < b->hash; });

    std::vector<std::vector<uint8_t>> payloads(order.size());
    std::vector<int> offsets;
    // The first record follows the header and N+1 index entries: with 2 records at 8 + 8 * 3 = 32.
    // The sum is 64-bit so that the limit test below sees the true value.
    long long offset = 8 + 8 * (static_cast<long long>(order.size()) + 1);
    for (size_t i = 0; i < order.size(); ++i) {
        if (!PackPayload(m_method, order[i]->data.data(), order[i]->data.size(), payloads[i], m_bLzmaEndMarker)) {
            error = "\"" + order[i]->name + "\": packing failed";
            return false;
        }
        offsets.push_back(static_cast<int>(offset));
        offset += 4 + static_cast<long long>(payloads[i].size());
        // Tested after the addition, so the end offset is covered as well as the start of the next
        // record.
        if (offset > INT_MAX) {
            error = "the pack would be larger than 2 GB";
            return false;
        }
    }
    offsets.push_back(static_cast<int>(offset));

    out.WriteIntLE(static_cast<int>(order.size()));
    out.WriteIntLE(m_method);
    // The extra round writes the end entry, with hash 0.
    for (size_t i = 0; i <= order.size(); ++i) {
        out.WriteIntLE(static_cast<int>(i < order.size() ? order[i]->hash : 0));
        out.WriteIntLE(offsets[i]);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        out.WriteIntLE(static_cast<int>(order[i]->data.size()));
        out.Write(payloads[i].data(), static_cast<int>(payloads[i].size()));
    }
    if (out.RanShort()) {
        error = "the pack could not be written whole";
        return false;
    }
    return true;
}
