// The share status's fixed form: pointers written by kind, numbers little-endian.
// Used by the snapshot, the tests and the fuzz target.
#include "match/ShareStatus.h"

#include "match/LittleEndian.h"

#include "core/PlatformServices.h"

#include <cstring>
#include <string>

namespace {

// Byte offsets of the fields within the fixed form, used by both Encode and Decode, so moving one
// moves it for writer and reader together. A footballer reference takes four bytes, a vector
// twelve, and flags a single byte even where the next offset lies further on. The last names are
// out of numeric order: the shoot-out takers fill 612 to 651, and the set-piece roles fit between
// the shoot-out results, which end at 704, and the offside player at 744.
constexpr int kForcedReplayCamera = 16, kExpectedReceiver = 20, kGetBallChoice = 28, kPossessionSwitch = 36,
              kPossessionSwitchTicks = 40, kOneTwoPasser = 44, kOneTwoWall = 52, kOneTwoReturn = 60, kOneTwoInput = 84,
              kCommentaryMarks = 92, kNameCallPlayer = 100, kNameCallTicks = 104, kTackleHold = 112,
              kTackleHoldTicks = 116, kCounterAttackPlayer = 124, kCounterAttackTicks = 128, kBallOwner = 136,
              kNewPossession = 140, kGoalKickLineMark = 141, kSpeedDelayState = 144, kDirDelayState = 148,
              kExtraDirDelay = 152, kPossessionTicks = 156, kDirDelayTimer = 160, kSpeedDelayTimer = 164,
              kPressTimers = 168, kBackwardTimer = 184, kDelayedTrack = 188, kLastPasser = 440, kLastToucher = 444,
              kShotTargetX = 448, kShotTargetZ = 456, kLastBallLoser = 460, kPreviousBallLoser = 464, kArea512 = 512,
              kOwnerTeam = 516, kOwnerTeamPrev = 520, kOwnerTeamChanged = 524, kCountdown = 526, kMatchState = 528,
              kMatchStateAtPlacement = 532, kPrevMatchState = 536, kPeriod = 544, kTickCount = 548, kClock = 552,
              kStoppageBase = 556, kFouled = 564, kFouler = 568, kSetPieceFlag = 572, kPlacementState = 576,
              kPrevPlacementState = 580, kStateTeam = 584, kStateCleared = 588, kArgA = 592, kArgB = 596,
              kLastShooter = 600, kResumeCleared = 608, kStepTimer = 652, kShootoutKicks = 660, kShootoutResults = 664,
              kOffsidePlayer = 744, kOffsideWord = 748, kPenaltyAim = 756, kSubstitutionWaiting = 760,
              kSubstitutionRequested = 768, kClearedWithRequest = 769, kHudComment = 772, kOffsideLine = 784,
              kPenaltyMarker = 804, kArea808 = 808, kStraightToPenalties = 832, kClearedPerCompetition = 833,
              kArea834 = 834, kArea873 = 873, kHeartbeatLevel = 876, kShotMarker = 896, kReflectCooldown = 900,
              kArea902 = 902, kShootoutTakers = 612, kRoleTaker = 704, kRoleReceiver = 708, kRoleWall = 712,
              kRoleWallSize = 732, kRoleFreeKickMode = 733, kRoleFreeKickTakers = 734, kRolesStored = 736;

// Neighbouring fields must not overlap: each ends where or before the next begins.
static_assert(kOneTwoReturn + 2 * 12 == kOneTwoInput && kOneTwoInput + 8 == kCommentaryMarks);
// The eight commentary marks end exactly at the name call (92 + 8 = 100). The three press timers
// end at 180, leaving four spare bytes before 184.
static_assert(kCommentaryMarks + 8 == kNameCallPlayer && kPressTimers + 12 <= kBackwardTimer);
// 21 vectors of 12 bytes fill 188 to 439, right up to the last passer at 440.
static_assert(kDelayedTrack + 21 * 12 == kLastPasser && kShootoutResults + 40 <= kOffsidePlayer);
// The 12 bytes from 860 are kept clear of the byte areas on either side, at 834 and 873.
static_assert(kArea808 + 24 == kStraightToPenalties && kArea834 + 15 <= 860 && 860 + 12 <= kArea873);
// The last area ends the form: 902 + 26 = 928 bytes. A field added behind it needs a larger kSize.
static_assert(kArea902 + 26 == TeamShareStatus::kSize && kStateTeam + 4 == kStateCleared);
// Room for exactly ten takers of four bytes each, 612 to 651. Keeping more would run into the step
// timer at 652.
static_assert(kResumeCleared + 4 == kShootoutTakers && kShootoutTakers + 40 == kStepTimer);
// Five wall references of four bytes end where the wall size begins (712 + 20 = 732), and the
// stored mark at 736 stays below the offside player at 744.
static_assert(kShootoutResults + 40 == kRoleTaker && kRoleWall + 20 == kRoleWallSize && kRolesStored < kOffsidePlayer);

// A small number read back within its range, else the fallback.
int ShareStatusInRange(int v, int lo, int hi, int fallback) { return v < lo || v > hi ? fallback : v; }

// Writes a footballer as two 16-bit numbers, team then slot, because a pointer means nothing
// outside the running match. Team 1, slot 10 becomes the bytes 01 00 0A 00. A null pointer, or a
// footballer the links can't find, becomes -1/-1, which CReader::Player reads back as none.
void PutPlayer(uint8_t* p, const CPlayer* player, const IShareStatusLinks& links) {
    int team = -1, slot = -1;
    // A failed lookup may have set one of the two numbers already, so both go back to -1. A
    // half-filled pair would not read back as none.
    if (player && !links.FindPlayer(player, team, slot))
        team = slot = -1;
    LE::Put16(p, team);
    LE::Put16(p + 2, slot);
}

// Takes 12 bytes, with x, y and z at 0, 4 and 8. Callers step through arrays of vectors by that
// size.
void PutVector(uint8_t* p, const M3DXVector3& v) {
    LE::Put32(p, v.x);
    LE::Put32(p + 4, v.y);
    LE::Put32(p + 8, v.z);
}

// Counterpart of PutVector, reading the same three offsets.
M3DXVector3 GetVector(const uint8_t* p) { return M3DXVector3(LE::Get32(p), LE::Get32(p + 4), LE::Get32(p + 8)); }

// Reads references, keeping the first that names nothing of the match for one log line.
class CReader {
public:
    // Keeps only a pointer to the bytes and a reference to the links, so both must outlive the
    // reader.
    CReader(const uint8_t* in, const IShareStatusLinks& links) : m_in(in), m_links(links) {}
    // Turns the pair written by PutPlayer back into a pointer of the running match. A pair that
    // names nobody also gives null, but is noted for the log, so one bad reference does not stop
    // the decoding.
    CPlayer* Player(int offset) {
        const int team = LE::Get16(m_in + offset), slot = LE::Get16(m_in + offset + 2);
        // Only the full pair -1/-1 is a silent none. A pair with a single -1 still goes to the
        // lookup.
        if (team == -1 && slot == -1)
            return nullptr;
        CPlayer* p = m_links.PlayerAt(team, slot);
        if (!p)
            Bad(offset, "footballer");
        return p;
    }
    // A controller is one 32-bit index. -1 means none, and 0 is looked up like any other index.
    CInput* Input(int offset) {
        const int index = LE::Get32(m_in + offset);
        if (index == -1)
            return nullptr;
        CInput* input = m_links.InputAt(index);
        if (!input)
            Bad(offset, "controller");
        return input;
    }
    // Same rule as for controllers, with a team index.
    CTeam* Team(int offset) {
        const int index = LE::Get32(m_in + offset);
        if (index == -1)
            return nullptr;
        CTeam* team = m_links.TeamAt(index);
        if (!team)
            Bad(offset, "team");
        return team;
    }
    // Call it after the last read. It writes at most one line however many references failed, and
    // nothing if all resolved.
    void LogFirst() const {
        if (m_badOffset >= 0)
            appDebugLog("MATCH", ("share status: the " + std::string(m_badWhat) + " at offset " +
                                  std::to_string(m_badOffset) + " names nothing of this match; read as none")
                                     .c_str());
    }

private:
    // Later failures are dropped, since m_badOffset leaves -1 only once. The text is kept as a
    // bare pointer, so pass string literals.
    void Bad(int offset, const char* what) {
        if (m_badOffset < 0) {
            m_badOffset = offset;
            m_badWhat = what;
        }
    }
    const uint8_t* m_in;
    const IShareStatusLinks& m_links;
    int m_badOffset = -1;
    const char* m_badWhat = "";
};

} // namespace

