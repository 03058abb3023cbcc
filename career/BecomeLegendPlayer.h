// CBecomeLegendPlayer, the footballer the user creates and plays as in the single-player career: his
// identity, looks, abilities and growth values, skills, clubs and his own database record (id 9999).
// Held by CBecomeLegend; the database answers player 9999 with his record through the career.
#pragma once

#include "data/DataBaseRecords.h"
#include "data/Serialable.h"

#include <array>
#include <cstdint>

class CBecomeLegendPlayer : public ISerialable {
public:
    static constexpr int kAbilities = 22;
    static constexpr int kSkills = 7;
    static constexpr int kReservedBytes = 80;
    static constexpr int kPositionRows = 13;
    // The birth date every created footballer carries (year 34, month 6, day 4 in the packed form).
    static constexpr uint8_t kBirthLow = 196, kBirthHigh = 68;
    static constexpr int kStartAge = 16;
    static constexpr int kNations = 74;
    // Ability ranges {minimum, maximum} of the random abilities, by position row and growth slot.
    struct AbilityRange {
        uint8_t min, max;
    };
    static const AbilityRange kRandomAbility[kPositionRows][kAbilities];

    // His record's player id is 0xFFFF until the first club takes him; nothing else is set.
    CBecomeLegendPlayer();
    ~CBecomeLegendPlayer() override = default;

    // His 386-byte block inside the career's save block, field by field. Load: false, logged, for a
    // nation, look, position, club or squad slot outside its range; oldFormat gives his record id 9999.
    void Save(CStream& stream, bool onlyHead) override;
    bool Load(CStream& stream, bool onlyHead, bool oldFormat) override;

    // --- registration ---
    // Copies at most 15 bytes of the name and terminates it.
    void RegistPlayerName(const char* name);
    // Nation, national team and the record's nationality; national slot 1, not a member.
    void RegistPlayerNation(uint8_t nation);
    // Stores the looks (3 to 6 keep their low 4 bits) and the position, makes him 16, writes the record's
    // birth date, looks and position, clears his points, ratings, transfer result, starter flags and
    // earned and new skills, fills the reserved bytes with 0xD0, applies the earned skills and copies his
    // name into the record.
    void RegistPlayerOtherInfo(uint8_t look1, uint8_t look2, uint8_t look3, uint8_t look4, uint16_t position,
                               uint8_t look5, uint8_t look6, uint8_t look7, uint8_t look8);
    // His first club: the club id in the record's two team fields, the record's id 9999.
    void JoinClub(int club);
    void JoinNationalTeam() { m_nationalMember = 1; }
    void ClearNewSPArray() { m_newSkills.fill(0); }
    // Growth values to abilities (by the slot table) and to the record's eight base abilities.
    void AssignAbilityFromArray();
    // Random growth values within his position row's ranges, counters 0, then AssignAbilityFromArray.
    void BaLPlayerGenRandAbility();
    // The 22 abilities a footballer with the growth slots 0, 1, 12, 10, 7, 2, 9, 13 as base abilities
    // (his looks and age) would have, written back into the growth slots.
    void BaLPlayerGenRealAbility();
    // A copy of the footballer's eight base abilities, his looks and age, computed as above and taken at
    // 80 per cent (rounded down), counters 0; then AssignAbilityFromArray.
    void HeroCopyTemplateAbility(const _PlayerDataBase& model);
    void SetTemplate(int team, int n);
    // Earned skills to his skills and to the record's skill byte (bits 0-2 skills 0-2, bits 4-7 skills
    // 3-6; bit 3 is left as it is).
    void AssignSPFromArray();
    // The row 0-12 of the position tables for a position bit; 0 for a bit the tables do not list.
    static int ConvertPosInDifferentTable(int position);
    // The ability position and the record's base-ability place (-1 none) of growth slot k (0-21).
    static int AbilityOfSlot(int slot);
    static int BaseAbilityOfSlot(int slot);

