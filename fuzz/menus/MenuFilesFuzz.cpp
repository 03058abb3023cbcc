// Fuzz target: arbitrary bytes read as a menu layout file, as a touch-region file, as the test menu's
// scene file and as the team database check's reply; every stored list walked as the menus hit-test
// it, and an accepted scene written back byte for byte. Nothing may crash or read outside its buffers.
#include "menus/EditorDBMenus.h"
#include "menus/MenuFiles.h"
#include "menus/SceneFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// Inputs as long as the largest real file (the 13,536-byte touch file) and some: a run given no
// -max_len gets this one, as libFuzzer reads its flags after this call.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char maxLen[] = "-max_len=16384";
    static std::vector<char*> args;
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return 0;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, maxLen);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<MenuFiles::LayoutPoint[]> points(new MenuFiles::LayoutPoint[MenuFiles::kLayoutEntries]);
    static auto table = std::make_unique<MenuFiles::TouchTable>();
    MenuFiles::ReadLayout(data, size, 2.1333334f, 1.875f, points.get());
    MenuFiles::ReadTouch(data, size, *table);
    volatile int hits = 0;
    for (const auto& slot : table->lists)
        for (const MenuFiles::TouchListRecord& list : slot) {
            if (list.count < 0 || list.count > MenuFiles::kTouchBoxes)
                __builtin_trap();
            for (int i = list.count - 1; i >= 0; --i) {
                const TouchRegion& r = list.boxes[i];
                if (r.x <= 240 && 240 < r.x + r.width && r.y <= 160 && 160 < r.y + r.height)
                    hits = hits + 1;
            }
        }
    // The reply is read within its own bytes (the input is not terminated); every field in range.
    const EditorDB::SOffer offer = EditorDB::ReadCheckReply(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (offer.newTeams < 0 || offer.newTeams > 9 || offer.sizeK < 0 || offer.sizeK > 999 || offer.version < 0 ||
        offer.version > 1000000000)
        __builtin_trap();
    // A scene is taken only whole and on the pitch, and then stands for exactly its bytes.
    SceneFile::Scene scene;
    const char* reason = nullptr;
    if (SceneFile::Read(data, size, scene, &reason)) {
        if (size != SceneFile::kBytes || reason)
            __builtin_trap();
        uint8_t back[SceneFile::kBytes];
        SceneFile::Write(scene, back);
        if (std::memcmp(back, data, SceneFile::kBytes) != 0)
            __builtin_trap();
        for (const auto& p : scene.pos)
            if (p[0] < -SceneFile::kHalfLength - SceneFile::kMargin || p[0] > SceneFile::kHalfLength + SceneFile::kMargin ||
                p[2] < -SceneFile::kHalfWidth - SceneFile::kMargin || p[2] > SceneFile::kHalfWidth + SceneFile::kMargin)
                __builtin_trap();
    } else if (!reason) {
        __builtin_trap();
    }
    return 0;
}
