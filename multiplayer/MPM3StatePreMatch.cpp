// The states before a two-device match: what each sends every update, what each takes from the
// other device (checked, a malformed message dropped whole), and when the host moves both on.
#include "multiplayer/MPM3StatePreMatch.h"

#include "core/Assert.h"
#include "core/PlatformServices.h"
#include "engine/math/Random.h"
#include "match/MatchServices.h"
#include "match/TeamManager.h"
#include "multiplayer/MultiPlayerManager3.h"

#include <algorithm>
#include <cstring>

namespace {

// The usual disconnect limit, 10 seconds. The side choice sets it on entry and exit, and the
// loading state puts it back after its own longer one.
constexpr int kStateIdleLimitMs = 10000;
// Stadium 12 is played in weather 0 whatever was chosen; FillSettingsWords and ApplySettings both
// force it, so the two devices agree.
constexpr int kStadiumWithoutWeather = 12;

// In mode 3 the player table and this device's aid come with the messages, and the aid is kept one
// higher than sent (0 becomes 1), which is why role and index tests below treat this mode apart.
bool Relay() { return CGameNetwork::m_iNetworkMode == 3; }

// Drops a message that failed its checks, with the manager's rate-limited log line.
void Refuse(CMultiPlayerManager3* manager, const char* what) {
    if (manager)
        manager->NoteMalformedMessage(what);
}

// Whether a reader's answer lets the state use the message; a malformed one is noted.
bool Accept(CMultiPlayerManager3* manager, PreMatchWire::EResult result, const char* what) {
    if (result == PreMatchWire::kMalformed)
        Refuse(manager, what);
    return result == PreMatchWire::kRead;
}

// On the host: the side the joining device leads (its choices count only for that side), or -1 with
// the message refused.
int SideLedByGuest(CMultiPlayerManager3* manager, int hostSide, const char* what) {
    // The callers index two-entry arrays with the result and write that side's choice, so the
    // tests must all hold: a real side, not the host's own, and led by aid 1. With the host on
    // side 0 and the joining device leading side 1 the answer is 1; a joining device still without
    // a side (-1) is refused. The manager must not be null.
    const int side = manager->m_PlayerInfo[1].m_iTeam;
    if (side < 0 || side > 1 || side == hostSide || manager->GetTeamLeader(side) != 1) {
        Refuse(manager, what);
        return -1;
    }
    return side;
}

// The sheets' words are signed 16-bit, so the cast comes before the shift: -251 is 0xFF05 and
// gives 255 here and 5 in LowByte.
int HighByte(int word) { return (static_cast<uint16_t>(word) >> 8) & 0xFF; }
int LowByte(int word) { return static_cast<uint16_t>(word) & 0xFF; }

} // namespace

// ---------------------------------------------------------------------------------------------
// Side choice

CMPM3State_SelectSide::CMPM3State_SelectSide(CMultiPlayerManager3* manager, int aid) : CMPM3State(manager, aid) {
    if (m_pManager) {
        m_iDBVersion = m_pManager->GetDatabaseVersion();
        m_pManager->m_iDisconnectTimeout = kStateIdleLimitMs;
    }
}

CMPM3State_SelectSide::~CMPM3State_SelectSide() {
    if (m_pManager)
        m_pManager->m_iDisconnectTimeout = kStateIdleLimitMs;
}

void CMPM3State_SelectSide::UpdateMPMState() {
    if (!m_pManager)
        return;
    if (IsParent()) {
        if (!Relay())
            m_iPlayerDBVersion[0] = m_iDBVersion;
        // A device that left takes its confirmation and version with it.
        if (!m_pManager->m_PlayerInfo[1].m_bValid) {
            m_bPlayerConfirmed[1] = 0;
            m_iPlayerDBVersion[1] = -1;
        }
        const PreMatchWire::SSideHost message{
            {m_bPlayerConfirmed[0], m_bPlayerConfirmed[1]}, {m_iPlayerDBVersion[0], m_iPlayerDBVersion[1]}, -1};
        SendData(m_buffer, static_cast<uint16_t>(
                               PreMatchWire::WriteSideHost(m_buffer, m_pManager->m_PlayerInfo, message, false)));
    } else {
        // The whole choice goes out again on each update, so a lost message is made good by the
        // next one.
        const PreMatchWire::SSideGuest message{m_iTeamID, m_iConfirmed, m_iDBVersion};
        SendData(m_buffer, static_cast<uint16_t>(PreMatchWire::WriteSideGuest(m_buffer, message)));
    }
    const int other = GetOtherPlayerDBVersion();
    // -1 means the other version is not known yet and is no mismatch. The flag keeps the error
    // menu from opening again on every update while this state lasts.
    if (other != -1 && other != m_iDBVersion && !m_bMismatchShown) {
        m_bMismatchShown = true;
        appDebugPrintf("Multiplayer: the other device's database (version %d) differs from ours (%d)\n", other,
                       m_iDBVersion);
        m_pManager->ErrorWord().SetMultiplayerErrorCode(kErrorDifferentDatabase);
        m_pManager->ShowErrorMenu(kErrorDifferentDatabase);
    }
}

void CMPM3State_SelectSide::OnReceivedData(int aid, const void* data, int len) {
    if (!m_pManager)
        return;
    if (IsParent()) {
        PreMatchWire::SSideGuest message{};
        if (aid != 1 || !Accept(m_pManager, PreMatchWire::ReadSideGuest(data, len, message), "side choice"))
            return;
        PlayerInfo& record = m_pManager->m_PlayerInfo[1];
        // A message that arrives after the device left must not bring back the confirmation and
        // version that UpdateMPMState clears.
        if (!record.m_bValid)
            return;
        m_bPlayerConfirmed[1] = static_cast<uint8_t>(message.confirmed);
        record.m_iTeam = static_cast<signed char>(message.side);
        m_iPlayerDBVersion[1] = message.dbVersion;
        return;
    }
    // Read into locals first: a malformed table leaves the live player records as they were.
    PlayerInfo table[2];
    PreMatchWire::SSideHost message{};
    if (aid != 0 || !Accept(m_pManager, PreMatchWire::ReadSideHost(data, len, Relay(), table, message), "side table"))
        return;
    memcpy(m_pManager->m_PlayerInfo, table, sizeof table);
    m_bPlayerConfirmed[0] = message.confirmed[0];
    m_bPlayerConfirmed[1] = message.confirmed[1];
    m_iPlayerDBVersion[0] = message.dbVersion[0];
    m_iPlayerDBVersion[1] = message.dbVersion[1];
    if (Relay()) {
        m_iAID = message.relayAid + 1;
        m_pManager->m_iAID = m_iAID;
    }
}

