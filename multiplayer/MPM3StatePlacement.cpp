// The set-piece state of a two-device match: its two messages, the host's fill from its match and the
// joining device's application of them.
#include "multiplayer/MPM3StatePlacement.h"

#include "core/PlatformServices.h"
#include "core/Stream.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerTakerStates.h"
#include "multiplayer/MPM3StateKickOff.h"
#include "multiplayer/MPMessages.h"
#include "multiplayer/MultiPlayerManager3.h"

#include <algorithm>


namespace PlacementWire {

using ByteOrder::PutShortLE;

// The fields after the scene use fixed offsets from 956 on, so the record's size and these 16
// bytes must add up to kHostSize.
static_assert(4 + sizeof(_ReplayInfo_Remote) + 16 == kHostSize, "the set-piece message is 968 bytes");

// Bits 11-13 of the word at 960. They are taken from the upper part of the gauge's action code, so
// the reader must not treat them as gauge bits.
constexpr int kFoulKindBits = 0x3800;
// Limits the host's fill and the reader's check alike; changing it for one device alone would make
// the other refuse walls.
constexpr int kMaxWall = 5;

int WriteHost(uint8_t* out, const SHost& m) {
    BreakWire::WriteHead(out, kMessageId, m.scene, m.placement, m.commentary);
    PutShortLE(out + 2, m.wallSize);
    // Taker in the low byte, partner in the high one: slots 15 and 3 give 15 | 3 << 8 = 783.
    PutShortLE(out + 956, m.taker | m.partner << 8);
    PutShortLE(out + 958, m.aim);
    // The foul's kind replaces bits 11-13: kind 2 adds 0x1000. A holder's slot lies below bit 11
    // and is untouched, while a gauge's action code keeps its lowest three bits.
    PutShortLE(out + 960, (m.holderOrGauge & ~kFoulKindBits) | (m.foulKind & 7) << 11);
    PutShortLE(out + 962, m.passTarget | m.offside << 8);
    PutShortLE(out + 964, m.decisionPoint[0]);
    PutShortLE(out + 966, m.decisionPoint[1]);
    return kHostSize;
}

bool ReadHost(const void* data, int length, SHost& out, bool& outOfRange) {
    outOfRange = false;
    if (!BreakWire::ReadHead(data, length, kMessageId, kHostSize, out.scene, out.placement, out.commentary))
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    // Takes 0-21 and 255 as they are and turns the rest into nobody, so one bad slot does not cost
    // the whole message. The values passed in are single bytes, so the cast loses nothing.
    auto slot = [&outOfRange](int value) {
        if (value <= 21 || value == MatchSlots::kNobody)
            return static_cast<uint8_t>(value);
        outOfRange = true;
        return static_cast<uint8_t>(MatchSlots::kNobody);
    };
    const int players = ByteOrder::UShortLE(in + 956);
    out.taker = slot(players & 0xFF);
    out.partner = slot(players >> 8);
    out.aim = static_cast<int16_t>(ByteOrder::ShortLE(in + 958));
    const int word = ByteOrder::UShortLE(in + 960);
    out.holderOrGauge = static_cast<uint16_t>(word & ~kFoulKindBits);
    out.foulKind = static_cast<uint8_t>((word & kFoulKindBits) >> 11);
    out.decisionPoint[0] = static_cast<int16_t>(ByteOrder::ShortLE(in + 964));
    out.decisionPoint[1] = static_cast<int16_t>(ByteOrder::ShortLE(in + 966));
    // Read without a sign, so a negative wall shows up as a large number. Anything above 5 becomes
    // no wall and is reported, not cut down to 5.
    const int wall = ByteOrder::UShortLE(in + 2);
    out.wallSize = static_cast<uint8_t>(wall <= kMaxWall ? wall : 0);
    if (wall > kMaxWall)
        outOfRange = true;
    if (!MatchSlots::ReadPassTarget(ByteOrder::UShortLE(in + 962), out.passTarget, out.offside))
        outOfRange = true;
    return true;
}

// The mask is split into two halves: 0x08000001 is sent as 0x0001 and then 0x0800. A zero word at
// byte 6 ends the message, so it is longer than the kick-off's answer and needs its own reader.
int WriteGuest(uint8_t* out, unsigned mask) {
    PutShortLE(out, kMessageId);
    PutShortLE(out + 2, static_cast<int>(mask & 0xFFFF));
    PutShortLE(out + 4, static_cast<int>(mask >> 16));
    PutShortLE(out + 6, 0);
    return kGuestSize;
}

bool ReadGuest(const void* data, int length, unsigned& mask) {
    // The length must match exactly here, while the host's message may be longer. mask is
    // untouched when the message is refused.
    if (!data || length != kGuestSize || MPMessage::ReadId(data, length) != kMessageId)
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    mask = ByteOrder::UShortLE(in + 2) | static_cast<unsigned>(ByteOrder::UShortLE(in + 4)) << 16;
    return true;
}

} // namespace PlacementWire

