// The local-multiplayer manager as the game object and the loop see it.
// Local play is not built yet: no manager ever exists.
#pragma once

class CMultiPlayerManager3 {
public:
    // The current manager, or null while no local game runs.
    static CMultiPlayerManager3* GetMultiPlayerManager3() { return s_pInstance; }
    void UpdateMPManager() {}

protected:
    static inline CMultiPlayerManager3* s_pInstance = nullptr;
};
