// The camera trace's path reader, stand-in match and run loop. Used by tools/camtrace, the camera
// tests and the camera benchmark.
#include "tools/camtrace/CamTrace.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "core/MemoryStream.h"
#include "match/Player.h"
#include "present/ZQCamera.h"
#include "tools/stadium/StadiumGen.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"

namespace CamTrace {

namespace {

constexpr long kCoordLimit = 262144;

// Reads one whole integer in [lo, hi] from *p, skipping leading blanks.
bool ReadInt(const char*& p, long lo, long hi, int& out) {
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '\0' || *p == '\n' || *p == '\r')
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    // The number must end at a blank or the end of the text, so "12x" and "1.5" fail instead of
    // being read as 12 and 1. errno catches values too large for a long.
    if (end == p || errno != 0 || v < lo || v > hi || (*end != '\0' && !std::isspace(static_cast<unsigned char>(*end))))
        return false;
    out = static_cast<int>(v);
    p = end;
    return true;
}

} // namespace

bool ReadPath(FILE* in, std::vector<Frame>& frames, std::string& error) {
    char line[512];
    int number = 0;
    while (std::fgets(line, sizeof line, in)) {
        ++number;
        const size_t len = std::char_traits<char>::length(line);
        // A full buffer of 511 characters without a newline means the line goes on; its tail would
        // otherwise be parsed and counted as a line of its own.
        if (len == sizeof line - 1 && line[len - 1] != '\n' && !std::feof(in)) {
            error = "line " + std::to_string(number) + ": too long";
            return false;
        }
        const char* p = line;
        while (*p == ' ' || *p == '\t')
            ++p;
        // Skipped lines have already been counted, so error messages keep matching the file's own
        // numbering.
        if (*p == '#' || *p == '\n' || *p == '\r' || *p == '\0')
            continue;
        Frame f;
        if (!ReadInt(p, -kCoordLimit, kCoordLimit, f.x) || !ReadInt(p, -kCoordLimit, kCoordLimit, f.y) ||
            !ReadInt(p, -kCoordLimit, kCoordLimit, f.z) || !ReadInt(p, -1, 21, f.holder)) {
            error = "line " + std::to_string(number) + ": expected 'x y z holder' (coordinates within +-262144, "
                    "holder -1 to 21)";
            return false;
        }
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;
        if (*p != '\0') {
            error = "line " + std::to_string(number) + ": text after the holder";
            return false;
        }
        frames.push_back(f);
    }
    // fgets returns null both at the end of the file and on a failure. The line that failed was
    // never counted, hence the + 1.
    if (std::ferror(in)) {
        error = "line " + std::to_string(number + 1) + ": read error";
        return false;
    }
    return true;
}

void CStandInMatch::Step(const Frame& f) {
    // The shot position is fixed by the first frame alone. The division is on integers and drops
    // the fraction towards zero: 100 gives 6 and -100 gives -6.
    if (!m_started)
        m_shotPos = M3DXVector3(f.x / 16, f.y / 16, f.z / 16);
    // Compared before m_frame is overwritten. The first frame has no predecessor, so it counts as
    // still wherever the ball lies.
    m_moving = m_started && (f.x != m_frame.x || f.y != m_frame.y || f.z != m_frame.z);
    m_started = true;
    m_frame = f;
    if (f.holder >= 0)
        m_lastHolder = f.holder;
}

bool CStandInMatch::GetBall(CameraBall& out) const {
    out.pos = M3DXVector3(m_frame.x, m_frame.y, m_frame.z);
    // A holder outranks movement: a carried ball reports state 1 even while moving is true. A
    // loose ball gives 4 when it moved and 0 when it did not.
    out.state = m_frame.holder >= 0 ? 1 : (m_moving ? 4 : 0);
    out.moving = m_moving;
    out.arrivedAtTarget = true;
    out.start = out.target = out.pos;
    out.toward = M3DXVector3(0, 0, 0);
    return true;
}

bool CStandInMatch::DescribePlayer(CPlayer* player, CameraFigure& out) const {
    if (!m_ceremony || !player)
        return false;
    out = CameraFigure{};
    out.pos = M3DXVector3(m_frame.x / 16, m_frame.y / 16, m_frame.z / 16);
    out.team = 0;
    return true;
}

bool CStandInMatch::GetFigure(int which, CameraFigure& out) const {
    // DescribePlayer tests the pointer for null and does not dereference it, so any non-null value
    // will do here.
    if (m_ceremony && (which == CAMFIG_SCORER || which == CAMFIG_CEREMONY_FEATURED))
        return DescribePlayer(reinterpret_cast<CPlayer*>(1), out);
    if (m_replay && (which == CAMFIG_SHOOTER || which == CAMFIG_SCORER || which == CAMFIG_CARD_PLAYER ||
                     which == CAMFIG_OFFSIDE_PLAYER)) {
        out = CameraFigure{};
        out.pos = m_shotPos;
        out.team = 0;
        return true;
    }
    // With holders 7 and then -1, the second frame has no ball owner but still gives 7 as the last
    // toucher.
    const int holder = which == CAMFIG_BALL_OWNER ? m_frame.holder : (which == CAMFIG_LAST_TOUCHER ? m_lastHolder : -1);
    if (holder < 0)
        return false;
    out.pos = M3DXVector3(m_frame.x / 16, m_frame.y / 16, m_frame.z / 16);
    out.facing = 0;
    out.bodyHeading = 0;
    out.personType = 0;
    // Holders 0-10 give team 0 and 11-21 give team 1.
    out.team = holder / 11;
    return true;
}