namespace {

constexpr int kTakerStep = 3; // the set piece's step from which the taker holds the ball

} // namespace

// The meaning of c depends on a. For MS_DECISION it holds the decided restart in bits 0-7 and its
// side in bits 8-15; for MS_FREEKICK it is the offside word in units of 16.
CMPM3State_Placement::CMPM3State_Placement(CMultiPlayerManager3* manager, int aid, int a, int b, int c)
    : CMPM3BreakState(manager, aid) {
    m_iArgs[0] = a;
    m_iArgs[1] = b;
    m_iArgs[2] = c;
    // Set before the host returns, because SendHostMessage picks its fields by this state as well.
    m_iMatchState = a;
    if (!m_pTeamManager || IsParent())
        return;
    // The range test relies on the order of the match states: one added between MS_THROWIN and
    // MS_FOULFREEKICK would be accepted as a set piece. An unknown state leaves the match as it
    // was.
    const bool known = (a >= MS_THROWIN && a <= MS_FOULFREEKICK) || a == MS_DECISION || a == MS_SUBSTITUTION;
    if (!known) {
        appDebugLog("Multiplayer", "a set piece of an unknown match state was ignored");
        return;
    }
    CTeam* team = b == 0 || b == 1 ? &m_pTeamManager->GetTeam(b) : nullptr;
    if (a == MS_DECISION) {
        // The decided restart; its point comes with the messages.
        PendingDecision& d = m_pTeamManager->Decision();
        // c = 0x0105 gives restart 5 for side 1.
        const int decided = c & 0xFF;
        const int side = (c >> 8) & 0xFF;
        d.state = decided;
        d.team = side <= 1 ? &m_pTeamManager->GetTeam(side) : nullptr;
        // Clears the point of an earlier decision until the first message brings the new one.
        d.a = d.b = 0;
        // Side 255 stands for no side and passes without a log entry. Another side above 1 is
        // logged, and the decision keeps a null team.
        if ((side > 1 && side != 255) || c < 0) {
            appDebugLog("Multiplayer", "a decision's side out of range was ignored");
            m_bRangeLogged = true;
        }
    }
    // Comes after the decision is filled in, so that its restart and team are already there when
    // the match state is entered.
    m_pTeamManager->SetMatchStateForClient(a, team, 0, 0);
    // Written after the state change, so that entering the state cannot overwrite it. c = 100
    // gives an offside word of 1600.
    if (a == MS_FREEKICK)
        m_pTeamManager->Status().offsideWord = c * 16;
}

void CMPM3State_Placement::SendKeys() {
    SendData(m_buffer, static_cast<uint16_t>(PlacementWire::WriteGuest(m_buffer, m_pManager->GetLocalKeyMask())));
}

bool CMPM3State_Placement::ReadKeys(const void* data, int len, unsigned& mask) {
    return PlacementWire::ReadGuest(data, len, mask);
}

