// Reading the headless tools' key scripts.
#include "tools/matchsim/KeyScript.h"

#include "core/QuotedName.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/TeamManager.h"
#include "match/Training.h"
#include "tools/cli/ToolInput.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace MatchSim {

namespace {

// Turns the text of a key script into KeyLine records and plays them back against a running match.
// LoadKeyScript reads the whole file, checks it line by line with the help of ParseLong and
// ParseWait, and gives up at the first bad line; the lines read before it stay in out, so the
// caller must heed the result. A tool then calls CKeyScriptCursor::Step with its rising ticks, and
// Step asks WaitHolds whether a wait line may be passed. The cursor keeps a pointer to the vector,
// so the lines must outlive it.
constexpr size_t kMaxLineLength = 256;

// Accepts the text when strtoll uses up all of it and the value lies from lo to hi, both included;
// on failure out keeps its old value. errno is cleared first because strtoll sets it on overflow
// but does not reset it on success.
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

// The words after "wait": ball, state N or drill N; empty when they are fine, else why not.
std::string ParseWait(std::istringstream& words, KeyLine& line) {
    std::string what, value, extra;
    words >> what >> value >> extra;
    if (!extra.empty() || what.empty())
        return "expected wait ball, wait state N or wait drill N";
    long long n = 0;
    if (what == "ball") {
        if (!value.empty())
            return "expected wait ball, wait state N or wait drill N";
        line.wait = KeyWait::Ball;
    } else if (what == "state") {
        if (!ParseLong(value, 10, 0, MS_SUBSTITUTION, n))
            return "the match state to wait for is not a number from 0 to 20";
        line.wait = KeyWait::State;
    } else if (what == "drill") {
        if (!ParseLong(value, 10, 0, CTrainingDrill::kLastState, n))
            return "the drill to wait for is not a number from 0 to 42";
        line.wait = KeyWait::Drill;
    } else {
        return "unknown state to wait for: " + QuotedName(what) + " (ball, state N or drill N)";
    }
    line.value = static_cast<int>(n);
    return "";
}

} // namespace

bool LoadKeyScript(const std::string& path, const char* tool, std::vector<KeyLine>& out, bool waits) {
    out.clear();
    std::string text, error;
    if (!ToolInput::ReadBoundedText(path, kMaxKeyScriptBytes, "a key script", text, error)) {
        fprintf(stderr, "%s: %s\n", tool, error.c_str());
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    int last = 0;
    while (std::getline(in, line)) {
        ++number;
        const auto bad = [&](const char* why) {
            fprintf(stderr, "%s: %s line %d: %s\n", tool, QuotedName(path).c_str(), number, why);
            return false;
        };
        if (line.size() > kMaxLineLength)
            return bad("line too long");
        // A file with Windows line ends leaves a carriage return here. The length check ran before
        // this, so that character counts towards the 256.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string tick, keys, angle, extra;
        words >> tick >> keys >> angle >> extra;
        if (tick.empty() || tick[0] == '#')
            continue;
        if (out.size() >= kMaxKeyLines)
            return bad("too many lines");
        if (tick == "wait") {
            if (!waits)
                return bad("this tool plays no wait lines");
            KeyLine w;
            std::istringstream rest(line);
            rest >> tick;
            if (const std::string why = ParseWait(rest, w); !why.empty())
                return bad(why.c_str());
            out.push_back(w);
            // Ticks start afresh after a wait: 500, wait ball, 10 is in order, while 500 followed
            // directly by 10 is refused.
            last = 0;
            continue;
        }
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
        // A missing angle left a at -1, and a written negative one is folded to the same -1.
        out.push_back({static_cast<int>(t), static_cast<unsigned>(k), a < 0 ? -1 : static_cast<int>(a)});
        last = static_cast<int>(t);
    }
    return true;
}

bool WaitHolds(const KeyLine& wait, CAIManager& ai, const CInput* controller) {
    CTeamManager* tm = ai.GetTeamManager();
    switch (wait.wait) {
    case KeyWait::Ball: {
        // A controller that steers nobody gives null here, so a ball wait goes on holding.
        const CPlayer* steered = controller ? controller->GetAssociatePlayer() : nullptr;
        return tm && steered && tm->Status().ballOwner == steered;
    }
    case KeyWait::State: return tm && tm->GetMatchState() == wait.value;
    case KeyWait::Drill: return ai.GetDevice() && ai.GetDevice()->Training().Current() == wait.value;
    case KeyWait::None: break;
    }
    return true;
}

// Passes every line that is due, so the last of several wins and a jump in ticks loses none. With
// lines at 0 and 30, wait ball, then 5: if the ball wait first holds at tick 80, m_from becomes 80
// and the last line comes into force at 85. Until then the line from tick 30 stays in force.
const KeyLine& CKeyScriptCursor::Step(int t, CAIManager& ai, const CInput* controller) {
    while (m_next < m_lines->size()) {
        const KeyLine& line = (*m_lines)[m_next];
        if (line.wait != KeyWait::None) {
            if (!WaitHolds(line, ai, controller))
                break;
            m_from = t;
        } else if (m_from + line.tick > t) {
            break;
        } else {
            m_current = line;
        }
        ++m_next;
    }
    return m_current;
}

} // namespace MatchSim
