// Fuzz target: arbitrary bytes opened as a pack with every record read, and parsed as a language
// file of either width. Nothing may crash or touch memory outside its buffers.
#include "core/LangFile.h"
#include "core/MemoryStream.h"
#include "core/ResFile.h"
#include "core/StringInGame.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Records claiming more are only sized, so that one input cannot take the fuzzer's memory.
static constexpr unsigned kLargestRead = 4u << 20;

static void ReadPack(std::vector<uint8_t>& bytes) {
    CResFile pack;
    if (!pack.OpenStream(new CMemoryStream(bytes.data(), static_cast<int>(bytes.size())), "fuzz.pak"))
        return;
    for (int i = 0; i < pack.GetRecordCount() && i < 256; ++i) {
        void* record = pack.GetRecord(i);
        unsigned size = pack.GetRecordSize(record);
        pack.GetRecordPackedSize(record);
        if (size == 0 || size > kLargestRead)
            continue;
        std::vector<uint8_t> out(size);
        pack.ReadRecord(record, out.data(), size);
        pack.ReadRecord(record, out.data(), size - 1);
    }
    pack.FindRecord("text\\iPhone_euro_en.lang");
}

static void ParseTexts(std::vector<uint8_t>& bytes, bool wide) {
    static char* texts[StringInGame::kTextCount];
    int count = LangFile::Parse(bytes.data(), static_cast<int>(bytes.size()), wide, texts, StringInGame::kTextCount,
                                nullptr);
    size_t sum = 0;
    for (int i = 0; i < count; ++i) {
        if (wide) {
            const char* t = texts[i];
            while (t[0] || t[1])
                t += 2;
            sum += static_cast<size_t>(t - texts[i]);
        } else {
            sum += strlen(texts[i]);
        }
    }
    if (sum > bytes.size())
        __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (64u << 20))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    ReadPack(bytes);
    ParseTexts(bytes, false);
    ParseTexts(bytes, true);
    bytes.push_back(0);
    StringInGame::MapSpecialChars(reinterpret_cast<char*>(bytes.data()));
    return 0;
}
