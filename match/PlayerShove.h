// The shoving between footballers after they have moved each tick: players closer than their personal
// space are pushed apart, the stronger moving less; a defender pushing the ball owner slows both down,
// starts a pull-and-resist struggle and may knock the ball loose. Run by CGameActors::ShoveAll.
#pragma once

#include "match/AIBase.h"

#include <cstdint>

class CPlayer;

// Made by the AI manager's staged construction; reaches the teams through the wired team manager.
class CPlayerShove : public CAIBase {
public:
    static constexpr int kColumns = 33;
    static constexpr int kRows = 21;
    // Personal space of two players without the ball.
    static constexpr int kSpace = 2000;


    // The per-tick entry over the 22 players; allocates nothing.
    void ShoveAll();
    // P against the ball owner O (sameTeam: P is O's team-mate).
    void DoShoveWithOwner(CPlayer* P, CPlayer* O, bool sameTeam);
    // Two players of whom neither owns the ball.
    void DoShoveWithoutOwner(CPlayer* A, CPlayer* B);
    // The long-ball jostle of two chasers overlapping by v.
    void UpdateShoveFacingLongPass(CPlayer* A, CPlayer* B, int v);
    // The strengths of P and O, a computer player's cut when he faces a human-controlled one.
    void AdjustShoveValue(const CPlayer* P, const CPlayer* O, int& sP, int& sO) const;
    // The struggle's outcome once it has lasted or one side is much stronger.
    void CheckAndDoFool(CPlayer* P, CPlayer* O);
    void DoFool(CPlayer* P, CPlayer* O, int diff);
    static bool IsPlayerRunningOrStand(const CPlayer* p);
    // The cell entry of (column, row) (0 outside the table); tests read it.
    uint32_t Cell(int column, int row) const {
        return column >= 0 && column < kColumns && row >= 0 && row < kRows ? m_cells[column][row] : 0;
    }

private:
    int Setting(const CPlayer* p, int var) const;
    bool InPlay() const;

    uint32_t m_cells[kColumns][kRows] = {};
};
