// Lookup over the open packs in slot order, and the loose-file fallback of GetResourceAsStream.
#include "core/ResourceManager.h"

#include "core/MemoryStream.h"
#include "core/ResFile.h"

// Finds a resource by asking the packs in m_packs from slot 0 upward. AddResFile and RemoveResFile
// only set and clear slots, so a pack has to leave its slot before its owner deletes it.
// GetResourceAsStream passes the handle and size from FindRecord to a new CMemoryStream, or has it
// load a loose file.
static CResourceManager* s_pCurrent = nullptr;

void CResourceManager::SetCurrent(CResourceManager* manager) { s_pCurrent = manager; }
CResourceManager* CResourceManager::GetCurrent() { return s_pCurrent; }

// Clamps n to the array: -1 gives 0, 5 gives 3.
static int Slots(int n) { return n < 0 ? 0 : n > CResourceManager::kSlotCount ? CResourceManager::kSlotCount : n; }

void CResourceManager::AddResFile(CResFile* pack, int n) {
    for (int i = 0; i < Slots(n); ++i) {
        if (m_packs[i] == pack)
            return;
        if (!m_packs[i]) {
            m_packs[i] = pack;
            return;
        }
    }
}

void CResourceManager::RemoveResFile(CResFile* pack) {
    if (m_packs[0] == pack)
        m_packs[0] = nullptr;
    else if (m_packs[1] == pack)
        m_packs[1] = nullptr;
}

void CResourceManager::FindRecord(const char* name, void** record, CResFile** pack, int& size, int n) {
    *record = nullptr;
    *pack = nullptr;
    size = 0;
    for (int i = 0; i < Slots(n); ++i) {
        if (!m_packs[i])
            continue;
        *pack = m_packs[i];
        // A damaged record also ends the search, with size 0; later slots are not asked.
        if (void* found = m_packs[i]->FindRecord(name)) {
            *record = found;
            size = static_cast<int>(m_packs[i]->GetRecordSize(found));
            return;
        }
    }
}

CMemoryStream* CResourceManager::GetResourceAsStream(const char* name) {
    void* record = nullptr;
    CResFile* pack = nullptr;
    int size = 0;
    FindRecord(name, &record, &pack, size, 1);
    CMemoryStream* stream = new CMemoryStream;
    // The loose file is tried only when slot 0 lacks the name, not when its record fails to load.
    if (record ? stream->LoadRecord(pack, record, size) : stream->LoadFile(name))
        return stream;
    delete stream;
    return nullptr;
}
