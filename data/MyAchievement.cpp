// Copying the achievement block between the achievements and the save header. Used by the game object.
#include "data/MyAchievement.h"

#include "data/Tournament.h"

void CMyAchievement::Load() {
    if (CTournament* tournament = CTournament::GetTournament())
        memcpy(m_block.data(), tournament->GetAchievementBlock(), m_block.size());
}

void CMyAchievement::Save() {
    CTournament* tournament = CTournament::GetTournament();
    if (!tournament)
        return;
    memcpy(tournament->GetAchievementBlock(), m_block.data(), m_block.size());
    tournament->SaveSetting();
}