namespace ShareStatusCodec {

// Writes the whole status into out, which must have room for kSize bytes. Field order here is free
// because each write names its own offset, but every width must match the read in Decode.
void Encode(const TeamShareStatus& s, const IShareStatusLinks& links, uint8_t* out) {
    // Clears the gaps between fields too, so they don't carry over whatever the buffer held
    // before.
    std::memset(out, 0, TeamShareStatus::kSize);
    LE::Put32(out + kForcedReplayCamera, s.forcedReplayCamera);
    // Per-team pairs lie side by side: four bytes apart for references and twelve for the return
    // point. For team 1 the return point is at 72 and the controller at 88.
    for (int t = 0; t < 2; ++t) {
        PutPlayer(out + kExpectedReceiver + 4 * t, s.expectedReceiver[t], links);
        PutPlayer(out + kGetBallChoice + 4 * t, s.getBallChoice[t], links);
        PutPlayer(out + kOneTwoPasser + 4 * t, s.oneTwoPasser[t], links);
        PutPlayer(out + kOneTwoWall + 4 * t, s.oneTwoWall[t], links);
        PutVector(out + kOneTwoReturn + 12 * t, s.oneTwoReturn[t]);
        // No controller is written as -1, because 0 would be read back as an index.
        LE::Put32(out + kOneTwoInput + 4 * t, s.oneTwoInput[t] ? links.InputIndex(s.oneTwoInput[t]) : -1);
    }
    LE::Put8(out + kPossessionSwitch, s.possessionSwitch);
    LE::Put32(out + kPossessionSwitchTicks, s.possessionSwitchTicks);
    // Two bytes per mark, one for each team: mark 2 of team 1 lands at 92 + 4 + 1 = 97.
    for (int k = 0; k < 4; ++k)
        for (int t = 0; t < 2; ++t)
            LE::Put8(out + kCommentaryMarks + 2 * k + t, s.commentaryMarks[k][t]);
    PutPlayer(out + kNameCallPlayer, s.nameCallPlayer, links);
    LE::Put32(out + kNameCallTicks, s.nameCallTicks);
    LE::Put32(out + kTackleHold, s.tackleHold);
    LE::Put32(out + kTackleHoldTicks, s.tackleHoldTicks);
    PutPlayer(out + kCounterAttackPlayer, s.counterAttackPlayer, links);
    LE::Put32(out + kCounterAttackTicks, s.counterAttackTicks);
    PutPlayer(out + kBallOwner, s.ballOwner, links);
    LE::Put8(out + kNewPossession, s.newPossession);
    LE::Put8(out + kGoalKickLineMark, s.goalKickLineMark);
    LE::Put32(out + kSpeedDelayState, s.speedDelayState);
    LE::Put32(out + kDirDelayState, s.dirDelayState);
    LE::Put32(out + kExtraDirDelay, s.extraDirDelay);
    LE::PutFloat(out + kPossessionTicks, s.possessionTicks);
    LE::PutFloat(out + kDirDelayTimer, s.dirDelayTimer);
    LE::PutFloat(out + kSpeedDelayTimer, s.speedDelayTimer);
    for (int i = 0; i < 3; ++i)
        LE::PutFloat(out + kPressTimers + 4 * i, s.pressTimers[i]);
    LE::PutFloat(out + kBackwardTimer, s.backwardTimer);
    for (int i = 0; i < 21; ++i)
        PutVector(out + kDelayedTrack + 12 * i, s.delayedTrack[i]);
    PutPlayer(out + kLastPasser, s.lastPasser, links);
    PutPlayer(out + kLastToucher, s.lastToucher, links);
    LE::Put32(out + kShotTargetX, s.shotTargetX);
    LE::Put32(out + kShotTargetZ, s.shotTargetZ);
    PutPlayer(out + kLastBallLoser, s.lastBallLoser, links);
    PutPlayer(out + kPreviousBallLoser, s.previousBallLoser, links);
    // The length comes from the array itself. Only four bytes lie between 512 and the owner team
    // at 516, so the array can't grow without moving fields.
    std::memcpy(out + kArea512, s.area512, sizeof(s.area512));
    LE::Put32(out + kOwnerTeam, s.ownerTeam);
    LE::Put32(out + kOwnerTeamPrev, s.ownerTeamPrev);
    LE::Put8(out + kOwnerTeamChanged, s.ownerTeamChanged);
    LE::Put16(out + kCountdown, s.countdown);
    LE::Put32(out + kMatchState, s.matchState);
    LE::Put32(out + kMatchStateAtPlacement, s.matchStateAtPlacement);
    LE::Put32(out + kPrevMatchState, s.prevMatchState);
    LE::Put32(out + kPeriod, s.period);
    LE::Put32(out + kTickCount, s.tickCount);
    // The unsigned clock passes through a signed number with its bits unchanged, and Decode casts
    // it back.
    LE::Put32(out + kClock, static_cast<int32_t>(s.clock));
    LE::Put32(out + kStoppageBase, s.stoppageBase);
    PutPlayer(out + kFouled, s.fouled, links);
    PutPlayer(out + kFouler, s.fouler, links);
    LE::Put8(out + kSetPieceFlag, s.setPieceFlag);
    LE::Put32(out + kPlacementState, s.placementState);
    LE::Put32(out + kPrevPlacementState, s.prevPlacementState);
    // The team is stored as an index, -1 for none. The field at 588 behind it is not written and
    // stays zero.
    LE::Put32(out + kStateTeam, s.stateTeam ? links.TeamIndex(s.stateTeam) : -1);
    LE::Put32(out + kArgA, s.argA);
    LE::Put32(out + kArgB, s.argB);
    PutPlayer(out + kLastShooter, s.lastShooter, links);
    LE::Put32(out + kResumeCleared, s.resumeCleared);
    LE::Put32(out + kStepTimer, s.stepTimer);
    LE::Put32(out + kShootoutKicks, s.shootoutKicks);
    for (int i = 0; i < 10; ++i)
        LE::Put32(out + kShootoutResults + 4 * i, s.shootoutResults[i]);
    PutPlayer(out + kOffsidePlayer, s.offsidePlayer, links);
    LE::Put32(out + kOffsideWord, s.offsideWord);
    LE::Put32(out + kPenaltyAim, s.penaltyAim);
    LE::Put8(out + kSubstitutionWaiting, s.substitutionWaiting);
    LE::Put8(out + kSubstitutionRequested, s.substitutionRequested);
    LE::Put8(out + kClearedWithRequest, s.clearedWithRequest);
    LE::Put32(out + kHudComment, s.hudComment);
    LE::Put32(out + kOffsideLine, s.offsideLine ? 1 : 0);
    LE::Put8(out + kPenaltyMarker, s.penaltyMarker);
    std::memcpy(out + kArea808, s.area808, sizeof(s.area808));
    LE::Put8(out + kStraightToPenalties, s.straightToPenalties);
    LE::Put8(out + kClearedPerCompetition, s.clearedPerCompetition);
    std::memcpy(out + kArea834, s.area834, sizeof(s.area834));
    out[kArea873] = s.area873;
    LE::Put32(out + kHeartbeatLevel, s.heartbeatLevel);
    LE::Put8(out + kShotMarker, s.shotMarker);
    LE::Put16(out + kReflectCooldown, s.reflectCooldown);
    std::memcpy(out + kArea902, s.area902, sizeof(s.area902));
    for (int i = 0; i < TeamShareStatus::kShootOutTakersKept; ++i)
        PutPlayer(out + kShootoutTakers + 4 * i, s.shootoutTakers[i], links);
    const SetPieceRoles& roles = s.roles;
    PutPlayer(out + kRoleTaker, roles.taker, links);
    PutPlayer(out + kRoleReceiver, roles.receiver, links);
    for (int i = 0; i < 5; ++i)
        PutPlayer(out + kRoleWall + 4 * i, roles.wall[i], links);
    LE::Put8(out + kRoleWallSize, roles.wallSize);
    LE::Put8(out + kRoleFreeKickMode, roles.freeKickMode);
    for (int i = 0; i < 2; ++i)
        LE::Put8(out + kRoleFreeKickTakers + i, roles.freeKickTaker[i]);
    // Tells Decode that the takers and roles above were stored. Without the mark, zeroed bytes
    // would be taken for team 0, slot 0 instead of none.
    LE::Put8(out + kRolesStored, 1);
}

// Rebuilds a status from exactly kSize bytes. A null input or another size is logged and answered
// with false, leaving the caller's status untouched. References that name nothing do not fail the
// call; they become null.
bool Decode(const uint8_t* in, int size, const IShareStatusLinks& links, TeamShareStatus& status) {
    if (!in || size != TeamShareStatus::kSize) {
        appDebugLog("MATCH", ("share status of " + std::to_string(size) + " bytes refused (" +
                              std::to_string(TeamShareStatus::kSize) + " expected)")
                                 .c_str());
        return false;
    }
    // Everything is read into a local status first, which replaces the caller's only at the end.
    TeamShareStatus s;
    CReader r(in, links);
    // Runs before the fields are read, so where both set the same field the decoded value stands.
    links.RestoreSingletons(s);
    s.forcedReplayCamera = LE::Get32(in + kForcedReplayCamera);
    for (int t = 0; t < 2; ++t) {
        s.expectedReceiver[t] = r.Player(kExpectedReceiver + 4 * t);
        s.getBallChoice[t] = r.Player(kGetBallChoice + 4 * t);
        s.oneTwoPasser[t] = r.Player(kOneTwoPasser + 4 * t);
        s.oneTwoWall[t] = r.Player(kOneTwoWall + 4 * t);
        s.oneTwoReturn[t] = GetVector(in + kOneTwoReturn + 12 * t);
        s.oneTwoInput[t] = r.Input(kOneTwoInput + 4 * t);
    }
    s.possessionSwitch = LE::Get8(in + kPossessionSwitch);
    s.possessionSwitchTicks = LE::Get32(in + kPossessionSwitchTicks);
    for (int k = 0; k < 4; ++k)
        for (int t = 0; t < 2; ++t)
            s.commentaryMarks[k][t] = LE::Get8(in + kCommentaryMarks + 2 * k + t);
    s.nameCallPlayer = r.Player(kNameCallPlayer);
    s.nameCallTicks = LE::Get32(in + kNameCallTicks);
    s.tackleHold = LE::Get32(in + kTackleHold);
    s.tackleHoldTicks = LE::Get32(in + kTackleHoldTicks);
    s.counterAttackPlayer = r.Player(kCounterAttackPlayer);
    s.counterAttackTicks = LE::Get32(in + kCounterAttackTicks);
    s.ballOwner = r.Player(kBallOwner);
    s.newPossession = LE::Get8(in + kNewPossession);
    s.goalKickLineMark = LE::Get8(in + kGoalKickLineMark);
    s.speedDelayState = LE::Get32(in + kSpeedDelayState);
    s.dirDelayState = LE::Get32(in + kDirDelayState);
    s.extraDirDelay = LE::Get32(in + kExtraDirDelay);
    s.possessionTicks = LE::GetFloat(in + kPossessionTicks);
    s.dirDelayTimer = LE::GetFloat(in + kDirDelayTimer);
    s.speedDelayTimer = LE::GetFloat(in + kSpeedDelayTimer);
    for (int i = 0; i < 3; ++i)
        s.pressTimers[i] = LE::GetFloat(in + kPressTimers + 4 * i);
    s.backwardTimer = LE::GetFloat(in + kBackwardTimer);
    for (int i = 0; i < 21; ++i)
        s.delayedTrack[i] = GetVector(in + kDelayedTrack + 12 * i);
    s.lastPasser = r.Player(kLastPasser);
    s.lastToucher = r.Player(kLastToucher);
    s.shotTargetX = LE::Get32(in + kShotTargetX);
    s.shotTargetZ = LE::Get32(in + kShotTargetZ);
    s.lastBallLoser = r.Player(kLastBallLoser);
    s.previousBallLoser = r.Player(kPreviousBallLoser);
    std::memcpy(s.area512, in + kArea512, sizeof(s.area512));
    s.ownerTeam = LE::Get32(in + kOwnerTeam);
    s.ownerTeamPrev = LE::Get32(in + kOwnerTeamPrev);
    s.ownerTeamChanged = LE::Get8(in + kOwnerTeamChanged);
    s.countdown = LE::Get16(in + kCountdown);
    s.matchState = LE::Get32(in + kMatchState);
    s.matchStateAtPlacement = LE::Get32(in + kMatchStateAtPlacement);
    s.prevMatchState = LE::Get32(in + kPrevMatchState);
    s.period = LE::Get32(in + kPeriod);
    s.tickCount = LE::Get32(in + kTickCount);
    s.clock = static_cast<uint32_t>(LE::Get32(in + kClock));
    s.stoppageBase = LE::Get32(in + kStoppageBase);
    s.fouled = r.Player(kFouled);
    s.fouler = r.Player(kFouler);
    s.setPieceFlag = LE::Get8(in + kSetPieceFlag);
    s.placementState = LE::Get32(in + kPlacementState);
    s.prevPlacementState = LE::Get32(in + kPrevPlacementState);
    s.stateTeam = r.Team(kStateTeam);
    // This pointer has no stored form, so it is null whatever the bytes at 588 hold.
    s.stateCleared = nullptr;
    s.argA = LE::Get32(in + kArgA);
    s.argB = LE::Get32(in + kArgB);
    s.lastShooter = r.Player(kLastShooter);
    s.resumeCleared = LE::Get32(in + kResumeCleared);
    s.stepTimer = LE::Get32(in + kStepTimer);
    s.shootoutKicks = LE::Get32(in + kShootoutKicks);
    for (int i = 0; i < 10; ++i)
        s.shootoutResults[i] = LE::Get32(in + kShootoutResults + 4 * i);
    s.offsidePlayer = r.Player(kOffsidePlayer);
    s.offsideWord = LE::Get32(in + kOffsideWord);
    s.penaltyAim = LE::Get32(in + kPenaltyAim);
    s.substitutionWaiting = LE::Get8(in + kSubstitutionWaiting);
    s.substitutionRequested = LE::Get8(in + kSubstitutionRequested);
    s.clearedWithRequest = LE::Get8(in + kClearedWithRequest);
    s.hudComment = LE::Get32(in + kHudComment);
    // Any non-zero value counts as on, though Encode writes only 0 or 1.
    s.offsideLine = LE::Get32(in + kOffsideLine) != 0;
    s.penaltyMarker = LE::Get8(in + kPenaltyMarker);
    std::memcpy(s.area808, in + kArea808, sizeof(s.area808));
    s.straightToPenalties = LE::Get8(in + kStraightToPenalties);
    s.clearedPerCompetition = LE::Get8(in + kClearedPerCompetition);
    std::memcpy(s.area834, in + kArea834, sizeof(s.area834));
    s.area873 = in[kArea873];
    s.heartbeatLevel = LE::Get32(in + kHeartbeatLevel);
    s.shotMarker = LE::Get8(in + kShotMarker);
    // The cast keeps the sign: the bytes FF FF give -1.
    s.reflectCooldown = static_cast<int16_t>(LE::Get16(in + kReflectCooldown));
    std::memcpy(s.area902, in + kArea902, sizeof(s.area902));
    // Without the mark, the takers and roles keep what the fresh status holds and their bytes are
    // not looked at.
    if (LE::Get8(in + kRolesStored) == 1) {
        for (int i = 0; i < TeamShareStatus::kShootOutTakersKept; ++i)
            s.shootoutTakers[i] = r.Player(kShootoutTakers + 4 * i);
        SetPieceRoles& roles = s.roles;
        roles.taker = r.Player(kRoleTaker);
        roles.receiver = r.Player(kRoleReceiver);
        for (int i = 0; i < 5; ++i)
            roles.wall[i] = r.Player(kRoleWall + 4 * i);
        // The wall has five places, so a size outside 0 to 5 is not clamped but becomes 0: a
        // stored 6 gives an empty wall, not a full one.
        roles.wallSize = ShareStatusInRange(LE::Get8(in + kRoleWallSize), 0, 5, 0);
        // Only modes 1 and 3 are kept; a stored 2, like any other value, becomes 0.
        const int mode = LE::Get8(in + kRoleFreeKickMode);
        roles.freeKickMode = mode == 1 || mode == 3 ? mode : 0;
        // Slots 0 to 10 are accepted, and 11 becomes -1. A stored -1 comes back as -1 whether its
        // byte reads as -1 or as 255, since 255 is out of range.
        for (int i = 0; i < 2; ++i)
            roles.freeKickTaker[i] = ShareStatusInRange(LE::Get8(in + kRoleFreeKickTakers + i), -1, 10, -1);
    }
    // The takers and roles are the last references read, so a failure among them is still
    // reported.
    r.LogFirst();
    status = s;
    return true;
}

} // namespace ShareStatusCodec
