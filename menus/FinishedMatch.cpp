// The finished match as the statistics screen reads it from the game's AI manager and team manager,
// and the ruler calls that book it.
#include "menus/AfterMatchMenus.h"

#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/MatchGoals.h"

#include <algorithm>

namespace {

// GetShootOut compares the team manager's period with this value; in any other period it hands
// back an empty ShootOut.
constexpr int kFinishedMatchShootOutPeriod = 5;

// Answers each question from the live managers at the moment it is asked and keeps no copy, so two
// calls can differ if the match moves on between them. Without a team manager the getters return
// default or zero figures instead of failing. A side is passed on unchecked: callers give 0 or 1.
class CTeamManagerMatch final : public IFinishedMatch {
public:
    explicit CTeamManagerMatch(CAIManager* ai) : m_ai(ai) {}

    // Looked up afresh on each call, never cached, so one null test in a caller covers both a
    // missing AI manager and a missing team manager.
    CTeamManager* Tm() const { return m_ai ? m_ai->GetTeamManager() : nullptr; }

    bool CanEndMatch() const override { return Tm() && Tm()->CanEndMatch(); }
    int GetMatchState() const override { return Tm() ? Tm()->GetMatchState() : 0; }
    int GetPeriod() const override { return Tm() ? Tm()->GetPeriod() : 0; }

    SideFigures GetSide(int side) const override {
        SideFigures f;
        CTeamManager* tm = Tm();
        if (!tm)
            return f;
        const CTeam& t = tm->GetTeam(side);
        f.teamId = t.m_teamId;
        // Goals come from MatchGoals, which needs the whole team manager and a side; the other
        // figures are read from the team itself. Shoot-out goals stay in a field of their own.
        f.goals = MatchGoals::OfMatch(*tm, side);
        f.shootOutGoals = MatchGoals::OfShootOut(*tm, side);
        f.corners = t.m_stats[CTeam::kStatCorners];
        f.penalties = t.m_stats[CTeam::kStatPenalties];
        f.possession = t.m_possessionTime;
        f.offsides = t.m_stats[CTeam::kStatOffsides];
        f.freeKicks = t.m_stats[CTeam::kStatFreeKicks];
        f.onTarget = t.m_stats[CTeam::kStatShotsOnTarget];
        f.shots = t.m_stats[CTeam::kStatShots];
        f.fouls = t.m_foulCount;
        f.yellow = t.GetTeamYellowCount();
        f.red = t.GetTeamRedCount();
        return f;
    }

    int GetSquadCount(int side) const override {
        CTeamManager* tm = Tm();
        // Clamped to 0..kSquad, so that loops bounded by this count stay within per-side tables of
        // kSquad entries.
        return tm ? std::clamp(tm->GetTeam(side).GetPlayerCount(), 0, kSquad) : 0;
    }

    // The eleven who started and those who came on took part.
    bool TookPart(int side, int position) const override {
        CTeamManager* tm = Tm();
        // GetSquadCount is the upper bound, so an empty place behind the last player counts as not
        // having taken part.
        if (!tm || position < 0 || position >= GetSquadCount(side))
            return false;
        const CTeam& t = tm->GetTeam(side);
        // The starting places are accepted without looking at their mark; only a place from
        // kPlayers on needs a nonzero one.
        return position < CTeam::kPlayers || t.GetLineUpEntry(position).mark != 0;
    }

    Member GetMember(int side, int position) const override {
        Member m;
        CTeamManager* tm = Tm();
        if (!tm || position < 0 || position >= kSquad)
            return m;
        const CTeam& t = tm->GetTeam(side);
        // position is a line-up place, while the records, cards and scores go by squad member. If
        // entry 3 has current 14, everything below is read for member 14, not 3.
        const int member = t.GetLineUpEntry(position).current;
        const _PlayerDataBase& r = t.GetSquadRecord(member);
        m.playerId = r.playerId;
        m.name = r.name;
        m.shirt = r.shirtNumber;
        m.red = t.IsSentOff(member);
        m.yellow = t.GetYellowCards(member);
        m.injured = t.IsInjured(member);
        m.item0 = t.GetMatchScoreItem(member, CTeam::kItemRunning);
        m.assists = t.GetMatchScoreItem(member, CTeam::kItemAssists);
        m.goals = t.GetMatchScoreItem(member, CTeam::kItemGoals);
        m.rating = t.GetPlyTotalScoreInOneMatch(member);
        return m;
    }

    int GetLineUpMember(int side, int slot) const override {
        CTeamManager* tm = Tm();
        // An out-of-range slot is pulled to the nearest end: -1 reads slot 0, and kPlayers reads
        // the last one. The 0 given without a team manager looks the same as member 0.
        return tm ? tm->GetTeam(side).GetSlotMember(std::clamp(slot, 0, CTeam::kPlayers - 1)) : 0;
    }