// Consumes the text from left to right: "2:-16384@30" for a set piece gives step 2, angle -16384
// and frame 30. The event is reset first and filled as parsing goes, so after a failure it may be
// partly set.
bool ParseEvent(Event::Kind kind, const char* text, Event& e) {
    e = Event{};
    e.kind = kind;
    const char* p = text;
    // A decimal number in [lo, hi] with its sign, nothing skipped.
    auto number = [&p](long lo, long hi, int& out) {
        // strtol would accept leading blanks and a plus sign; this test rejects both.
        if (!(std::isdigit(static_cast<unsigned char>(*p)) || (*p == '-' && std::isdigit(static_cast<unsigned char>(p[1])))))
            return false;
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        if (errno != 0 || v < lo || v > hi)
            return false;
        out = static_cast<int>(v);
        p = end;
        return true;
    };
    // Highest step for each kind, indexed by Event::Kind, so the entries must follow the enum's
    // order. The throw-in's entry is not read.
    static constexpr int kMaxStep[6] = {41, 7, 7, 31, 20, 0};
    if (kind != Event::kThrowIn && !number(0, kMaxStep[kind], e.step))
        return false;
    if (kind == Event::kPlacement && (*p++ != ':' || !number(-65536, 65536, e.angle)))
        return false;
    if (*p++ != '@')
        return false;
    return number(0, 1000000, e.frame) && *p == '\0';
}

void LoadRuleCameras(CZQCamera& camera, int stadium) {
    StadiumGen::Description d;
    StadiumGen::RuleCameras(d);
    // Sixteen copies of one description, so the layout is built from the same cameras throughout.
    std::vector<StadiumGen::Description> all(16, d);
    StadiumGen::File layout = StadiumGen::BuildCameraLayout(all);
    CMemoryStream stream(layout.bytes.data(), static_cast<int>(layout.bytes.size()));
    camera.LoadEntranceCameraPos(stream, stadium);
}

void Run(const Options& o, const std::vector<Frame>& frames, FILE* out) {
    std::unique_ptr<VarsManager> vars;
    // The registry must exist before SMOOTH is written. One created here is destroyed when Run
    // returns; in an existing one the new SMOOTH value stays.
    if (!VarsManager::isInited())
        vars = std::make_unique<VarsManager>();
    VarsManager::m_Vars[VAR_CAM_SMOOTH].value = o.smooth;

    const bool replay = o.replayShot >= 0;
    CStandInMatch match(o.stadium, false);
    CStandInHost host(o.hold);
    CZQCamera camera;
    camera.SetMatch(&match);
    camera.SetCameraPlayMode(o.style);
    CStandInMatch replayMatch(o.stadium, true);
    if (replay) {
        camera.SetMatch(&replayMatch);
        camera.SetHost(&host);
    }
    CStandInMatch& m = replay ? replayMatch : match;
    CPlayer thrower;
    // Lives outside the loop because the camera is handed its address, which must stay valid over
    // later frames.
    int angle = 0;
    if (!o.events.empty()) {
        match.SetCeremony(1, o.period);
        LoadRuleCameras(camera, o.stadium);
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        m.Step(frames[i]);
        for (const Event& e : o.events) {
            // Events sharing a frame run in list order, and one whose frame lies beyond the path
            // never starts.
            if (static_cast<size_t>(e.frame) != i)
                continue;
            switch (e.kind) {
            case Event::kEntrance:
                camera.SetEntranceMode(e.step);
                break;
            case Event::kHalfTime:
            case Event::kFullTime:
                e.kind == Event::kHalfTime ? camera.SetHalfMatchMode(e.step) : camera.SetEndMatchMode(e.step);
                // Half-time and full-time shots cap the variant at 2, so 3 becomes 2; celebrations
                // take it unchanged.
                camera.SetShotVariant(o.variant > 2 ? 2 : o.variant);
                break;
            case Event::kCelebrate:
                camera.SetCeleberateMode(e.step);
                camera.SetShotVariant(o.variant);
                break;
            case Event::kPlacement:
                match.SetCeremony(e.step, o.period);
                angle = e.angle;
                camera.SetPlacementMode(M3DXVector3(frames[i].x, frames[i].y, frames[i].z), &angle, 0);
                break;
            case Event::kThrowIn:
                camera.SetThrowInMode(&thrower);
                break;
            }
        }
        if (i == 0 && o.kickoff)
            camera.PushCameraMode(3);
        if (i == 0 && replay) {
            camera.PushCameraMode(11);
            camera.SetReplayCameraMode(o.replayShot);
            camera.SetReplayVariant(o.variant);
        }
        // Updated once a frame, after that frame's events and mode changes, so the printed line
        // already reflects them.
        camera.UpdateCamera();
        std::fprintf(out, "%zu %d %d %d %d %d %d\n", i, camera.m_eye.x, camera.m_eye.y, camera.m_eye.z,
                     camera.m_lookAt.x, camera.m_lookAt.y, camera.m_lookAt.z);
    }
}

} // namespace CamTrace