// Once confirmed the side is fixed. The host writes its player record at once; the joining device
// only notes the side for its next message and sees it in the table when the host has taken it.
void CMPM3State_SelectSide::SetTeamID(int side) {
    ELEVEN_ASSERT(side >= -1 && side <= 1, "a side is 0, 1 or none");
    if (side < -1 || side > 1)
        return;
    if (IsParent()) {
        if (Relay() || m_iConfirmed || !m_pManager)
            return;
        m_pManager->m_PlayerInfo[0].m_iTeam = static_cast<signed char>(side);
        m_iTeamID = side;
    } else if (!m_iConfirmed) {
        m_iTeamID = side;
    }
}

// Does nothing without a side. On the host the call has two uses: while someone is still
// unconfirmed it records value, and once both valid records are confirmed it starts the club
// choice and ignores value. So the host confirms with one call and moves on with a later one,
// after the joining device's confirmation has come.
void CMPM3State_SelectSide::SetConfirmed(int value) {
    if (m_iTeamID == -1)
        return;
    if (!IsParent()) {
        m_iConfirmed = value;
        return;
    }
    if (m_pManager && HadAllPlayerConfirmed() && GetValidPlayerCount() > 1) {
        const PlayerInfo* records = m_pManager->m_PlayerInfo;
        m_pManager->EnterMPState(MPM3_SELECT_TEAM, CMPM3State_SelectTeam::SidesWord(
                                                       records[0].m_iTeam, records[1].m_iTeam)); // ends this state
        return;
    }
    m_iConfirmed = value;
    m_bPlayerConfirmed[0] = static_cast<uint8_t>(value);
}

// An empty record counts as confirmed, so a host that has confirmed and is alone also gets true;
// SetConfirmed therefore asks for more than one valid player as well.
bool CMPM3State_SelectSide::HadAllPlayerConfirmed() const {
    if (!m_pManager)
        return false;
    for (int i = 0; i < 2; ++i)
        if (m_pManager->m_PlayerInfo[i].m_bValid && !m_bPlayerConfirmed[i])
            return false;
    return true;
}

int CMPM3State_SelectSide::GetValidPlayerCount() const { return m_pManager ? m_pManager->GetValidPlayerCount() : 0; }

int CMPM3State_SelectSide::GetOtherPlayerDBVersion() const { return m_iPlayerDBVersion[GetAIDForAI() == 0 ? 1 : 0]; }

// ---------------------------------------------------------------------------------------------
// Club choice

CMPM3State_SelectTeam::CMPM3State_SelectTeam(CMultiPlayerManager3* manager, int aid, int sides)
    : CMPM3State(manager, aid) {
    m_iArgs[0] = sides;
    // Bit 8 tells a word made by SidesWord from a plain 0, which would otherwise decode as two
    // sides of -1 and wipe the records. The host's own records are the source of the word, so it
    // skips this.
    if (!m_pManager || IsParent() || !(sides & 0x100))
        return;
    // Each two-bit field holds the side plus one: 0x109 gives 1 - 1 = 0 and 2 - 1 = 1. A field of
    // 3 would be side 2 and is refused, leaving both records unchanged.
    const int side0 = (sides & 3) - 1, side1 = ((sides >> 2) & 3) - 1;
    if (side0 > 1 || side1 > 1) {
        Refuse(m_pManager, "sides out of range");
        return;
    }
    m_pManager->m_PlayerInfo[0].m_iTeam = static_cast<signed char>(side0);
    m_pManager->m_PlayerInfo[1].m_iTeam = static_cast<signed char>(side1);
}

// Two bits a side, shifted up by one so that -1 fits as 0; SidesWord(0, 1) is 0x100 | 1 | 2 << 2 =
// 0x109.
int CMPM3State_SelectTeam::SidesWord(int side0, int side1) {
    return 0x100 | (std::clamp(side0, -1, 1) + 1) | ((std::clamp(side1, -1, 1) + 1) << 2);
}

// The table holds a pair of rates for each class, mode 2 first. Class 5 reads entries 10 and 11:
// 35 in mode 2, 40 in the others.
int CMPM3State_SelectTeam::GetMP_FPS() {
    static constexpr int kRates[12] = {15, 17, 15, 17, 17, 20, 20, 25, 25, 30, 35, 40};
    constexpr int kDeviceClass = 5;
    return kRates[2 * kDeviceClass + (CGameNetwork::m_iNetworkMode == 2 ? 0 : 1)];
}

// The slower device sets the pace for both: 35 and 40 give 35.
void CMPM3State_SelectTeam::ApplyFrameRate() {
    if (m_pManager)
        m_pManager->SetMenuFrameRate(std::min(m_iFPS[0], m_iFPS[1]));
}

void CMPM3State_SelectTeam::UpdateMPMState() {
    if (!m_pManager)
        return;
    if (IsParent()) {
        if (CGameNetwork::m_iNetworkMode != 3) {
            const int me = GetAIDForAI();
            if (me >= 0 && me <= 1)
                m_iFPS[me] = GetMP_FPS();
        }
        // Copied on each update and before the change of state, so the stadium state finds the
        // clubs in the host's set-up; the joining device gets them as arguments of the change.
        NewMatchInfo& setUp = m_pManager->GetMatchSetUp();
        setUp.teamId[0] = m_iTeamIDInDBs[0];
        setUp.teamId[1] = m_iTeamIDInDBs[1];
        const PreMatchWire::SClubHost message{
            {m_iTeamIDInDBs[0], m_iTeamIDInDBs[1]}, {m_iFPS[0], m_iFPS[1]}, {m_bTeamConfirmed[0], m_bTeamConfirmed[1]}};
        SendData(m_buffer, static_cast<uint16_t>(PreMatchWire::WriteClubHost(m_buffer, message)));
        if (HadAllLeaderConfirmed())
            m_pManager->EnterMPState(MPM3_SELECT_STADIUM, m_iTeamIDInDBs[0], m_iTeamIDInDBs[1],
                                     std::min(m_iFPS[0], m_iFPS[1])); // ends this state
        return;
    }
    if (IsTeamLeader()) {
        const PlayerInfo* mine = GetMyPlayerInfo();
        const PreMatchWire::SClubGuest message{m_iTeamIDInDB, m_iConfirmed, GetMP_FPS()};
        SendData(m_buffer,
                 static_cast<uint16_t>(PreMatchWire::WriteClubGuest(m_buffer, message, mine ? mine->m_szName : "")));
    } else {
        SendKeepAlive();
    }
}