// Starts from the fields shared by the break states, then adds those that depend on the step and
// the kind of set piece. Fields that do not apply keep their defaults.
void CMPM3State_Placement::SendHostMessage() {
    PlacementWire::SHost m;
    FillShared(m.scene, m.placement, m.commentary, m.passTarget, m.offside);
    if (CTeamManager* tm = m_pTeamManager) {
        const TeamShareStatus& s = tm->Status();
        // While the taker places the ball the live ball is sent, not the last captured one.
        const CFootBall* ball = m_pManager->m_pAIManager ? m_pManager->m_pAIManager->GetBall() : nullptr;
        // Must follow FillShared, whose scene it corrects. The live position is divided by 16 to
        // fit the 16-bit fields, so 1000 is sent as 62. At other steps the scene's own ball stays.
        if (ball && s.placementState == kTakerStep) {
            const M3DXVector3& p = ball->GetPosition();
            m.scene.ball.x = static_cast<int16_t>(p.x >> 4);
            m.scene.ball.y = static_cast<int16_t>(p.y >> 4);
            m.scene.ball.z = static_cast<int16_t>(p.z >> 4);
        }
        // A missing taker becomes 255, which clears the taker on the other device.
        m.taker = static_cast<uint8_t>(MatchSlots::SlotOf(tm, tm->Roles().taker));
        // The taker's aim while he stands at the ball, which the other device's view of its user's
        // kick follows.
        if (const CPlayer* taker = tm->Roles().taker; taker && taker->GetStateId() == PS_PLACEMENT)
            if (const auto* placed = static_cast<const CPlayerState_Placement*>(taker->GetPlayerState(PS_PLACEMENT)))
                m.aim = static_cast<int16_t>(static_cast<uint16_t>(placed->GetAim() & 0xFFFF));
        // Before the taker's step the holder travels; from it the power gauge of the holder's controller.
        m.holderOrGauge = s.placementState < kTakerStep ? static_cast<uint16_t>(MatchSlots::SlotOf(tm, s.ballOwner))
                                                        : MatchSlots::GaugeWordOf(s.ballOwner);
        // Cut to three bits, the room WriteHost has for it.
        if (m_iMatchState == MS_FOULFREEKICK)
            m.foulKind = static_cast<uint8_t>(tm->Roles().freeKickMode & 7);
        // Clamped because the reader takes a wall above 5 as none: a wall of 6 is sent as 5 and
        // still shows.
        if (m_iMatchState == MS_FREEKICK || m_iMatchState == MS_FOULFREEKICK)
            m.wallSize = static_cast<uint8_t>(std::clamp(tm->Roles().wallSize, 0, PlacementWire::kMaxWall));
        if (m_iMatchState == MS_DECISION) {
            const PendingDecision& d = tm->Decision();
            // Units of 128 let a pitch coordinate fit 16 bits, at the cost of up to 127 units:
            // 10000 is sent as 78 and comes back as 9984. The clamp keeps a far point at the edge
            // instead of letting it wrap.
            m.decisionPoint[0] = static_cast<int16_t>(std::clamp(d.a / 128, -32768, 32767));
            m.decisionPoint[1] = static_cast<int16_t>(std::clamp(d.b / 128, -32768, 32767));
        }
    }
    SendAndReplayKeys(m_buffer, PlacementWire::WriteHost(m_buffer, m));
}

void CMPM3State_Placement::ApplyReceived() {
    const PlacementWire::SHost& m = m_received;
    ApplyShared(m.scene, m.placement, m.commentary, m.passTarget, m.offside);
    CTeamManager* tm = m_pTeamManager;
    if (!tm)
        return;
    TeamShareStatus& s = tm->Status();
    // Looked up once and used below as the holder too. With slot 255 it is null, and the role is
    // cleared.
    CPlayer* taker = MatchSlots::PlayerOf(tm, m.taker);
    tm->Roles().taker = taker;
    // The cast undoes the sign the 16-bit field gave the aim: 0x9000 arrives as -28672 and becomes
    // 36864 again.
    tm->SetClientPlacementAim(static_cast<uint16_t>(m.aim));
    // Before the taker's step the holder travels; from it the taker holds the ball.
    CPlayer* holder = m.placement < kTakerStep ? MatchSlots::PlayerOf(tm, m.holderOrGauge & 0xFF) : taker;
    tm->SetClientBallOwner(holder);
    // The gauge word's action code is read from bits 8-10 (11-13 carry a foul's free-kick kind).
    if (m.placement >= kTakerStep)
        MatchSlots::TakeGaugeCopy(tm, GetMyPlayerInfo(), holder, m.holderOrGauge, 7);
    // Kind and wall follow this device's current match state, so they are not written once it has
    // moved on from the free kick.
    if (s.matchState == MS_FOULFREEKICK)
        s.foulFreeKickKind = static_cast<int8_t>(m.foulKind);
    // The wall decides whether the free kick's distance circle shows here as on the host.
    if (s.matchState == MS_FREEKICK || s.matchState == MS_FOULFREEKICK)
        tm->Roles().wallSize = m.wallSize;
    // Undoes the host's division by 128, so 78 becomes 9984. The constructor left the point at
    // zero until now.
    if (m_iMatchState == MS_DECISION) {
        tm->Decision().a = m.decisionPoint[0] * 128;
        tm->Decision().b = m.decisionPoint[1] * 128;
    }
}

// As at the kick-off, a refused message leaves m_received alone, while one with bad slots is kept
// with those fields set to nothing.
bool CMPM3State_Placement::ReadHostMessage(const void* data, int len) {
    PlacementWire::SHost message;
    bool outOfRange = false;
    const bool read = PlacementWire::ReadHost(data, len, message, outOfRange);
    if (!TakeRead(read, outOfRange, data, len, PlacementWire::kMessageId, "a set-piece message too short",
                  "a set-piece message's out-of-range slots were ignored"))
        return false;
    m_received = message;
    return true;
}
