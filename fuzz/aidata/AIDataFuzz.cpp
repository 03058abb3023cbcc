// Fuzz target: arbitrary bytes read as each of the three AI data files. Nothing may crash or read
// outside the input; a file of the wrong size is refused, a file of the right size is refused when a
// value is out of its range, either with its tables left zero; an accepted file writes back to the same
// bytes (form.bin's two unread header bytes aside).
// The match tests replay it under another entry name (AIDATA_FUZZ_ENTRY).
#include "match/AIData.h"

#include "core/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#ifndef AIDATA_FUZZ_ENTRY
#define AIDATA_FUZZ_ENTRY LLVMFuzzerTestOneInput
#endif

extern "C" int AIDATA_FUZZ_ENTRY(const uint8_t* data, size_t size) {
    std::vector<uint8_t> copy(data, data + size);
    auto tables = std::make_unique<CAIData>();
    const int length = static_cast<int>(size);
    {
        CMemoryStream in(copy.data(), length);
        const bool ok = tables->ReadFormations(in, "fuzz form.bin");
        if (ok && size != static_cast<size_t>(AIData::kFormSize))
            __builtin_trap();
        if (ok) {
            const std::vector<uint8_t> back = tables->WriteFormations();
            if (std::memcmp(back.data() + 2, data + 2, size - 2) != 0)
                __builtin_trap();
        } else if (tables->Formations().Get(0) || tables->GetColumnGridLine(0) != 0) {
            __builtin_trap();
        }
    }
    {
        CMemoryStream in(copy.data(), length);
        const bool ok = tables->ReadTactics(in, "fuzz formationtactic.bin");
        if (ok && size != static_cast<size_t>(AIData::kTacticSize))
            __builtin_trap();
        if (ok && std::memcmp(tables->WriteTactics().data(), data, size) != 0)
            __builtin_trap();
        if (!ok && tables->GetDefaultTactic(0, 0) != 0)
            __builtin_trap();
    }
    {
        CMemoryStream in(copy.data(), length);
        const bool ok = tables->ReadAI(in, "fuzz ai.bin");
        if (ok && size != static_cast<size_t>(AIData::kAISize))
            __builtin_trap();
        if (ok && std::memcmp(tables->WriteAI().data(), data, size) != 0)
            __builtin_trap();
        if (!ok)
            for (int at = 0; at < AIData::kAISize; ++at)
                if (tables->Value(at) != 0)
                    __builtin_trap();
    }
    return 0;
}