void CMPM3State_SelectTeam::OnReceivedData(int aid, const void* data, int len) {
    if (!m_pManager)
        return;
    if (IsParent()) {
        PreMatchWire::SClubGuest message{};
        if (aid != 1 || !Accept(m_pManager, PreMatchWire::ReadClubGuest(data, len, message), "club choice"))
            return;
        // Only the leader of the other side chooses for it.
        const int side = SideLedByGuest(m_pManager, GetTeamID(), "club choice from a device that leads no side");
        if (side < 0)
            return;
        m_bTeamConfirmed[side] = static_cast<uint8_t>(message.confirmed);
        m_iTeamIDInDBs[side] = static_cast<int16_t>(message.club);
        m_iFPS[1] = message.frameRate;
        ApplyFrameRate();
        return;
    }
    PreMatchWire::SClubHost message{};
    if (aid != 0 || !Accept(m_pManager, PreMatchWire::ReadClubHost(data, len, message), "clubs"))
        return;
    if (Relay()) {
        // The relay adds the player table and this device's aid, read only when they came.
        PlayerInfo table[2];
        int relayAid = 0;
        const PreMatchWire::EResult part = PreMatchWire::ReadClubRelayPart(data, len, table, relayAid);
        if (part == PreMatchWire::kMalformed) {
            Refuse(m_pManager, "relay's player table");
            return;
        }
        if (part == PreMatchWire::kRead) {
            memcpy(m_pManager->m_PlayerInfo, table, sizeof table);
            m_iAID = relayAid + 1;
            m_pManager->m_iAID = m_iAID;
        }
    }
    NewMatchInfo& setUp = m_pManager->GetMatchSetUp();
    // Clubs and confirmations are indexed by side, but the host fills the frame rates by aid, so
    // for them side is really a device number. The minimum taken in ApplyFrameRate does not depend
    // on that order.
    for (int side = 0; side < 2; ++side) {
        m_iTeamIDInDBs[side] = static_cast<int16_t>(message.club[side]);
        m_bTeamConfirmed[side] = message.confirmed[side];
        m_iFPS[side] = message.frameRate[side];
        setUp.teamId[side] = m_iTeamIDInDBs[side];
    }
    ApplyFrameRate();
}

void CMPM3State_SelectTeam::SetTeamIDInDB(int club) {
    ELEVEN_ASSERT(club >= 0 && club <= PreMatchWire::kClubMax, "a club of the database");
    if (club < 0 || club > PreMatchWire::kClubMax)
        return;
    // A host that controls both sides picks in turn: side 0 until that is confirmed, then side 1.
    // SetConfirmed follows the same order.
    if (ParentControlsBothSides()) {
        m_iTeamIDInDBs[m_bTeamConfirmed[0] ? 1 : 0] = static_cast<int16_t>(club);
        return;
    }
    const int side = GetTeamID();
    if (IsParent()) {
        if (side < 0 || side > 1 || m_bTeamConfirmed[side])
            return;
        m_iTeamIDInDB = club;
        m_iTeamIDInDBs[side] = static_cast<int16_t>(club);
    } else if (IsTeamLeader() && !m_iConfirmed) {
        m_iTeamIDInDB = club;
    }
}

// With both sides under the host the first confirming call settles side 0 and the next side 1, and
// m_iConfirmed follows side 1 only. Once side 0 is set, value 0 clears side 1 and no longer side
// 0. With two leaders each device answers for its own side, the joining one through its next
// message.
void CMPM3State_SelectTeam::SetConfirmed(int value) {
    const uint8_t flag = value ? 1 : 0;
    if (ParentControlsBothSides()) {
        if (!m_bTeamConfirmed[0]) {
            m_bTeamConfirmed[0] = flag;
        } else {
            m_bTeamConfirmed[1] = flag;
            m_iConfirmed = flag;
        }
        return;
    }
    const int side = GetTeamID();
    if (IsParent()) {
        if (side < 0 || side > 1)
            return;
        m_bTeamConfirmed[side] = flag;
        m_iConfirmed = flag;
    } else if (IsTeamLeader()) {
        m_iConfirmed = flag;
    }
}

// ---------------------------------------------------------------------------------------------
// Stadium (and its twin)

CMPM3State_SelectStadium::CMPM3State_SelectStadium(CMultiPlayerManager3* manager, int aid, int club0, int club1,
                                                   int fps, int id)
    : CMPM3State(manager, aid) {
    m_iArgs[0] = club0;
    m_iArgs[1] = club1;
    m_iArgs[2] = fps;
    m_message.id = id;
    m_message.stadium = 13;
    m_message.fixed8 = 1;
    // Packed with the wind in the low byte and the temperature in the high one: 30 and 60 make 30
    // + 60 * 256 = 15390. The joining device draws as well, but its values go when the first
    // message from the host replaces m_message.
    const int wind = Math::Random(PreMatchWire::kDrawMin, PreMatchWire::kDrawMax);
    const int temperature = Math::Random(PreMatchWire::kDrawMin, PreMatchWire::kDrawMax);
    m_message.windTemp = wind | (temperature << 8);
    if (!m_pManager)
        return;
    SMPPreMatch& extra = m_pManager->PreMatch();
    // A rate of 0 means that no clubs came along, as for CMPM3State_MatchSetting. The three values
    // are taken together or not at all.
    if (!IsParent() && fps != 0) {
        if (club0 >= 0 && club0 <= PreMatchWire::kClubMax && club1 >= 0 && club1 <= PreMatchWire::kClubMax &&
            fps >= PreMatchWire::kFrameRateMin && fps <= PreMatchWire::kFrameRateMax) {
            m_pManager->GetMatchSetUp().teamId[0] = static_cast<int16_t>(club0);
            m_pManager->GetMatchSetUp().teamId[1] = static_cast<int16_t>(club1);
            m_pManager->SetMenuFrameRate(fps);
        } else {
            Refuse(m_pManager, "clubs or frame rate out of range");
        }
    }
    if (IsParent()) {
        // Drawn by the host alone and passed on in the stadium message. Weather 2 has its own
        // appearances, from 3 up; the other weathers share those from 0, so the set-up's weather
        // has to be known by now.
        m_message.appearance = m_pManager->GetMatchSetUp().weather == 2 ? 3 + Math::Random(2) : Math::Random(4);
        extra.appearance = m_message.appearance;
        const bool sideZeroAway = Math::Random(100) <= 49;
        m_message.home[0] = sideZeroAway ? 0 : 1;
        m_message.home[1] = sideZeroAway ? 1 : 0;
        extra.home[0] = m_message.home[0];
        extra.home[1] = m_message.home[1];
    }
}

bool CMPM3State_SelectStadium::InParentRole() const { return Relay() ? m_iAID == 1 : IsParent(); }

