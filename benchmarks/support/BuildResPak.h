// The build's "res.pak" made current once for a whole benchmark program, for the benchmarks that read
// content as the game does (the match device's AI data, for one).
#pragma once

#include "core/ResFile.h"
#include "core/ResourceManager.h"

#include <string>

// Opens dir/res.pak on the first call and keeps it current until the program ends; true when it opened.
inline bool OpenBuildResPak(const char* dir) {
    struct Pack {
        explicit Pack(const char* d) {
            ok = res.OpenPath((std::string(d) + "/res.pak").c_str());
            manager.AddResFile(&res, 1);
            CResourceManager::SetCurrent(&manager);
        }
        bool ok = false;
        CResFile res;
        CResourceManager manager;
    };
    static Pack* pack = new Pack(dir);
    return pack->ok;
}
