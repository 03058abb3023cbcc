// The one place where a resource name becomes bytes: the open packs in fixed slots, searched in
// slot order. Used by CMemoryStream(name), every asset loader and the game object.
#pragma once

class CMemoryStream;
class CResFile;

// Slot 0 holds "res.pak", slot 1 the database pack (the working copy "res_new_db.pak"); slot 2
// stays empty. The manager does not own the packs.
class CResourceManager {
public:
    static constexpr int kSlotCount = 3;

    CResourceManager() = default;
    virtual ~CResourceManager() = default;
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

    // Puts the pack into the first empty slot among the first n; nothing when one of them already
    // holds it, or when all of them hold other packs.
    void AddResFile(CResFile* pack, int n);
    // Empties slot 0 if it holds the pack, else slot 1 if it does; slot 2 is never emptied.
    void RemoveResFile(CResFile* pack);
    // Asks the packs of slots 0..n-1 in order; the first that holds the name wins, giving its record
    // handle and unpacked size. Otherwise *record is null and size 0 (*pack names the last pack asked).
    void FindRecord(const char* name, void** record, CResFile** pack, int& size, int n);
    // The resource from slot 0, else the loose file by the folder rule, as a new memory stream the
    // caller deletes; null when neither has it.
    CMemoryStream* GetResourceAsStream(const char* name);
    CResFile* GetResFile(int slot) const { return slot >= 0 && slot < kSlotCount ? m_packs[slot] : nullptr; }

    // The manager that CMemoryStream(name) loads through: the game's, set at start-up. Null leaves
    // only loose files.
    static void SetCurrent(CResourceManager* manager);
    static CResourceManager* GetCurrent();

private:
    CResFile* m_packs[kSlotCount] = {};
};