void CMPM3State_SelectStadium::UpdateMPMState() {
    SendData(m_buffer, static_cast<uint16_t>(WriteStadium(m_buffer, m_message)));
    if (!InParentRole()) {
        // The joining device agrees by itself as soon as a message with the host's choice has
        // come, which gives the host the confirmation it waits for.
        if (m_bSelfConfirms && m_bSeenChoice)
            SetConfirmed();
        return;
    }
    if (HadAllLeaderConfirmed() && m_pManager)
        m_pManager->EnterMPState(MPM3_SELECT_STRIP); // ends this state
}

void CMPM3State_SelectStadium::OnReceivedData(int aid, const void* data, int len) {
    PreMatchWire::SStadium message{};
    // The expected id is this state's own, so the stadium and the settings state, which share this
    // method, do not take each other's messages.
    if (aid < 0 || aid > 1 || aid == GetAIDForAI() ||
        !Accept(m_pManager, PreMatchWire::ReadStadium(data, len, m_message.id, message), "stadium"))
        return;
    if (InParentRole()) {
        if (HadPlayerInOpTeam())
            m_message.childValue = message.childValue;
        if (m_bTakesChildConfirmation)
            m_bChildConfirmed = static_cast<uint8_t>(message.childConfirmed);
        return;
    }
    // The host's message replaces the whole record, and its copy of this device's fields may be
    // older than the real ones. Without putting the confirmation back, an earlier 0 from the host
    // would undo it.
    const int ownValue = m_message.childValue;
    const int ownConfirmation = m_message.childConfirmed;
    m_message = message;
    m_message.childConfirmed = ownConfirmation;
    m_bSeenChoice = m_bSeenChoice || message.choiceMade == 1;
    if (HadPlayerInOpTeam())
        m_message.childValue = ownValue;
    if (Relay()) {
        m_bParentConfirmed = static_cast<uint8_t>(message.choiceMade);
        m_bChildConfirmed = static_cast<uint8_t>(message.childConfirmed);
    }
    if (m_pManager) {
        SMPPreMatch& extra = m_pManager->PreMatch();
        extra.appearance = message.appearance;
        extra.home[0] = message.home[0];
        extra.home[1] = message.home[1];
        extra.wind = LowByte(message.windTemp);
        extra.temperature = HighByte(message.windTemp);
        // message.stadium is what was picked; for the random entry the host's draw is the stadium
        // that counts, so both devices load the same one.
        m_pManager->GetMatchSetUp().stadium = static_cast<int16_t>(
            message.stadium == PreMatchWire::kRandomStadium ? message.drawnStadium : message.stadium);
    }
}

// The host's confirmation is a local flag, the joining device's travels in childConfirmed of its
// next message. In relay mode both marks go out in the message.
void CMPM3State_SelectStadium::SetConfirmed() {
    if (Relay()) {
        m_message.choiceMade = 1;
        m_message.childConfirmed = 1;
    } else if (IsParent()) {
        m_bParentConfirmed = 1;
    } else {
        m_message.childConfirmed = 1;
    }
}

// The message keeps the pick and the draw apart, while the local set-up gets the stadium they come
// to. drawn counts only with the random entry but has to be in range in either case, or the call
// changes nothing. For the host, choosing is also confirming.
void CMPM3State_SelectStadium::ChooseStadium(int stadium, int drawn) {
    ELEVEN_ASSERT(stadium >= 0 && stadium <= PreMatchWire::kStadiumMax && drawn >= 0 &&
                      drawn <= PreMatchWire::kStadiumMax,
                  "a stadium 0-16");
    if (stadium < 0 || stadium > PreMatchWire::kStadiumMax || drawn < 0 || drawn > PreMatchWire::kStadiumMax)
        return;
    m_message.stadium = stadium;
    m_message.drawnStadium = stadium == PreMatchWire::kRandomStadium ? drawn : 0;
    m_message.choiceMade = 1;
    if (m_pManager) {
        m_pManager->GetMatchSetUp().stadium =
            static_cast<int16_t>(stadium == PreMatchWire::kRandomStadium ? drawn : stadium);
        m_pManager->PreMatch().wind = LowByte(m_message.windTemp);
        m_pManager->PreMatch().temperature = HighByte(m_message.windTemp);
    }
    if (IsParent())
        SetConfirmed();
}

// Runs on the stadium state's code under another message id. Frame rate 0 keeps the base
// constructor from touching the clubs, and the two flags switch off the joining device's automatic
// answer and the host's reading of it, so the moving on is left to SetConfirmed below.
CMPM3State_MatchSetting::CMPM3State_MatchSetting(CMultiPlayerManager3* manager, int aid)
    : CMPM3State_SelectStadium(manager, aid, 0, 0, 0, PreMatchWire::kSettingsId) {
    m_bSelfConfirms = false;
    m_bTakesChildConfirmation = false;
}

void CMPM3State_MatchSetting::SetConfirmed() {
    if (Relay()) {
        m_message.choiceMade = 1;
        m_message.childConfirmed = 1;
    } else if (m_pManager) {
        m_pManager->EnterMPState(MPM3_SELECT_STRIP); // ends this state
    }
}

// ---------------------------------------------------------------------------------------------
// Kits

CMPM3State_SelectStrip::CMPM3State_SelectStrip(CMultiPlayerManager3* manager, int aid) : CMPM3State(manager, aid) {
    if (!m_pManager)
        return;
    const NewMatchInfo& setUp = m_pManager->GetMatchSetUp();
    // A club against itself starts in two different kits, and the device on side 1 shows kit 1 as
    // its own.
    if (setUp.teamId[0] == setUp.teamId[1]) {
        m_iStripTypes[0] = 0;
        m_iStripTypes[1] = 1;
        m_iStripType = GetTeamID() == 1 ? 1 : 0;
    }
    WriteKits();
}

void CMPM3State_SelectStrip::WriteKits() {
    if (!m_pManager)
        return;
    NewMatchInfo& setUp = m_pManager->GetMatchSetUp();
    setUp.kit[0] = m_iStripTypes[0];
    setUp.kit[1] = m_iStripTypes[1];
}

