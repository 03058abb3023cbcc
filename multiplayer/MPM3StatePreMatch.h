// The states that lead two devices to a match: side choice (2), club choice (3), stadium (4) and its
// unused twin (5), kits (6), team sheets and match settings (7, also a paused match) and loading (8).
// The host decides every change; the joining device sends only its own choice and confirmation.
// The host may leave a state before the other device heard its last choice (a lost datagram, or a
// choice made in the frame the state ends), so a change carries what the state before agreed:
// the sides into club choice, the clubs and frame rate into the stadium, the kits into the sheets.
#pragma once

#include "multiplayer/MPM3State.h"
#include "multiplayer/PreMatchWire.h"

#include <cstdint>

struct NewMatchInfo;
class CTeam;
class CTeamManager;

// Side choice and readiness, and both devices' database versions.
class CMPM3State_SelectSide : public CMPM3State {
public:
    // The link's idle limit becomes 10 s here and again when the state ends.
    CMPM3State_SelectSide(CMultiPlayerManager3* manager, int aid);
    ~CMPM3State_SelectSide() override;
    int GetState() const override { return 2; }
    // Host: its own version into the table, then the whole picture; joining device: its choice.
    // Either device that sees the other's database version differ shows the error screen (1825) once.
    void UpdateMPMState() override;
    void OnReceivedData(int aid, const void* data, int len) override;

    // The lobby's calls. SetTeamID: the host (unless confirmed, or in relay mode) moves its record
    // to side; the joining device (unless confirmed) chooses it. SetConfirmed: nothing without a
    // side; the host enters club choice once every named player has confirmed and two are present,
    // else confirms itself.
    void SetTeamID(int side);
    void SetConfirmed(int value);
    bool HadAllPlayerConfirmed() const;
    int GetValidPlayerCount() const;
    int GetOtherPlayerDBVersion() const;
    static constexpr int kErrorDifferentDatabase = 1825;

    int32_t m_iConfirmed = 0;
    int32_t m_iTeamID = -1;
    int32_t m_iDBVersion = 0;
    int32_t m_iPlayerDBVersion[2] = {-1, -1};
    uint8_t m_bPlayerConfirmed[2] = {0, 0};

private:
    bool m_bMismatchShown = false;
    uint8_t m_buffer[PreMatchWire::kSideHostRelaySize] = {};
};

// Each side's club and the frame rate of the match.
class CMPM3State_SelectTeam : public CMPM3State {
public:
    // sides: 0, or the word SidesWord made; the joining device takes both records' sides from it.
    CMPM3State_SelectTeam(CMultiPlayerManager3* manager, int aid, int sides = 0);
    // 0x100 | (side of aid 0 + 1) | (side of aid 1 + 1) << 2.
    static int SidesWord(int side0, int side1);
    int GetState() const override { return 3; }
    void UpdateMPMState() override;
    void OnReceivedData(int aid, const void* data, int len) override;

    // The club menu's calls; the host without a human opponent chooses both sides in turn (side 0
    // first), otherwise each team leader chooses his own.
    void SetTeamIDInDB(int club);
    void SetConfirmed(int value);
    bool HadAllLeaderConfirmed() const { return m_bTeamConfirmed[0] && m_bTeamConfirmed[1]; }
    bool ParentControlsBothSides() const { return IsParent() && !HadPlayerInOpTeam(); }
    // 35 in short-range mode, else 40.
    static int GetMP_FPS();

    int32_t m_iConfirmed = 0;
    int32_t m_iTeamIDInDB = 12;
    int32_t m_iFPS[2] = {30, 30};
    uint8_t m_bTeamConfirmed[2] = {0, 0};
    int16_t m_iTeamIDInDBs[2] = {12, 12};

private:
    void ApplyFrameRate();
    uint8_t m_buffer[PreMatchWire::kClubHostSize] = {};
};

// The stadium, the weather's draws and the home side (4), or its twin (5) that no path enters.
class CMPM3State_SelectStadium : public CMPM3State {
public:
    // club0, club1, fps: the clubs and frame rate club choice agreed (fps 0: none carried); the joining
    // device takes them.
    CMPM3State_SelectStadium(CMultiPlayerManager3* manager, int aid, int club0 = 0, int club1 = 0, int fps = 0,
                             int id = PreMatchWire::kStadiumId);
    int GetState() const override { return m_message.id == PreMatchWire::kStadiumId ? 4 : 5; }
    // Both send the message; the joining device agrees once it has seen the host's choice; the host
    // enters kits (6) once both have confirmed.
    void UpdateMPMState() override;
    void OnReceivedData(int aid, const void* data, int len) override;
    virtual void SetConfirmed();
    bool HadAllLeaderConfirmed() const { return m_bParentConfirmed == 1 && m_bChildConfirmed == 1; }
    // The stadium menu's choice (0-16, 16 random, then drawn: the stadium it drew): written into the
    // message and the set-up, the wind and temperature applied; the host then confirms.
    void ChooseStadium(int stadium, int drawn);

    uint8_t m_bParentConfirmed = 0;
    uint8_t m_bChildConfirmed = 0;
    PreMatchWire::SStadium m_message{};

protected:
    bool InParentRole() const;
    bool m_bSelfConfirms = true;
    bool m_bTakesChildConfirmation = true;
    bool m_bSeenChoice = false;

private:
    uint8_t m_buffer[PreMatchWire::kStadiumSize] = {};
};

