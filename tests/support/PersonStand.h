// The stand watch of a person's whole match: how long his footballer stood with the ball while he held a
// direction. The matchsim and matchplay tests of a simple person's key script share it.
#pragma once

#include "tests/support/ToolRun.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace PersonStand {

// The pad's eight direction bits.
constexpr unsigned kDirectionKeys = 0x3DE;

// A carrier who has not left a circle this wide has stood (a jitter on the spot too).
constexpr long kRadius = 512;
// Two seconds of play at the match's 33 ms tick.
constexpr int kLimitTicks = 61;

class CWatch {
public:
    // At tick (of the match, counting on) whether, in play, his footballer owns the ball with a direction held,
    // and where he stands.
    void Add(int tick, bool carrying, int x, int z) {
        if (!carrying) {
            m_from = -1;
            return;
        }
        const long dx = x - m_x, dz = z - m_z;
        if (m_from < 0 || dx * dx + dz * dz > kRadius * kRadius) {
            m_from = tick;
            m_x = x;
            m_z = z;
        } else if (tick - m_from > m_longest) {
            m_longest = tick - m_from;
            m_at = m_from;
        }
    }
    // The same from a tool's line (state=, owner=, ctl=, cpos=) with the keys held at its tick.
    void AddLine(int tick, const std::string& line, unsigned held) {
        constexpr int kPlay = 1;
        const std::string ctl = LineField(line, "ctl");
        int x = 0, z = 0;
        const bool carrying = std::atoi(LineField(line, "state").c_str()) == kPlay && ctl != "-" && !ctl.empty() &&
                              LineField(line, "owner") == "0:" + ctl && (held & kDirectionKeys) != 0 &&
                              std::sscanf(LineField(line, "cpos").c_str(), "%d,%d", &x, &z) == 2;
        Add(tick, carrying, x, z);
    }
    // The longest stand in ticks, and the tick it began (-1 none).
    int Longest() const { return m_longest; }
    int At() const { return m_at; }

private:
    int m_from = -1, m_x = 0, m_z = 0;
    int m_longest = 0, m_at = -1;
};

} // namespace PersonStand