void CMPM3State_SelectStrip::SwitchStripType(int direction) {
    // The two kits count like a two-digit binary number with side 0 as the low digit: (0,0),
    // (1,0), (0,1), (1,1) and round again. A direction other than 0 runs backwards, so (0,0) goes
    // to (1,1).
    if (BothSides()) {
        int16_t* k = m_iStripTypes;
        if (direction != 0) {
            if (--k[0] < 0) {
                k[0] = 1;
                if (--k[1] < 0)
                    k[1] = 1;
            }
        } else if (++k[0] > 1) {
            k[0] = 0;
            if (++k[1] > 1)
                k[1] = 0;
        }
        WriteKits();
        return;
    }
    const int side = GetTeamID();
    if (IsParent()) {
        if (side < 0 || side > 1 || m_bTeamConfirmed[side])
            return;
        m_iStripTypes[side] = m_iStripTypes[side] == 0 ? 1 : 0;
        m_iStripType = m_iStripTypes[side];
        WriteKits();
    } else if (IsTeamLeader() && !m_iConfirmed) {
        m_iStripType = m_iStripType == 0 ? 1 : 0;
    }
}

// Kits 0 and 1 are packed as 0x100 | 0 | 1 << 1 = 0x102; bit 8 tells the sheets' constructor that
// kits came along. The change ends this state, so callers must not touch the object after this
// call.
void CMPM3State_SelectStrip::EnterSheetsWhenConfirmed() {
    if (HadAllLeaderConfirmed() && m_pManager)
        m_pManager->EnterMPState(MPM3_SUB_MAIN, 0, 0,
                                 0x100 | (m_iStripTypes[0] & 1) | ((m_iStripTypes[1] & 1) << 1)); // ends this state
}

void CMPM3State_SelectStrip::SetConfirmed() {
    if (BothSides()) {
        m_iConfirmed = 1;
        m_bTeamConfirmed[0] = m_bTeamConfirmed[1] = 1;
        EnterSheetsWhenConfirmed();
        return;
    }
    const int side = GetTeamID();
    if (IsParent()) {
        if (side < 0 || side > 1)
            return;
        m_bTeamConfirmed[side] = 1;
        m_iConfirmed = 1;
        EnterSheetsWhenConfirmed();
    } else if (IsTeamLeader()) {
        m_iConfirmed = 1;
    }
}

void CMPM3State_SelectStrip::UpdateMPMState() {
    // A joining device without a side to lead sends nothing from here; its sign of life is the
    // keep-alive in OnReceivedData.
    if (IsParent()) {
        const PreMatchWire::SKitHost message{{m_iStripTypes[0], m_iStripTypes[1]},
                                             {m_bTeamConfirmed[0], m_bTeamConfirmed[1]}};
        SendData(m_buffer, static_cast<uint16_t>(PreMatchWire::WriteKitHost(m_buffer, message)));
    } else if (IsTeamLeader()) {
        const PreMatchWire::SKitGuest message{m_iStripType, m_iConfirmed};
        SendData(m_buffer, static_cast<uint16_t>(PreMatchWire::WriteKitGuest(m_buffer, message)));
    }
}

void CMPM3State_SelectStrip::OnReceivedData(int aid, const void* data, int len) {
    if (!m_pManager)
        return;
    if (IsParent()) {
        PreMatchWire::SKitGuest message{};
        if (aid != 1 || !Accept(m_pManager, PreMatchWire::ReadKitGuest(data, len, message), "kit choice"))
            return;
        const int side = SideLedByGuest(m_pManager, GetTeamID(), "kit choice from a device that leads no side");
        if (side < 0)
            return;
        m_bTeamConfirmed[side] = static_cast<uint8_t>(message.confirmed);
        m_iStripTypes[side] = static_cast<int16_t>(message.kit);
        WriteKits();
        EnterSheetsWhenConfirmed();
        return;
    }
    if (aid != 0)
        return;
    PreMatchWire::SKitHost message{};
    if (Accept(m_pManager, PreMatchWire::ReadKitHost(data, len, message), "kits")) {
        for (int side = 0; side < 2; ++side) {
            m_iStripTypes[side] = static_cast<int16_t>(message.kit[side]);
            m_bTeamConfirmed[side] = message.confirmed[side];
        }
        WriteKits();
    }
    // Every message from the host is answered, so the link stays alive on a device that sends no
    // choice of its own.
    SendKeepAlive();
}

// ---------------------------------------------------------------------------------------------
// Team sheets and match settings

CMPM3State_SubMain::CMPM3State_SubMain(CMultiPlayerManager3* manager, int aid, int a, int b, int kits)
    : CMPM3State(manager, aid) {
    m_iArgs[0] = a;
    m_iArgs[1] = b;
    m_iArgs[2] = kits;
    if (m_pManager && !IsParent() && (kits & 0x100)) {
        m_pManager->GetMatchSetUp().kit[0] = static_cast<int16_t>(kits & 1);
        m_pManager->GetMatchSetUp().kit[1] = static_cast<int16_t>((kits >> 1) & 1);
    }
    Init();
    // Four draws for the consecutive words from kRandomDayNight on: time of day, weather and two
    // more. The first two stay below 2 and 3, the settings' marks for random, so a drawn value
    // needs no further draw.
    const int16_t draws[4] = {static_cast<int16_t>(Math::Random(0, 1)), static_cast<int16_t>(Math::Random(0, 2)),
                              static_cast<int16_t>(Math::Random(PreMatchWire::kDrawMin, PreMatchWire::kDrawMax)),
                              static_cast<int16_t>(Math::Random(PreMatchWire::kDrawMin, PreMatchWire::kDrawMax))};
    int16_t referee[5] = {};
    if (m_pManager)
        m_pManager->DrawRefereeAppearance(referee);
    // The same draws go into all three sheets, so it does not matter which of them this device
    // later sends or reads.
    for (PreMatchWire::STeamSheet* sheet : {&m_ownSheet, &m_parentSheets[0], &m_parentSheets[1]}) {
        memcpy(&sheet->word[PreMatchWire::kRandomDayNight], draws, sizeof draws);
        memcpy(&sheet->word[PreMatchWire::kReferee], referee, sizeof referee);
    }
}

PreMatchWire::STeamSheet& CMPM3State_SubMain::SheetOf(int side) {
    if (IsParent() && side >= 0 && side <= 1)
        return m_parentSheets[side];
    return m_ownSheet;
}

void CMPM3State_SubMain::FillSheet(int side, PreMatchWire::STeamSheet& sheet) const {
    // Asks for the wanted line-up instead of the present one, so changes made during a pause are
    // in the sheet.
    if (m_pManager)
        FillTeamSheet(*m_pManager, MatchRunning(m_pManager), side, sheet, false);
}

