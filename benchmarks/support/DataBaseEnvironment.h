// The set-up the database benchmarks share: the build's "res_db.pak" installed as the current resource
// manager's database pack, and a fresh data folder in the temporary folder, removed at the end.
#pragma once

#include "core/Folders.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "tests/support/TempDir.h"

#include <string>

// assetsDir: the build's assets folder; name: a word that keeps the folder apart from other programs'.
struct CDataBaseBenchEnvironment {
    CResFile pack;
    CResourceManager manager;
    TempDir folder;
    bool ok = false;

    CDataBaseBenchEnvironment(const std::string& assetsDir, const std::string& name) : folder("bench-" + name) {
        Folders::SetData(folder.path().string());
        ok = pack.OpenPath((assetsDir + "/res_db.pak").c_str());
        manager.AddResFile(&pack, 2);
        CResourceManager::SetCurrent(&manager);
    }
    ~CDataBaseBenchEnvironment() {
        CResourceManager::SetCurrent(nullptr);
    }
};
