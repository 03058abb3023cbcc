// The single-player career's hero between matches: the first club offers, a hero modelled on an
// existing footballer, special skills and the national call-up earned by growth, and transfers. Used
// through CBecomeLegend by the creation, growth and transfer screens and the competition tool.
#include "career/BecomeLegend.h"

#include "core/PlatformServices.h"
#include "data/DataBase.h"
#include "data/SquadOperations.h"
#include "data/TeamGroup.h"
#include "data/Tournament.h"
#include "engine/math/Random.h"

#include <string>

namespace {

// Decides what happens to the career hero between matches, mostly by comparing his stored values
// with fixed tables. Creation draws three clubs with room, or copies a footballer into m_hero
// through the registration methods of CBecomeLegendPlayer. The growth tests read his growth values
// and record earned skills or a call-up date. A transfer compares a club class with a rating
// class, then changes the tournament's squads first and the hero's own fields after them, so both
// must agree when it ends.
void BecomeLegendGrowthLogCareer(const std::string& text) { appDebugLog("CAREER", text.c_str()); }

// The largest squad count that still leaves room: 29 footballers are accepted, 30 are refused.
constexpr int kFullSquad = 29;
constexpr int kChallengeTeamFirst = 406;

// The minimum growth values of the seven special skills (0: no requirement).
constexpr uint8_t kSkillStandard[CBecomeLegendPlayer::kSkills][CBecomeLegendPlayer::kAbilities] = {
    {85, 0, 80, 75, 0, 85, 75, 75, 75, 80, 0, 0, 0, 0, 75, 0, 0, 0, 0, 0, 0, 0},
    {75, 0, 85, 0, 80, 80, 0, 0, 0, 0, 75, 0, 0, 0, 0, 0, 75, 0, 0, 0, 0, 0},
    {80, 0, 75, 0, 0, 80, 0, 0, 0, 0, 85, 75, 0, 0, 0, 0, 75, 0, 0, 0, 0, 0},
    {0, 0, 85, 75, 85, 0, 0, 0, 0, 75, 0, 0, 0, 80, 0, 0, 75, 0, 0, 0, 0, 0},
    {75, 0, 85, 85, 0, 0, 0, 75, 75, 75, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 80, 0, 0, 0, 0, 75, 0, 0, 75, 0, 0, 0, 0, 75, 0, 0, 75, 80, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 75, 75, 75, 0, 0, 80, 85, 0, 0, 75, 0, 0, 0, 0, 0, 0},
};

// The national team's minimum growth values by position row (0: no requirement).
constexpr uint8_t kNationalStandard[CBecomeLegendPlayer::kPositionRows][CBecomeLegendPlayer::kAbilities] = {
    {0, 75, 0, 0, 0, 0, 75, 0, 65, 70, 0, 80, 70, 70, 75, 0, 0, 75, 75, 0, 0, 0},
    {65, 65, 0, 70, 70, 0, 0, 75, 75, 70, 0, 0, 80, 70, 0, 0, 0, 70, 70, 0, 0, 0},
    {65, 65, 0, 70, 70, 0, 0, 75, 75, 70, 0, 0, 80, 70, 0, 0, 0, 70, 70, 0, 0, 0},
    {65, 65, 0, 70, 70, 0, 0, 75, 75, 70, 0, 0, 80, 70, 0, 0, 0, 70, 70, 0, 0, 0},
    {65, 65, 0, 70, 70, 0, 0, 75, 75, 70, 0, 0, 80, 70, 0, 0, 0, 70, 70, 0, 0, 0},
    {65, 70, 65, 0, 75, 0, 70, 0, 0, 70, 0, 75, 80, 80, 70, 0, 0, 70, 70, 0, 0, 0},
    {75, 0, 70, 70, 75, 0, 0, 75, 75, 70, 0, 0, 75, 70, 0, 0, 0, 0, 0, 0, 0, 0},
    {75, 0, 70, 70, 75, 0, 0, 75, 75, 70, 0, 0, 75, 70, 0, 0, 0, 0, 0, 0, 0, 0},
    {70, 60, 75, 70, 80, 70, 0, 65, 70, 70, 0, 0, 70, 80, 0, 0, 0, 60, 60, 0, 0, 0},
    {75, 0, 80, 75, 80, 75, 0, 70, 70, 75, 70, 0, 70, 70, 0, 0, 0, 0, 0, 0, 0, 0},
    {75, 0, 70, 75, 75, 75, 0, 75, 80, 75, 70, 0, 70, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {75, 0, 70, 75, 75, 75, 0, 75, 80, 75, 70, 0, 70, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {80, 0, 75, 70, 70, 80, 75, 75, 75, 75, 75, 0, 70, 0, 70, 0, 0, 0, 0, 0, 0, 0},
};

// The first id + 1 of each league type's team group (entry league type - 1).
constexpr int kGroupSecond[16] = {1, 37, 49, 63, 75, 84, 128, 170, 212, 252, 288, 304, 324, 344, 360, 378};

// The limits are inclusive and one shortfall fails the whole row: a value of 85 meets 85, while 84
// fails however high the others are. A limit of 0 passes by itself because the values are
// unsigned.
bool MeetsStandard(const std::array<uint8_t, CBecomeLegendPlayer::kAbilities>& growth, const uint8_t* standard) {
    for (int k = 0; k < CBecomeLegendPlayer::kAbilities; ++k)
        if (growth[static_cast<size_t>(k)] < standard[k])
            return false;
    return true;
}

int SquadSize(int team) {
    _TeamDataBase info{};
    CDataBase::LoadTeamInfo(team, &info);
    return info.playerCount;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// First offers and a copied hero

void CBecomeLegend::GenFirstOffer(int& a, int& b, int& c) {
    a = Math::Random(5, 7);
    b = Math::Random(8, 10);
    c = Math::Random(11, 12);
}

// The outputs serve first as offsets within the chosen group and become team ids only once all
// three clubs have room. The fallback can leave -1 in an output when its range holds no club with
// room.
void CBecomeLegend::GenFirstOfferClubs(int choice, int& a, int& b, int& c) {
    const int start = ITeamGroup::GetGradeAGroupStart(choice), count = ITeamGroup::GetGradeAGroupCount(choice);
    // An offset past the group's end becomes -1, which hasRoom refuses before loading a squad.
    // With 12 clubs, offset 12 gives -1, so a draw needs 11 as its third offset.
    auto club = [&](int offset) { return offset < count ? start + offset : -1; };
    auto hasRoom = [](int team) { return team >= 0 && SquadSize(team) <= kFullSquad; };
    for (int draw = 0; draw < kOfferDraws; ++draw) {
        GenFirstOffer(a, b, c);
        if (hasRoom(club(a)) && hasRoom(club(b)) && hasRoom(club(c))) {
            a = club(a);
            b = club(b);
            c = club(c);
            return;
        }
    }
    BecomeLegendGrowthLogCareer("no three offering clubs with room after " + std::to_string(kOfferDraws) +
                                " draws; each range offers its first club with room");
    // These ranges repeat those of GenFirstOffer and must change with them. They do not overlap,
    // so one club cannot be offered twice.
    const int ranges[3][2] = {{5, 7}, {8, 10}, {11, 12}};
    int* out[3] = {&a, &b, &c};
    for (int r = 0; r < 3; ++r) {
        *out[r] = -1;
        for (int offset = ranges[r][0]; offset <= ranges[r][1] && *out[r] < 0; ++offset)
            if (hasRoom(club(offset)))
                *out[r] = club(offset);
    }
}

int CBecomeLegend::TemplatePlayerIndex(int team, int n) {
    CTournament* t = CTournament::GetTournament();
    // A slot beyond the squad would read its last footballer again; a challenge team lists no one here.
    if (!t || team < 0 || team >= kChallengeTeamFirst || n < 0 || n >= CDataBase::GetTeamPlayerCount(team))
        return kNobodyId;
    return t->GetTeamMemberIndex(team, n);
}

// The footballer is looked up before the hero is touched, so a failed call leaves him as he was.
// The name must come before RegistPlayerOtherInfo, which copies it into the record.
bool CBecomeLegend::CreateTemplateHero(int team, int n) {
    CTournament* t = CTournament::GetTournament();
    const int index = team >= 0 && n >= 0 && n < kSquadSlots ? TemplatePlayerIndex(team, n) : kNobodyId;
    if (!t || index == kNobodyId) {
        BecomeLegendGrowthLogCareer("no footballer " + std::to_string(n) + " of team " + std::to_string(team) +
                                    " to model the hero on");
        return false;
    }
    _PlayerDataBase model{};
    CDataBase::LoadPlayerDataBase(index, &model, team);
    m_hero.RegistPlayerName(model.name);
    m_hero.RegistPlayerNation(model.nationality < kNationCount ? model.nationality : 0);
    // This sets the model's age for the ability calculation; the registration that follows puts
    // the hero back to the starting age. Swapping the two would leave him with the model's age.
    m_hero.HeroCopyTemplateAbility(model);
    m_hero.RegistPlayerOtherInfo(model.height, model.weight, model.value4, model.value3, model.positions, 0, 0, 0, 0);
    // Skills are copied after the registration because it clears both skill arrays.
    for (int k = 0; k < CBecomeLegendPlayer::kSkills; ++k) {
        // Entry 3 of special is skipped, just as AssignSPFromArray skips bit 3: skill 2 reads
        // entry 2, skill 3 reads entry 4.
        const uint8_t flag = model.special[k < 3 ? k : k + 1] != 0 ? 1 : 0;
        m_hero.EarnedSkills()[static_cast<size_t>(k)] = flag;
        m_hero.NewSkillsArray()[static_cast<size_t>(k)] = flag;
    }
    m_hero.AssignSPFromArray();
    m_hero.SetTemplate(team, n);
    CSquadOperations::ForTournament(*t).DelBaLHeroFromTeam(true);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Growth: special skills and the call-up

bool CBecomeLegend::GetNewSPTest() {
    bool earned = false;
    for (int i = 0; i < CBecomeLegendPlayer::kSkills; ++i) {
        auto& have = m_hero.EarnedSkills()[static_cast<size_t>(i)];
        // Skills he already has are passed over, so they are not marked as new again. Several
        // skills can be earned in one call.
        if (have || !MeetsStandard(m_hero.GrowthValues(), kSkillStandard[i]))
            continue;
        have = 1;
        m_hero.NewSkillsArray()[static_cast<size_t>(i)] = 1;
        earned = true;
    }
    return earned;
}

bool CBecomeLegend::JoinNationalTeamTest() {
    if (m_hero.IsNationalMember())
        return false;
    // The highest position bit of 0-14 picks the row; none of them gives row 0.
    int bit = 0;
    // The row lookup matches single bits, so the highest one is isolated first. Position 544 (512
    // + 32) is looked up as 512 and gives row 8; unsplit it would give row 0.
    for (int b = 14; b >= 0; --b)
        if (m_hero.GetPosition() & (1u << b)) {
            bit = 1 << b;
            break;
        }
    const int row = CBecomeLegendPlayer::ConvertPosInDifferentTable(bit);
    if (!MeetsStandard(m_hero.GrowthValues(), kNationalStandard[row]))
        return false;
    // Passing stores the date only; membership is set elsewhere, and until then another passing
    // test replaces the date.
    m_callUp = GetCurDate();
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Transfers

int CBecomeLegend::TransCheckTeam(int team) {
    const int type = team >= 0 && team < kTeamCount ? CTeamGroup::GetLeagueTypeFromeId(team) : -1;
    if (type < 1 || type > 16)
        return 0;
    // The table holds the first id + 1, so the group's first club has d = -1 and falls in class 0.
    // For type 6 (entry 84), ids 83 to 89 are class 0, 90 to 94 class 1, and 105 onwards class 4.
    const int d = team - kGroupSecond[type - 1];
    return d <= 5 ? 0 : d <= 10 ? 1 : d <= 15 ? 2 : d <= 20 ? 3 : 4;
}

int CBecomeLegend::TransCheckPlayer() const {
    const int r = m_hero.GetSeasonRating(false);
    // A better rating gives a lower class: 70 gives 0, 66 gives 1, 61 gives 2, 60 gives 3 and 59
    // gives 4. Cleared ratings therefore give class 4.
    return r > 69 ? 0 : r > 65 ? 1 : r > 60 ? 2 : r == 60 ? 3 : 4;
}

bool CBecomeLegend::ChooseHeroNation(int team) {
    if (team < 0 || team >= kNationCount) {
        BecomeLegendGrowthLogCareer("team " + std::to_string(team) + " is no nation a hero can come from (0-73)");
        return false;
    }
    RegistPlayerNation(static_cast<uint8_t>(team));
    m_hero.SetSquadSlot(true, 255);
    return true;
}

void CBecomeLegend::DoTransfer(int team) {
    // Failure is stored first, so each early return below reports it unless it sets success
    // itself.
    m_hero.SetTransferResult(false);
    const int type = team >= 0 && team < kTeamCount ? CTeamGroup::GetLeagueTypeFromeId(team) : -1;
    if (type < 6 || type > 15) {
        BecomeLegendGrowthLogCareer("no transfer to team " + std::to_string(team) +
                                    ": not a club of league types 6 to 15");
        return;
    }
    if (SquadSize(team) > kFullSquad)
        return;
    if (team == m_hero.GetClubTeamId()) {
        m_hero.SetTransferResult(true);
        return;
    }
    // The club's class must be at least the hero's. A rating of 66 (class 1) opens classes 1 to 4;
    // a rating of 63 (class 2) is refused by a class 1 club.
    if (TransCheckTeam(team) < TransCheckPlayer())
        return;
    CTournament* t = CTournament::GetTournament();
    if (!t) {
        BecomeLegendGrowthLogCareer("no transfer to team " + std::to_string(team) + " outside a tournament");
        return;
    }
    CSquadOperations ops = CSquadOperations::ForTournament(*t);
    const int oldClub = m_hero.GetClubTeamId();
    // He leaves the old squad before the new one is tried, so a refusal has to put him back.
    ops.DelBaLHeroFromTeam(false);
    const int slot = ops.InsertBaLHeroToTeam(team, false, false);
    if (slot < 0 || slot == CSquadOperations::kTeamFull) {
        BecomeLegendGrowthLogCareer("team " + std::to_string(team) + " cannot take the hero; he stays at " +
                                    std::to_string(oldClub));
        // The slot is stored again because the old club inserts him afresh. His club id and
        // ratings have not been changed yet and stay valid.
        m_hero.SetSquadSlot(false, ops.InsertBaLHeroToTeam(oldClub, false, false));
        return;
    }
    // Reached only after a successful insertion. The next transfer check sees class 4 until a new
    // season rating is set.
    m_hero.ClearSeasonRatings();
    m_hero.MoveToClub(team);
    m_hero.SetSquadSlot(false, slot);
    m_hero.SetTransferResult(true);
}