void FillTeamSheet(CMultiPlayerManager3& manager, const CTeamManager* teams, int side, PreMatchWire::STeamSheet& sheet,
                   bool current) {
    if (side < 0 || side > 1)
        return;
    const NewMatchInfo& setUp = manager.GetMatchSetUp();
    const SMPPreMatch& extra = manager.PreMatch();
    // In a match the line-up is the team's: its places with the members wanted there, or those there
    // now (the set-up's squad is the line-up the match began with).
    auto member = [&](int k, const NewMatchInfo::SquadEntry& entry) {
        if (!teams)
            return entry.index & 0xFF;
        const STeamLineUpEntry& e = teams->GetTeam(side).GetLineUpEntry(k);
        return static_cast<int>(current ? e.current : e.wanted);
    };
    // Thirty squad places go into 15 words, two a word with the even place in the high byte: k = 1
    // packs places 0 and 1, k = 15 places 28 and 29. Members 7 and 12 make 0x070C. The condition
    // words follow the same layout but come from the set-up even during a match.
    for (int k = 1; k <= 15; ++k) {
        const NewMatchInfo::SquadEntry& first = setUp.squad[side][2 * k - 2];
        const NewMatchInfo::SquadEntry& second = setUp.squad[side][2 * k - 1];
        const int a = member(2 * k - 2, first);
        const int b = member(2 * k - 1, second);
        sheet.word[PreMatchWire::kSquadIds + k - 1] = static_cast<int16_t>((a << 8) | b);
        sheet.word[PreMatchWire::kSquadStatus + k - 1] =
            static_cast<int16_t>(((first.condition & 0xFF) << 8) | (second.condition & 0xFF));
    }
    sheet.word[PreMatchWire::kFormation] = setUp.formation[side];
    sheet.word[PreMatchWire::kMentality] = static_cast<int16_t>(extra.mentality[side]);
    // Each pair of roles is cut to bytes, so -1 travels as 0xFF and becomes -1 again in
    // UpdateSubInfo's int8_t casts.
    for (int slot = 0; slot < 11; ++slot)
        sheet.word[PreMatchWire::kRoles + slot] =
            static_cast<int16_t>(((extra.roles[side][slot][0] & 0xFF) << 8) | (extra.roles[side][slot][1] & 0xFF));
}

void CMPM3State_SubMain::Init() {
    // Goes on for a side's leader and for a host with no opponent on the other side. Another
    // joining device has no line-up to give and waits for the host's sheets.
    if (!IsTeamLeader() && !(IsParent() && !HadPlayerInOpTeam()))
        return;
    const int side = GetTeamID();
    if (!IsParent()) {
        FillSheet(side, m_ownSheet);
        return;
    }
    if (!HadPlayerInOpTeam()) {
        FillSheet(0, m_parentSheets[0]);
        FillSheet(1, m_parentSheets[1]);
    } else {
        FillSheet(side, m_parentSheets[side]);
    }
}

// The host can be ready at once, for both sides when nobody plays the other. The joining leader's
// call has no effect until the host's sheet has come in marked ready, so the host goes first.
void CMPM3State_SubMain::SetReady() {
    if (IsParent()) {
        const int side = GetTeamID();
        for (int s = 0; s < 2; ++s)
            if (s == side || !HadPlayerInOpTeam())
                m_parentSheets[s].word[PreMatchWire::kReady] = 1;
    } else if (IsTeamLeader()) {
        const int other = GetTeamID() == 0 ? 1 : 0;
        if (m_parentSheets[other].word[PreMatchWire::kReady])
            m_ownSheet.word[PreMatchWire::kReady] = 1;
    }
}

void CMPM3State_SubMain::FillSettingsWords() {
    // Rewrites the settings words of sheet 0 before each send. That repetition matters: when the
    // joining device leads side 0, OnReceivedData replaces that sheet whole, settings words
    // included.
    if (!m_pManager)
        return;
    const NewMatchInfo& setUp = m_pManager->GetMatchSetUp();
    const SMPPreMatch& extra = m_pManager->PreMatch();
    // The joining device's draws decide a random weather or time of day when it plays the other side.
    const int other = GetOpTeamID();
    const PreMatchWire::STeamSheet& drawn =
        HadPlayerInOpTeam() ? m_parentSheets[other] : m_parentSheets[GetTeamID() == 1 ? 1 : 0];
    int16_t* w = m_parentSheets[0].word;
    w[PreMatchWire::kDifficulty] = static_cast<int16_t>(std::clamp(setUp.difficulty, 0, 5));
    int weather = std::clamp(setUp.weather, 0, 3);
    if (weather == 3)
        weather = drawn.word[PreMatchWire::kRandomWeather];
    w[PreMatchWire::kWeather] = static_cast<int16_t>(setUp.stadium == kStadiumWithoutWeather ? 0 : weather);
    const int dayNight = std::clamp(setUp.dayNight, 0, 2);
    w[PreMatchWire::kDayNight] =
        static_cast<int16_t>(dayNight == 2 ? drawn.word[PreMatchWire::kRandomDayNight] : dayNight);
    w[PreMatchWire::kExtraTime] = static_cast<int16_t>(extra.extraTime & 3);
    w[PreMatchWire::kShootOut] = static_cast<int16_t>(extra.shootOut ? 1 : 0);
    w[PreMatchWire::kStadium] = static_cast<int16_t>(std::clamp<int>(setUp.stadium, 0, PreMatchWire::kStadiumMax));
    w[PreMatchWire::kOptions] = static_cast<int16_t>(extra.optionFlags & 3);
    // Sent 3 lower and raised by 3 again in ApplySettings, so 5 travels as 2.
    w[PreMatchWire::kSettingsValue] = static_cast<int16_t>(extra.settingsValue - 3);
    w[PreMatchWire::kPlayerSwitch] = static_cast<int16_t>(extra.playerSwitch & 0xFF);
}

// Reads the words FillSettingsWords has just resolved, so it must run after it in the same update.
// The appearance is not among them and comes from the pre-match data.
int CMPM3State_SubMain::SettingsWord() const {
    const int16_t* w = m_parentSheets[0].word;
    const int appearance = m_pManager ? m_pManager->PreMatch().appearance : 0;
    return PreMatchWire::PackSettings({w[PreMatchWire::kDayNight], w[PreMatchWire::kWeather],
                                       w[PreMatchWire::kExtraTime], w[PreMatchWire::kShootOut], appearance});
}

