// The AI data the build made (content/ai), read into a device's tables as the game reads it from its
// pack, and a played match set up on it. Shared by the AI data, pool and formation tests.
#pragma once

#include "tests/support/BuildPaths.h"
#include "PlayerFixture.h"

#include "match/AIData.h"
#include "match/Ball.h"
#include "match/FormationPool.h"
#include "match/Team.h"

#include "engine/math/VectorHelper.h"

#include "core/MemoryStream.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace AIDataFiles {

inline std::vector<uint8_t> Bytes(const char* name) {
    std::ifstream in(std::string(ELEVEN_AI_BUILT) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads the three built files into data; false when any is refused.
inline bool Read(CAIData& data) {
    std::vector<uint8_t> form = Bytes(AIData::kFormName), tactic = Bytes(AIData::kTacticName),
                         ai = Bytes(AIData::kAIName);
    CMemoryStream a(form.data(), static_cast<int>(form.size()));
    CMemoryStream b(tactic.data(), static_cast<int>(tactic.size()));
    CMemoryStream c(ai.data(), static_cast<int>(ai.size()));
    const bool okA = data.ReadFormations(a, AIData::kFormName);
    const bool okB = data.ReadTactics(b, AIData::kTacticName);
    const bool okC = data.ReadAI(c, AIData::kAIName);
    return okA && okB && okC;
}

} // namespace AIDataFiles

// A match in play on the build's AI data: formation 0 for both sides, the default tactics, both
// teams under computer control.
class AIMatchFixture : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        ASSERT_TRUE(AIDataFiles::Read(device->AIData()));
        device->BindTeams();
        for (int t = 0; t < 2; ++t) {
            Team(t).LoadFormationInfo(0);
            device->LoadDefaultTeamTactic(&Team(t), 0);
            Team(t).SetTeamMentality(Team(t).GetTeamTactic(0));
            Team(t).CleanPools();
            for (CPlayer& p : Team(t).m_players)
                p.SwitchToDefaultCommand();
        }
    }
    // Everybody off the pitch, the match in play; each test brings on whom it needs.
    void ClearThePitch() {
        for (int t = 0; t < 2; ++t)
            for (CPlayer& p : Team(t).m_players)
                p.SetAvailable(0);
        Status().prevMatchState = MS_PLAY;
        Status().stepTimer = 1000;
    }
    CTeam& Team(int t) { return teams->GetTeam(t); }
    CFormationPool& Formation(int t) { return *Team(t).GetFormationPool(); }

    // The per-tick facts the pools and assignments read, as the tick computes them: each player's
    // distance, angle and direction to the ball, his threat, and the teams' cells.
    void Refresh() {
        const M3DXVector3 b = ai.GetBall()->GetPosition();
        for (int t = 0; t < 2; ++t) {
            for (CPlayer& p : Team(t).m_players) {
                const int dx = b.x - p.m_vPos.x, dz = b.z - p.m_vPos.z;
                p.m_nAngleToBall = CVectorHelper::DegreeFromCoordinate(dx, dz);
                p.m_nDirToBall = static_cast<int16_t>(CVectorHelper::DirFromDegree(p.m_nAngleToBall));
                p.m_nDistToBall = CVectorHelper::Distance(dx, dz);
                p.m_nThreat = Team(t).GetPlayerThreaten(p.GetSlot());
            }
            Team(t).CalGridCoordinates();
        }
    }
};
