// behaviour-trace's human scene: the key script's reader and its playing through the key pad and
// controller 0 into the footballer's InputHandle command.
#include "tools/behaviourtrace/HumanScene.h"
#include "tools/matchsim/MatchSim.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/TeamManager.h"

#include "engine/math/VectorHelper.h"


namespace {

constexpr int kSlot = 9;

} // namespace

bool CHumanScene::Load(const std::string& path) { return MatchSim::LoadKeyScript(path, "behaviour-trace", m_lines); }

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
