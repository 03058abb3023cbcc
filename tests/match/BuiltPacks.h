// The build's packs (the AI data, the clips and the squads) as the current resources for as long as the
// object lives. Used by the match tests that play with the real clips, AI data and squads in-process.
#pragma once

#include "tests/support/BuildPaths.h"

#include "core/ResFile.h"
#include "core/ResourceManager.h"

#include <string>

class CBuiltPacks {
public:
    CBuiltPacks() {
        const std::string assets = std::string(ELEVEN_AI_BUILT) + "/../../assets/";
        m_ok = m_res.OpenPath((assets + "res.pak").c_str()) && m_db.OpenPath((assets + "res_db.pak").c_str());
        m_manager.AddResFile(&m_res, 1);
        m_manager.AddResFile(&m_db, 2);
        CResourceManager::SetCurrent(&m_manager);
    }
    ~CBuiltPacks() { CResourceManager::SetCurrent(nullptr); }
    CBuiltPacks(const CBuiltPacks&) = delete;
    CBuiltPacks& operator=(const CBuiltPacks&) = delete;
    bool Ok() const { return m_ok; }

private:
    CResFile m_res, m_db;
    CResourceManager m_manager;
    bool m_ok = false;
};
