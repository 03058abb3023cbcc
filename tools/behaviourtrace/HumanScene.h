// behaviour-trace's human scene: controller 0 steers home slot 9, who holds the ball on the centre spot,
// from a key script played through a real key pad. Used by BehaviourTrace.cpp.
#pragma once

#include "app/input/Keypad.h"
#include "app/input/KeypadKeySource.h"
#include "tools/matchsim/KeyScript.h"

#include <cstdio>
#include <string>
#include <vector>

namespace MatchSim {
class CRun;
}

class CHumanScene {
public:
    using KeyLine = MatchSim::KeyLine;

    CHumanScene() : m_pad(nullptr), m_source(&m_pad) {}

    // Reads the key script FILE (MatchSim::LoadKeyScript).
    bool Load(const std::string& path);
    // The scripted player on the centre spot with the ball, bound to controller 0 reading the key pad.
    void SetUp(MatchSim::CRun& run);
    // Before tick t: takes the script lines due, echoing each to out, then the pad's frame.
    void BeforeTick(MatchSim::CRun& run, int t, std::string& out);
    // True when every script line was played; pairs gets " lines=N/M". smoke is set when no line holds
    // a key or an angle (or there is no script): nothing was steered, so the run shows nothing.
    bool Finish(std::string& pairs, bool& smoke) const;

private:
    std::vector<KeyLine> m_lines;
    size_t m_next = 0;
    KeyLine m_current{};
    CKeypad m_pad;
    CKeypadKeySource m_source;
};
