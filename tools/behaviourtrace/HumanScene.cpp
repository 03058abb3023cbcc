// behaviour-trace's human scene: the key script's reader and its playing through the key pad and
// controller 0 into the footballer's InputHandle command.
#include "tools/behaviourtrace/HumanScene.h"
#include "tools/matchsim/MatchSim.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/TeamManager.h"

#include "core/QuotedName.h"
#include "engine/math/VectorHelper.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr int kSlot = 9;
constexpr size_t kMaxLineLength = 256;

bool ParseLong(const std::string& text, int base, long long lo, long long hi, long long& out) {
    if (text.empty() || text.size() > 20)
        return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, base);
    if (errno != 0 || !end || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

} // namespace

bool CHumanScene::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "behaviour-trace: cannot read the key script %s\n", QuotedName(path).c_str());
        return false;
    }
    std::string line;
    int number = 0;
    int last = 0;
    while (std::getline(in, line)) {
        ++number;
        const auto bad = [&](const char* why) {
            fprintf(stderr, "behaviour-trace: %s line %d: %s\n", QuotedName(path).c_str(), number, why);
            return false;
        };
        if (line.size() > kMaxLineLength)
            return bad("line too long");
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string tick, keys, angle, extra;
        words >> tick >> keys >> angle >> extra;
        if (tick.empty() || tick[0] == '#')
            continue;
        if (keys.empty() || !extra.empty())
            return bad("expected TICK KEYBITS [ANGLE]");
        long long t = 0, k = 0, a = -1;
        if (!ParseLong(tick, 10, 0, 100000000, t))
            return bad("the tick is not a number from 0 to 100000000");
        if (t < last)
            return bad("the tick goes back");
        if (keys.rfind("0x", 0) == 0 || keys.rfind("0X", 0) == 0)
            keys = keys.substr(2);
        if (keys.empty() || keys[0] == '-' || keys[0] == '+' || !ParseLong(keys, 16, 0, 0xFFFFFFFFLL, k))
            return bad("the key bits are not a hexadecimal number of 32 bits");
        if (!angle.empty() && !ParseLong(angle, 10, -0x7FFFFFFFLL, 65535, a))
            return bad("the angle is not a number up to 65535");
        if (m_lines.size() >= kMaxLines)
            return bad("too many lines");
        m_lines.push_back({static_cast<int>(t), static_cast<unsigned>(k), a < 0 ? -1 : static_cast<int>(a)});
        last = static_cast<int>(t);
    }
    if (in.bad()) {
        fprintf(stderr, "behaviour-trace: cannot read the key script %s\n", QuotedName(path).c_str());
        return false;
    }
    return true;
}

void CHumanScene::SetUp(MatchSim::CRun& run) {
    CTeamManager* tm = run.AI().GetTeamManager();
    CTeam& home = tm->GetTeam(0);
    CPlayer& p = home.m_players[kSlot];
    const int dir = home.ConvertDir(4);
    const M3DXVector3 back = CVectorHelper::Vec3FromDirAndLen(400, dir);
    const M3DXVector3 at(-back.x, 0, -back.z);
    p.SetPosition(&at);
    p.m_vPrevPos = at;
    p.SetRotation(dir * 4096);
    run.AI().GetBall()->PutDownFootball(0, 0);
    tm->Status().ballOwner = &p;
    CInput* input = run.AI().GetInputManager()->GetInput(0);
    input->SetKeySource(&m_source);
    input->m_iDegree = -1;
    p.SetInputHandle(input);
    p.SetState(PS_WAIT, nullptr);
    p.SetCommand(PC_INPUT_HANDLE, nullptr);
}

void CHumanScene::BeforeTick(MatchSim::CRun& run, int t, std::string& out) {
    while (m_next < m_lines.size() && m_lines[m_next].tick <= t) {
        m_current = m_lines[m_next++];
        char text[64];
        snprintf(text, sizeof(text), "t=%d keys=%x\n", t, m_current.keys);
        out += text;
    }
    m_pad.SetPending(m_current.keys, true);
    m_pad.Update();
    CInput* input = run.AI().GetInputManager()->GetInput(0);
    const int dir = input->GetHoldDirection();
    if (m_current.angle >= 0)
        input->SetDegree(m_current.angle);
    else if (dir >= 0)
        input->SetDegree(CVectorHelper::DegreeFromDir(dir));
    else
        input->m_iDegree = -1;
}

bool CHumanScene::Finish(std::string& pairs, bool& smoke) const {
    char text[64];
    snprintf(text, sizeof(text), " lines=%zu/%zu", m_next, m_lines.size());
    pairs = text;
    bool anyKey = false;
    for (const KeyLine& line : m_lines)
        anyKey = anyKey || line.keys != 0 || line.angle >= 0;
    smoke = !anyKey;
    return m_next == m_lines.size();
}