void CMPM3State_SubMain::UpdateMPMState() {
    if (!m_pManager)
        return;
    if (IsParent()) {
        FillSettingsWords();
        SendData(m_buffer, static_cast<uint16_t>(WriteSheetsHost(m_buffer, m_parentSheets, m_iParentTaker)));
        const int side = GetTeamID();
        const bool ready =
            HadPlayerInOpTeam()
                ? m_parentSheets[0].word[PreMatchWire::kReady] && m_parentSheets[1].word[PreMatchWire::kReady]
                : side >= 0 && side <= 1 && m_parentSheets[side].word[PreMatchWire::kReady];
        m_iReadyUpdates = ready ? m_iReadyUpdates + 1 : 0;
        // A joining device that leads no side gets the sheets only from these messages.
        const bool heard =
            HadPlayerInOpTeam() || m_pManager->GetValidPlayerCount() < 2 || m_iReadyUpdates > kReadyRepeats;
        // InMenus keeps the ready marks from starting a load when the sheets are open in a paused
        // match.
        if (ready && heard && m_pManager->InMenus())
            m_pManager->EnterMPState(MPM3_LOADING, SettingsWord(),
                                     m_parentSheets[0].word[PreMatchWire::kStadium]); // ends this state
        return;
    }
    if (IsTeamLeader()) {
        SendData(m_buffer, static_cast<uint16_t>(WriteSheetsGuest(m_buffer, m_ownSheet, m_iOwnTaker)));
    } else {
        SendKeepAlive();
    }
}

void CMPM3State_SubMain::OnReceivedData(int aid, const void* data, int len) {
    if (!m_pManager)
        return;
    if (IsParent()) {
        PreMatchWire::STeamSheet sheet{};
        int taker = 0;
        if (aid != 1 || !Accept(m_pManager, PreMatchWire::ReadSheetsGuest(data, len, sheet, taker), "team sheet"))
            return;
        const int side = SideLedByGuest(m_pManager, GetTeamID(), "team sheet from a device that leads no side");
        if (side < 0)
            return;
        m_parentSheets[side] = sheet;
        UpdateSubInfo(side, sheet);
        m_iParentTaker = taker;
        ApplyTaker(taker);
        return;
    }
    PreMatchWire::STeamSheet sheets[2];
    int taker = 0;
    if (aid != 0 || !Accept(m_pManager, PreMatchWire::ReadSheetsHost(data, len, sheets, taker), "team sheets"))
        return;
    if (IsTeamLeader()) {
        const int own = GetTeamID();
        const int other = own == 0 ? 1 : 0;
        // Once the host is ready its sheet is final here: later messages are ignored while this
        // leader finishes its own.
        if (m_parentSheets[other].word[PreMatchWire::kReady])
            return;
        m_parentSheets[0] = sheets[0];
        m_parentSheets[1] = sheets[1];
        m_iParentTaker = taker;
        // Only the opponent's side is taken over, since this leader's own side may hold newer
        // edits than the host's copy.
        UpdateSubInfo(other, sheets[other]);
    } else {
        m_parentSheets[0] = sheets[0];
        m_parentSheets[1] = sheets[1];
        m_iParentTaker = taker;
        UpdateSubInfo(0, sheets[0]);
        UpdateSubInfo(1, sheets[1]);
    }
    // The settings belong to the time before the match; in a paused one they stay as they are.
    if (m_pManager->InMenus())
        ApplySettings(sheets[0]);
}

// Undoes the packing of FillTeamSheet. HighByte and LowByte return 0-255, and the int8_t casts
// turn 255 back into -1.
void CMPM3State_SubMain::UpdateSubInfo(int side, const PreMatchWire::STeamSheet& sheet) {
    if (!m_pManager || side < 0 || side > 1)
        return;
    NewMatchInfo& setUp = m_pManager->GetMatchSetUp();
    SMPPreMatch& extra = m_pManager->PreMatch();
    setUp.formation[side] = sheet.word[PreMatchWire::kFormation];
    extra.mentality[side] = sheet.word[PreMatchWire::kMentality];
    for (int slot = 0; slot < 11; ++slot) {
        extra.roles[side][slot][0] = static_cast<int8_t>(HighByte(sheet.word[PreMatchWire::kRoles + slot]));
        extra.roles[side][slot][1] = static_cast<int8_t>(LowByte(sheet.word[PreMatchWire::kRoles + slot]));
    }
    if (CTeamManager* teams = MatchRunning(m_pManager)) {
        // A paused match: the other device's wanted line-up, carried out at the next restart on both.
        WantLineUp(teams->GetTeam(side), sheet);
    } else {
        for (int k = 1; k <= 15; ++k) {
            const int ids = sheet.word[PreMatchWire::kSquadIds + k - 1];
            const int status = sheet.word[PreMatchWire::kSquadStatus + k - 1];
            setUp.squad[side][2 * k - 2] = {static_cast<int8_t>(HighByte(status)), static_cast<int8_t>(HighByte(ids))};
            setUp.squad[side][2 * k - 1] = {static_cast<int8_t>(LowByte(status)), static_cast<int8_t>(LowByte(ids))};
        }
    }
    // On the host the sheet's sender is the joining device, so its referee draw is the one
    // applied; during a match the referee stays.
    if (IsParent() && m_pManager->InMenus()) {
        int16_t referee[5];
        memcpy(referee, &sheet.word[PreMatchWire::kReferee], sizeof referee);
        m_pManager->ApplyRefereeAppearance(referee);
    }
}

// The match's team manager while a match runs (a paused match), else null.
CTeamManager* CMPM3State_SubMain::MatchRunning(CMultiPlayerManager3* manager) {
    CTeamManager* teams = manager && !manager->InMenus() ? manager->GetMatchTeamManager() : nullptr;
    return teams && teams->GetMatchState() != MS_NONE ? teams : nullptr;
}

void CMPM3State_SubMain::WantLineUp(CTeam& team, const PreMatchWire::STeamSheet& sheet) {
    WantSheetLineUp(m_pManager, team, sheet);
}

// A sheet naming a member the side does not have at one of its places changes nothing; one naming
// a member twice is undone entry by entry when the change is checked.
bool WantSheetLineUp(CMultiPlayerManager3* manager, CTeam& team, const PreMatchWire::STeamSheet& sheet) {
    static_assert(CTeam::kSquad <= 2 * 15, "the sheet carries 30 places");
    const int count = std::clamp(team.GetPlayerCount(), 0, CTeam::kSquad);
    int wanted[CTeam::kSquad] = {};
    // A first pass checks and a second writes, so a refused sheet leaves no half-changed line-up.
    // Place 5 is read from the low byte of word 2, as FillTeamSheet packed it.
    for (int k = 0; k < count; ++k) {
        const int word = sheet.word[PreMatchWire::kSquadIds + k / 2];
        wanted[k] = k % 2 == 0 ? HighByte(word) : LowByte(word);
        if (wanted[k] >= count) {
            Refuse(manager, "line-up naming a member beyond the squad");
            return false;
        }
    }
    for (int k = 0; k < count; ++k)
        team.LineUpEntry(k).wanted = static_cast<uint8_t>(wanted[k]);
    return true;
}