class CMPM3State_MatchSetting final : public CMPM3State_SelectStadium {
public:
    CMPM3State_MatchSetting(CMultiPlayerManager3* manager, int aid);
    // Enters kits (6) at once; in relay mode it marks both confirmations instead.
    void SetConfirmed() override;
};

// Each side's kit.
class CMPM3State_SelectStrip : public CMPM3State {
public:
    CMPM3State_SelectStrip(CMultiPlayerManager3* manager, int aid);
    int GetState() const override { return 6; }
    void UpdateMPMState() override;
    void OnReceivedData(int aid, const void* data, int len) override;
    // direction 0 steps forward, any other backward; the host without a human opponent steps the
    // pair of both sides' kits through all four combinations.
    void SwitchStripType(int direction);
    void SetConfirmed();
    bool HadAllLeaderConfirmed() const { return m_bTeamConfirmed[0] && m_bTeamConfirmed[1]; }

    int32_t m_iConfirmed = 0;
    int32_t m_iStripType = 0;
    uint8_t m_bTeamConfirmed[2] = {0, 0};
    int16_t m_iStripTypes[2] = {0, 0};

private:
    bool BothSides() const { return IsParent() && !HadPlayerInOpTeam(); }
    void WriteKits();
    void EnterSheetsWhenConfirmed();
    bool m_bAnswer = false;
    uint8_t m_buffer[PreMatchWire::kKitHostSize] = {};
};

// The team sheets, match settings, officials' looks and the free-kick taker; also a paused match.
class CMPM3State_SubMain : public CMPM3State {
public:
    // a, b: the state change's arguments (a paused match: 1 and the aid that paused), kept. kits: 0,
    // or 0x100 | kit of side 0 | kit of side 1 << 1 as the kits state agreed; the joining device
    // takes them.
    CMPM3State_SubMain(CMultiPlayerManager3* manager, int aid, int a = 0, int b = 0, int kits = 0);
    // Updates the host sends ready sheets in before loading when the other device leads no side (it
    // never confirms having them).
    static constexpr int kReadyRepeats = 6;
    int GetState() const override { return 7; }
    // Host: sends both sheets and enters loading (8) with the settings word and the stadium once the
    // needed sheets are ready. Joining team leader: its own sheet. Other joining device: keep-alive.
    void UpdateMPMState() override;
    void OnReceivedData(int aid, const void* data, int len) override;
    // Fills the sheet(s) this device leads from the set-up.
    void Init();
    // Applies a received sheet of side to the set-up (and, before a match, the settings).
    void UpdateSubInfo(int side, const PreMatchWire::STeamSheet& sheet);
    void SetConfirmed() {}
    // The sheet this device fills for side (its own sheet, or the host's copy of that side).
    PreMatchWire::STeamSheet& SheetOf(int side);
    // The pre-match overview's confirmation: the sheets this device fills get their ready flag (on
    // the joining device only once the host's sheet came ready).
    void SetReady();
    // The settings word the loading state will carry.
    int SettingsWord() const;

    PreMatchWire::STeamSheet m_ownSheet{};
    int m_iOwnTaker = 0;
    PreMatchWire::STeamSheet m_parentSheets[2]{};
    int m_iParentTaker = 0;

private:
    void FillSheet(int side, PreMatchWire::STeamSheet& sheet) const;
    void FillSettingsWords();
    void ApplySettings(const PreMatchWire::STeamSheet& sideZero);
    // A received taker word (a paused match's free-kick taker menu): when a set piece has a taker
    // and the word names another line-up slot, that player takes it and the placement restarts.
    void ApplyTaker(int taker);
    static CTeamManager* MatchRunning(CMultiPlayerManager3* manager);
    void WantLineUp(CTeam& team, const PreMatchWire::STeamSheet& sheet);
    int m_iReadyUpdates = 0;
    uint8_t m_buffer[PreMatchWire::kSheetsHostSize] = {};
};

// A side's team sheet from the set-up (squad, formation, mentality, roles); with teams (a running
// match) its places carry the side's line-up: the members wanted there, or with current those there
// now.
void FillTeamSheet(CMultiPlayerManager3& manager, const CTeamManager* teams, int side, PreMatchWire::STeamSheet& sheet,
                   bool current);
// A running match's side takes a received sheet's places as the members it wants there. A sheet
// naming a member beyond the squad changes nothing and is noted; false then.
bool WantSheetLineUp(CMultiPlayerManager3* manager, CTeam& team, const PreMatchWire::STeamSheet& sheet);

// Both devices have loaded the match.
class CMPM3State_Loading : public CMPM3State {
public:
    // settings: the packed settings word (PreMatchWire::PackSettings); stadium 0-16. Both go into the
    // set-up (a stadium or appearance out of range is refused with a log line).
    // The link's idle limit is the loading limit (both devices load in long frames) until the state
    // ends, then the usual one.
    CMPM3State_Loading(CMultiPlayerManager3* manager, int aid, int settings, int stadium);
    ~CMPM3State_Loading() override;
    int GetState() const override { return 8; }
    // Sends the confirmation; the host enters the entrance (9) once every named player has loaded.
    void UpdateMPMState() override;
    void OnReceivedData(int aid, const void* data, int len) override;
    void SetConfirmed();
    bool HadAllPlayerConfirmed() const;

    int32_t m_iConfirmed = 0;
    uint8_t m_bPlayerConfirmed[2] = {0, 0};

private:
    uint8_t m_buffer[PreMatchWire::kLoadingSize] = {};
};