    // The shoot-out's kicks as the match kept them: whether each scored and the line-up place of its
    // taker, the latest kick last; none when the match had no shoot-out.
    ShootOut GetShootOut() const override {
        ShootOut r;
        CTeamManager* tm = Tm();
        if (!tm || tm->GetPeriod() != kFinishedMatchShootOutPeriod)
            return r;
        const TeamShareStatus& s = tm->Status();
        r.latest = std::max(s.shootoutKicks, 0);
        for (int i = 0; i < kShootOutRing; ++i) {
            // Only a stored 1 counts as scored; every other value becomes 0, so a 0 alone does not
            // prove that a kick was missed.
            r.scored[i] = s.shootoutResults[i] == 1 ? 1 : 0;
            const CPlayer* taker = s.shootoutTakers[i];
            // The clamp comes before the narrowing to a byte: a slot of -1 would otherwise turn
            // into 255. A missing taker also gives 0, the same as slot 0.
            r.kicker[i] = static_cast<uint8_t>(taker ? std::clamp(taker->GetSlot(), 0, CTeam::kPlayers - 1) : 0);
        }
        return r;
    }
    int GetGoalsBeforeShootOut(int side) const override {
        const CFootBall* ball = m_ai ? m_ai->GetBall() : nullptr;
        // -1 means there is no ball to ask, which keeps that case apart from 0 goals.
        return ball ? ball->GetFirstShootoutGoal(side) : -1;
    }
    bool IsHistoryChallengeLose() const override { return Tm() && Tm()->IsHistoryChallengeLose(); }
    bool ComputerPlaysBoth() const override {
        const CDevice* device = m_ai ? m_ai->GetDevice() : nullptr;
        return device && device->GetCareerStatus() == 2;
    }

    MatchResult GetMatchResult() const override {
        MatchResult r;
        if (CTeamManager* tm = Tm())
            tm->GetMatchResult(r);
        return r;
    }

    MatchStatisticsInfo GetMatchStatisticsInfo() const override {
        MatchStatisticsInfo info;
        if (CTeamManager* tm = Tm())
            tm->GetMatchStatisticsInfo(info);
        return info;
    }

    std::vector<unsigned short> GetPlayerScore() const override {
        // Sized for both squads before the call, so the caller gets 2 * kSquad zeros even without
        // a team manager.
        std::vector<unsigned short> out(2 * kSquad, 0);
        if (CTeamManager* tm = Tm())
            tm->GetPlayerScore(out);
        return out;
    }

    std::vector<PlayerCardsInjuryInfo> GetPlayerCardsInjuryInfo() const override {
        std::vector<PlayerCardsInjuryInfo> out(2 * kSquad);
        if (CTeamManager* tm = Tm())
            tm->GetPlayerCardsInjuryInfo(out);
        return out;
    }

    // Both teams are made ready and turned round first, then the players rest, then the period
    // advances and the pending decision is dropped. A joiner gets all of this except the change to
    // the kick-off state.
    void StartNextPeriod(bool joiner) override {
        CTeamManager* tm = Tm();
        if (!tm)
            return;
        CDevice* device = m_ai ? m_ai->GetDevice() : nullptr;
        const int kind = device ? device->GetNewMatchInfo().kind : 0;
        const int training = device ? device->GetNewMatchInfo().firstMatchTraining : 0;
        for (int side = 0; side < 2; ++side) {
            CTeam& t = tm->GetTeam(side);
            t.SetupPlayersAvailableStatus(kind, static_cast<signed char>(training));
            t.m_attackDirection = t.m_attackDirection ? 0 : 1;
        }
        // Read before the period is raised, because recovery works with the old number: leaving
        // period 1, the players recover with 1 and the status then becomes 2.
        const int period = tm->GetPeriod();
        for (int side = 0; side < 2; ++side)
            for (int slot = 0; slot < CTeam::kPlayers; ++slot)
                tm->GetTeam(side).GetPlayer(slot)->RecoverFatigueAfterRest(period);
        tm->Status().period = period + 1;
        tm->Decision() = PendingDecision{};
        if (!joiner) {
            // Relies on the directions having been swapped above. If team 0 had direction 0, it
            // now has 1 and kicks off; if it had 1, it now has 0 and team 1 does.
            CTeam& kicker = tm->GetTeam(0).m_attackDirection ? tm->GetTeam(0) : tm->GetTeam(1);
            tm->SetMatchState(MS_KICKOFF, &kicker, -1, -1);
        }
    }

    // Cards and injuries are held twice, in the device's match info and in the teams, and both are
    // wiped. Each half runs on its own if the other's owner is missing.
    void ClearCardsAndInjuries() override {
        if (CDevice* device = m_ai ? m_ai->GetDevice() : nullptr) {
            NewMatchInfo& info = device->GetNewMatchInfo();
            for (int side = 0; side < 2; ++side)
                for (int i = 0; i < NewMatchInfo::kSquadSize; ++i) {
                    // Replaces the whole record with a default one, so whatever else it holds is
                    // reset too.
                    info.records[side][i] = NewMatchInfo::PlayerRecord{};
                    info.injured[side][i] = 0;
                }
        }
        if (CTeamManager* tm = Tm())
            for (int side = 0; side < 2; ++side) {
                CTeam& t = tm->GetTeam(side);
                for (int m = 0; m < kSquad; ++m) {
                    t.SetYellowCards(m, 0);
                    t.SetSentOff(m, false);
                    t.SetInjured(m, false);
                }
            }
    }

private:
    // Not owned and may be null; if set, it must outlive this object.
    CAIManager* m_ai;
};

} // namespace

std::unique_ptr<IFinishedMatch> MakeTeamManagerMatch(CAIManager* ai) { return std::make_unique<CTeamManagerMatch>(ai); }

// Fetches each set of figures from the match and passes it straight to the ruler; national affects
// only the player scores.
void SetMyMatchValue(IMatchRuler& ruler, const IFinishedMatch& match, bool national) {
    std::vector<PlayerCardsInjuryInfo> cards = match.GetPlayerCardsInjuryInfo();
    ruler.SetCurPlayerCardsInjurInfo(cards);
    ruler.SetCurMatchRecord(match.GetMatchResult());
    ruler.SetCurMatchStatisticsInfo(match.GetMatchStatisticsInfo());
    ruler.SetPlayerScore(match.GetPlayerScore(), national);
}