// The high byte numbers the players of both sides from 1, with 0 for no choice: 1-11 are side 0's
// slots 0-10, and from 12 on they are side 1's, so 14 is side 1, slot 2. It works only while the
// match already has a taker to replace.
void CMPM3State_SubMain::ApplyTaker(int taker) {
    const int t = HighByte(taker);
    CTeamManager* teams = m_pManager ? m_pManager->GetMatchTeamManager() : nullptr;
    if (t == 0 || !teams || !teams->Roles().taker)
        return;
    const int side = t <= 11 ? 0 : 1;
    const int slot = t <= 11 ? t - 1 : t - 12;
    int currentSide = -1, currentSlot = -1;
    teams->FindPlayer(teams->Roles().taker, currentSide, currentSlot);
    CPlayer* chosen = teams->PlayerAt(side, slot);
    // The joining device repeats its sheet on each update, so an unchanged taker must end here;
    // otherwise the camera mode would be popped and the placement step set back to 3 with every
    // message.
    if (!chosen || (currentSide == side && currentSlot == slot))
        return;
    teams->Roles().taker = chosen;
    if (teams->m_pCamera)
        teams->m_pCamera->PopCameraMode();
    teams->SetPlacementState(3);
}

// The host's settings, always from the sheet of side 0 (the only one that carries them).
void CMPM3State_SubMain::ApplySettings(const PreMatchWire::STeamSheet& sideZero) {
    NewMatchInfo& setUp = m_pManager->GetMatchSetUp();
    SMPPreMatch& extra = m_pManager->PreMatch();
    const int16_t* w = sideZero.word;
    setUp.stadium = w[PreMatchWire::kStadium];
    setUp.weather = setUp.stadium == kStadiumWithoutWeather ? 0 : w[PreMatchWire::kWeather];
    // 3 and, below, 2 are the marks for random. FillSettingsWords replaces them with draws before
    // sending; a sheet that still has one is settled with its own draw.
    if (setUp.weather == 3)
        setUp.weather = w[PreMatchWire::kRandomWeather];
    setUp.dayNight = w[PreMatchWire::kDayNight] == 2 ? w[PreMatchWire::kRandomDayNight] : w[PreMatchWire::kDayNight];
    setUp.difficulty = w[PreMatchWire::kDifficulty];
    extra.extraTime = w[PreMatchWire::kExtraTime];
    extra.playerSwitch = LowByte(w[PreMatchWire::kPlayerSwitch]);
    extra.settingsValue = w[PreMatchWire::kSettingsValue] + 3;
    extra.shootOut = w[PreMatchWire::kShootOut] != 0 ? 1 : 0;
    extra.optionFlags = w[PreMatchWire::kOptions] & 3;
}

// ---------------------------------------------------------------------------------------------
// Loading

CMPM3State_Loading::CMPM3State_Loading(CMultiPlayerManager3* manager, int aid, int settings, int stadium)
    : CMPM3State(manager, aid) {
    m_iArgs[0] = settings;
    m_iArgs[1] = stadium;
    if (!m_pManager)
        return;
    // Both devices load the match here, in whole frames that can each take seconds on a slow device:
    // the other device may hear nothing during such a frame. The usual limit is back at the walk-out.
    m_pManager->m_iDisconnectTimeout = CMultiPlayerManager3::kLoadingIdleLimitMs;
    // Done on both devices from the same word, so the host's set-up also trades its random weather
    // or time of day for the drawn one.
    const PreMatchWire::SSettings s = PreMatchWire::UnpackSettings(settings);
    NewMatchInfo& setUp = m_pManager->GetMatchSetUp();
    SMPPreMatch& extra = m_pManager->PreMatch();
    setUp.dayNight = s.dayNight;
    setUp.weather = s.weather;
    extra.extraTime = s.extraTime;
    extra.shootOut = s.shootOut;
    if (s.appearance <= PreMatchWire::kAppearanceMax)
        extra.appearance = s.appearance;
    else
        Refuse(m_pManager, "stadium appearance out of range");
    if (stadium >= 0 && stadium <= PreMatchWire::kStadiumMax)
        setUp.stadium = static_cast<int16_t>(stadium);
    else
        Refuse(m_pManager, "stadium out of range");
}

CMPM3State_Loading::~CMPM3State_Loading() {
    if (m_pManager)
        m_pManager->m_iDisconnectTimeout = kStateIdleLimitMs;
}

void CMPM3State_Loading::SetConfirmed() {
    // Relay aids run one higher, so 2 becomes entry 1; otherwise the host is entry 0 and a joining
    // device uses its aid.
    const int index = Relay() ? m_iAID - 1 : (IsParent() ? 0 : m_iAID);
    if (index >= 0 && index <= 1)
        m_bPlayerConfirmed[index] = 1;
    m_iConfirmed = 1;
}

bool CMPM3State_Loading::HadAllPlayerConfirmed() const {
    if (!m_pManager)
        return false;
    // A device that left does not hold up the host: an invalid record is passed over.
    for (int i = 0; i < 2; ++i)
        if (m_pManager->m_PlayerInfo[i].m_bValid && !m_bPlayerConfirmed[i])
            return false;
    return true;
}

void CMPM3State_Loading::UpdateMPMState() {
    if (!m_pManager)
        return;
    const int size = IsParent() ? PreMatchWire::WriteLoadingHost(m_buffer, m_bPlayerConfirmed)
                                : PreMatchWire::WriteLoadingGuest(m_buffer, m_iConfirmed);
    SendData(m_buffer, static_cast<uint16_t>(size));
    // Only the host moves on: a joining device that went ahead by itself would be taken back to
    // loading by the host's repeated change.
    if (IsParent() && HadAllPlayerConfirmed())
        m_pManager->EnterMPState(MPM3_ENTRANCE); // ends this state
}

void CMPM3State_Loading::OnReceivedData(int aid, const void* data, int len) {
    if (!m_pManager)
        return;
    if (IsParent()) {
        int confirmed = 0;
        if (aid == 1 &&
            Accept(m_pManager, PreMatchWire::ReadLoadingGuest(data, len, confirmed), "loading confirmation"))
            m_bPlayerConfirmed[1] = static_cast<uint8_t>(confirmed);
        return;
    }
    uint8_t confirmed[2];
    if (aid == 0 && Accept(m_pManager, PreMatchWire::ReadLoadingHost(data, len, confirmed), "loading confirmations")) {
        m_bPlayerConfirmed[0] = confirmed[0];
        // The host's copy of ours may lag behind; our own stands.
        m_bPlayerConfirmed[1] = static_cast<uint8_t>(confirmed[1] | (m_iConfirmed ? 1 : 0));
    }
}