    // --- fields the career and the screens read and set ---
    const char* GetName() const { return m_name; }
    uint8_t GetNation() const { return m_nation; }
    uint8_t GetNationalTeamId() const { return m_nationalTeamId; }
    bool IsNationalMember() const { return m_nationalMember != 0; }
    void SetNationalMember(bool member) { m_nationalMember = member ? 1 : 0; }
    int GetAge() const { return m_age; }
    uint16_t GetPosition() const { return m_position; }
    // Looks 1-8.
    uint8_t GetLook(int n) const;
    int GetLeagueChoice() const { return m_leagueChoice; }
    int GetFirstOffer() const { return m_firstOffer; }
    void SetFirstOffer(int offer) { m_firstOffer = static_cast<uint8_t>(offer); }
    void SetLeagueChoice(int choice) { m_leagueChoice = static_cast<uint8_t>(choice); }
    int GetClubTeamId() const { return m_clubTeamId; }
    int GetSquadSlot(bool national) const { return national ? m_nationalSquadSlot : m_clubSquadSlot; }
    void SetSquadSlot(bool national, int slot);
    bool IsStarter(bool national) const { return (national ? m_nationalStarter : m_clubStarter) != 0; }
    void SetStarter(bool national, bool starter);
    int GetGrowthPoints() const { return m_growthPoints; }
    void SetGrowthPoints(int points) { m_growthPoints = points; }
    int GetTransferResult() const { return m_transferResult; }
    void SetTransferResult(bool ok) { m_transferResult = ok ? 1 : 0; }
    // A transfer: his four season rating values start again.
    void ClearSeasonRatings();
    // A transfer: his club and his record's current team (the first team stays).
    void MoveToClub(int club);
    void AddAge() { ++m_age; }
    std::array<int32_t, kAbilities>& GrowthCounters() { return m_growthCounters; }
    std::array<uint8_t, kSkills>& NewSkillsArray() { return m_newSkills; }
    int GetSeasonRating(bool national) const { return national ? m_nationalSeasonRating : m_clubSeasonRating; }
    int GetRatingSum(bool national) const { return national ? m_nationalRatingSum : m_clubRatingSum; }
    void AddRatingSum(bool national, int rating) { (national ? m_nationalRatingSum : m_clubRatingSum) += rating; }
    void SetSeasonRating(bool national, int rating) {
        (national ? m_nationalSeasonRating : m_clubSeasonRating) = rating;
    }
    std::array<uint8_t, kAbilities>& Abilities() { return m_abilities; }
    std::array<uint8_t, kAbilities>& GrowthValues() { return m_growth; }
    std::array<uint8_t, kSkills>& EarnedSkills() { return m_earnedSkills; }
    const std::array<uint8_t, kSkills>& Skills() const { return m_skills; }
    const std::array<uint8_t, kSkills>& NewSkills() const { return m_newSkills; }
    const std::array<uint8_t, kReservedBytes>& Reserved() const { return m_reserved; }
    const SPlayerExDatabase& Record() const { return m_record; }
    // The footballer he was modelled on (template flag 0: none).
    bool IsTemplate() const { return m_templateFlag != 0; }
    int GetTemplateTeam() const { return m_templateTeam; }
    int GetTemplateNumber() const { return m_templateNumber; }
    void ClearTemplate();

private:
    char m_name[kNameBytes] = {};
    uint8_t m_nation = 0;
    uint8_t m_look1 = 0, m_look2 = 0;
    uint8_t m_age = 0;
    uint8_t m_look3 = 0, m_look4 = 0;
    uint16_t m_position = 0;
    uint8_t m_look5 = 0, m_look6 = 0, m_look7 = 0, m_look8 = 0;
    std::array<uint8_t, kAbilities> m_abilities{};
    std::array<uint8_t, kAbilities> m_growth{};
    std::array<int32_t, kAbilities> m_growthCounters{};
    std::array<uint8_t, kSkills> m_skills{};
    std::array<uint8_t, kSkills> m_earnedSkills{};
    std::array<uint8_t, kSkills> m_newSkills{};
    uint8_t m_leagueChoice = 0;
    uint8_t m_firstOffer = 0;
    int32_t m_clubTeamId = -1;
    uint8_t m_clubSquadSlot = 0;
    int32_t m_lineupPosition = 0;
    int32_t m_furtherValue = 0;
    uint8_t m_nationalTeamId = 0;
    uint8_t m_nationalSquadSlot = 1;
    uint8_t m_nationalMember = 0;
    int32_t m_growthPoints = 0;
    int32_t m_clubSeasonRating = 0;
    int32_t m_clubRatingSum = 0;
    int32_t m_nationalSeasonRating = 0;
    int32_t m_nationalRatingSum = 0;
    std::array<uint8_t, kReservedBytes> m_reserved{};
    uint8_t m_transferResult = 0;
    uint8_t m_clubStarter = 0;
    uint8_t m_nationalStarter = 0;
    SPlayerExDatabase m_record{};
    int32_t m_templateFlag = 0;
    int32_t m_templateTeam = 0;
    int32_t m_templateNumber = 0;
};
