// A team of the match as the team manager, the state machine and the match records use it: its
// eleven footballers, which way it attacks, its possession state and its match counters. The team's
// AI, formations and line-up belong to the teams, which are not built yet.
#pragma once

#include "match/Player.h"

#include <cstdint>

class CTeam {
public:
    static constexpr int kPlayers = 11;
    static constexpr int kStatWords = 6;
    // Statistics words: corners and penalties awarded; the other four belong to the match records.
    static constexpr int kStatCorners = 0;
    static constexpr int kStatPenalties = 1;

    // The counters of a new match: statistics 0, possession time 1, last change 0, score 0, no scorer.
    void ResetMatchCounters() {
        for (int32_t& w : m_stats)
            w = 0;
        m_possessionTime = 1;
        m_lastPossessionChange = 0;
        m_score = 0;
        m_lastScorer = -1;
    }

    int m_index = 0;
    unsigned short m_teamId = 0;
    CPlayer m_players[kPlayers];
    // 1 while the team attacks +x, 0 while it attacks -x.
    unsigned char m_attackDirection = 0;
    // 1 attacking, -1 defending.
    int16_t m_possessionState = -1;
    int32_t m_stats[kStatWords] = {};
    int32_t m_possessionTime = 1;
    int32_t m_lastPossessionChange = 0;
    int32_t m_score = 0;
    int32_t m_lastScorer = -1;
};
