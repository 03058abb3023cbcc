// The created footballer of the single-player career: registration, the growth-slot and position
// tables, and the footballer record the database hands out for player 9999. Used through CBecomeLegend.
#include "career/BecomeLegendPlayer.h"

#include "match/TeamData.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <cstring>

namespace {

// Byte places of the footballer record (the layout is written out in data/DataBaseRecords.h).
constexpr int kNationality = 7;
// Two bytes, 8 and 9, holding the packed date with its low byte first.
constexpr int kBirth = 8;
constexpr int kPositions = 11;
// Eight bytes, 13 to 20, ending just before the hair byte; the places in kSlotBase are added to
// this start.
constexpr int kBaseAbilities = 13;
constexpr int kHair = 21;
constexpr int kSkin = 22;
constexpr int kHeight = 23;
constexpr int kWeight = 24;
constexpr int kSkillBits = 25;
// Two bytes each for this and the current team: JoinClub writes both, MoveToClub only the current
// one.
constexpr int kFirstTeam = 30;
constexpr int kCurrentTeam = 32;
constexpr int kCustomNameFlag = 36;

// Growth slot k: its ability position, and its place among the record's eight base abilities.
constexpr int8_t kSlotAbility[14] = {0, 1, 6, 8, 9, 10, 11, 5, 12, 2, 4, 13, 3, 7};
// The record's order differs from kBaseOrder at places 2 to 4: slot 7 is place 2 here but
// ability[4] there. The two tables are not interchangeable.
constexpr int8_t kSlotBase[14] = {0, 1, 5, -1, -1, -1, -1, 2, -1, 6, 4, -1, 3, 7};

// The growth slots that make a footballer's eight base abilities, in the order the match reads them.
constexpr int kBaseOrder[8] = {0, 1, 12, 10, 7, 2, 9, 13};

} // namespace

// Clang-format keeps the 13 rows of 22 ranges one a line.
// clang-format off
const CBecomeLegendPlayer::AbilityRange CBecomeLegendPlayer::kRandomAbility[kPositionRows][kAbilities] = {
    {{45, 55}, {61, 71}, {50, 60}, {55, 65}, {55, 65}, {50, 60}, {61, 71}, {55, 65}, {55, 65}, {60, 70}, {61, 71}, {61, 71}, {61, 71}, {61, 71}, {61, 71}, {60, 70}, {50, 60}, {61, 71}, {61, 71}, {35, 45}, {35, 45}, {30, 40}},
    {{55, 65}, {55, 65}, {55, 65}, {60, 70}, {60, 70}, {55, 65}, {60, 70}, {61, 71}, {61, 71}, {61, 71}, {60, 70}, {61, 71}, {61, 71}, {60, 70}, {60, 70}, {50, 60}, {60, 70}, {55, 65}, {55, 65}, {30, 40}, {30, 40}, {35, 45}},
    {{55, 65}, {55, 65}, {55, 65}, {60, 70}, {60, 70}, {55, 65}, {60, 70}, {61, 71}, {61, 71}, {61, 71}, {60, 70}, {61, 71}, {61, 71}, {60, 70}, {60, 70}, {50, 60}, {60, 70}, {55, 65}, {55, 65}, {30, 40}, {30, 40}, {35, 45}},
    {{60, 70}, {55, 65}, {55, 65}, {60, 70}, {60, 70}, {55, 65}, {55, 65}, {61, 71}, {61, 71}, {61, 71}, {60, 70}, {61, 71}, {61, 71}, {60, 70}, {60, 70}, {50, 60}, {55, 65}, {55, 65}, {55, 65}, {30, 40}, {30, 40}, {35, 45}},
    {{60, 70}, {55, 65}, {55, 65}, {60, 70}, {60, 70}, {55, 65}, {55, 65}, {61, 71}, {61, 71}, {61, 71}, {60, 70}, {61, 71}, {61, 71}, {60, 70}, {60, 70}, {50, 60}, {55, 65}, {55, 65}, {55, 65}, {30, 40}, {30, 40}, {35, 45}},
    {{55, 65}, {60, 70}, {55, 65}, {60, 70}, {61, 71}, {60, 70}, {61, 71}, {55, 65}, {55, 65}, {60, 70}, {61, 71}, {61, 71}, {61, 71}, {61, 71}, {65, 75}, {60, 70}, {55, 65}, {60, 70}, {60, 70}, {35, 45}, {35, 45}, {30, 40}},
    {{61, 71}, {50, 60}, {60, 70}, {61, 71}, {61, 71}, {60, 70}, {55, 65}, {61, 71}, {61, 71}, {60, 70}, {60, 70}, {60, 70}, {61, 71}, {60, 70}, {55, 65}, {50, 60}, {61, 71}, {50, 60}, {50, 60}, {25, 35}, {25, 35}, {35, 45}},
    {{61, 71}, {50, 60}, {60, 70}, {61, 71}, {61, 71}, {60, 70}, {55, 65}, {61, 71}, {61, 71}, {60, 70}, {60, 70}, {60, 70}, {61, 71}, {60, 70}, {55, 65}, {50, 60}, {61, 71}, {50, 60}, {50, 60}, {25, 35}, {25, 35}, {35, 45}},
    {{60, 70}, {55, 65}, {60, 70}, {60, 70}, {61, 71}, {60, 70}, {60, 70}, {55, 65}, {55, 65}, {55, 65}, {60, 70}, {60, 70}, {61, 71}, {61, 71}, {55, 65}, {55, 65}, {60, 70}, {55, 65}, {55, 65}, {25, 35}, {20, 30}, {25, 35}},
    {{61, 71}, {50, 60}, {61, 71}, {61, 71}, {61, 71}, {61, 71}, {55, 65}, {60, 70}, {60, 70}, {61, 71}, {60, 70}, {60, 70}, {60, 70}, {61, 71}, {55, 65}, {60, 70}, {61, 71}, {45, 55}, {45, 55}, {25, 35}, {20, 30}, {25, 35}},
    {{61, 71}, {35, 45}, {61, 71}, {61, 71}, {61, 71}, {61, 71}, {55, 65}, {65, 75}, {61, 71}, {61, 71}, {60, 70}, {60, 70}, {60, 70}, {55, 65}, {60, 70}, {50, 60}, {61, 71}, {45, 55}, {45, 55}, {15, 25}, {25, 35}, {35, 45}},
    {{61, 71}, {35, 45}, {61, 71}, {61, 71}, {61, 71}, {61, 71}, {55, 65}, {65, 75}, {61, 71}, {61, 71}, {60, 70}, {60, 70}, {60, 70}, {55, 65}, {60, 70}, {50, 60}, {61, 71}, {45, 55}, {45, 55}, {15, 25}, {25, 35}, {35, 45}},
    {{61, 71}, {30, 40}, {61, 71}, {60, 70}, {60, 70}, {61, 71}, {61, 71}, {65, 75}, {61, 71}, {61, 71}, {61, 71}, {61, 71}, {60, 70}, {55, 65}, {61, 71}, {55, 65}, {61, 71}, {45, 55}, {45, 55}, {20, 30}, {30, 40}, {30, 40}},
};
// clang-format on

CBecomeLegendPlayer::CBecomeLegendPlayer() { m_record.SetId(kNobodyId); }

// A null name leaves an empty one. The record keeps its old name until RegistPlayerOtherInfo runs.
void CBecomeLegendPlayer::RegistPlayerName(const char* name) {
    std::memset(m_name, 0, sizeof(m_name));
    if (name)
        std::strncpy(m_name, name, sizeof(m_name) - 1);
}

// One number serves as nation and national team id. The range is not checked here, so callers must
// pass a valid nation. Registering again also ends his membership, which lets the call-up test run
// again.
void CBecomeLegendPlayer::RegistPlayerNation(uint8_t nation) {
    m_nation = nation;
    m_nationalTeamId = nation;
    m_record.b[kNationality] = nation;
    m_nationalSquadSlot = 1;
    m_nationalMember = 0;
}

// Call this after the name is set and before skills, ratings or points are filled in, since it
// clears those. The growth values and abilities are left alone.
void CBecomeLegendPlayer::RegistPlayerOtherInfo(uint8_t look1, uint8_t look2, uint8_t look3, uint8_t look4,
                                                uint16_t position, uint8_t look5, uint8_t look6, uint8_t look7,
                                                uint8_t look8) {
    m_look1 = look1;
    m_look2 = look2;
    m_age = kStartAge;
    m_look3 = look3 & 0x0F;
    m_look4 = look4 & 0x0F;
    m_position = position;
    m_look5 = look5 & 0x0F;
    m_look6 = look6 & 0x0F;
    m_look7 = look7;
    m_look8 = look8;
    // The packed date is year * 512 + month * 32 + day: 34 * 512 + 6 * 32 + 4 = 17604, which is 68
    // * 256 + 196.
    m_record.b[kBirth] = kBirthLow;
    m_record.b[kBirth + 1] = kBirthHigh;
    // Two looks share this byte, which is why they were cut to four bits: look 4 = 5 and look 3 =
    // 3 give 0x53.
    m_record.b[kHair] = static_cast<uint8_t>(m_look4 << 4 | m_look3);
    RecordBytes::PutU16(m_record.b + kPositions, position);
    m_record.b[kSkin] = look8;
    m_record.b[kHeight] = look1;
    m_record.b[kWeight] = look2;
    m_growthPoints = 0;
    m_clubSeasonRating = m_clubRatingSum = 0;
    m_nationalSeasonRating = m_nationalRatingSum = 0;
    m_reserved.fill(0xD0);
    m_transferResult = 0;
    m_clubStarter = m_nationalStarter = 0;
    m_earnedSkills.fill(0);
    m_newSkills.fill(0);
    // With the earned skills just cleared, this also clears the record's skill bits except bit 3.
    AssignSPFromArray();
    m_record.b[kCustomNameFlag] = 0;
    m_record.SetName(m_name, static_cast<int>(strnlen(m_name, sizeof(m_name))));
}

// The position must be registered first, because it picks the row of ranges. The whole value is
// looked up, so a combination of bits uses row 0.
void CBecomeLegendPlayer::BaLPlayerGenRandAbility() {
    const AbilityRange* row = kRandomAbility[ConvertPosInDifferentTable(m_position)];
    for (int k = 0; k < kAbilities; ++k) {
        m_growth[static_cast<size_t>(k)] = static_cast<uint8_t>(Math::Random(row[k].min, row[k].max));
        m_growthCounters[static_cast<size_t>(k)] = 0;
    }
    AssignAbilityFromArray();
}

void CBecomeLegendPlayer::BaLPlayerGenRealAbility() {
    _PlayerDataBase p{};
    // The eight inputs are copied out before the loop below overwrites all 22 slots, these eight
    // among them.
    for (int i = 0; i < 8; ++i)
        p.ability[i] = m_growth[static_cast<size_t>(kBaseOrder[i])];
    p.height = m_look1;
    p.weight = m_look2;
    p.age = m_age;
    int derived[TeamAbility::kDerived] = {};
    TeamAbility::CalculatePlayerAllAbility(p, derived);
    // The results are in ability order, so each slot fetches its own position: slot 2 takes
    // derived[6]. The abilities and the record stay unchanged until AssignAbilityFromArray.
    for (int k = 0; k < kAbilities; ++k)
        m_growth[static_cast<size_t>(k)] = static_cast<uint8_t>(derived[AbilityOfSlot(k)]);
}

void CBecomeLegendPlayer::HeroCopyTemplateAbility(const _PlayerDataBase& model) {
    m_look1 = model.height;
    m_look2 = model.weight;
    m_age = model.age;
    // The model's base abilities go into the growth slots because BaLPlayerGenRealAbility takes
    // its input from there.
    for (int i = 0; i < 8; ++i)
        m_growth[static_cast<size_t>(kBaseOrder[i])] = model.ability[i];
    BaLPlayerGenRealAbility();
    for (int k = 0; k < kAbilities; ++k) {
        // The reduction comes after the calculation, so the derived values start from the model's
        // full strength. The product is an int and cannot overflow: 83 gives 332 / 5 = 66.
        m_growth[static_cast<size_t>(k)] = static_cast<uint8_t>(4 * m_growth[static_cast<size_t>(k)] / 5);
        m_growthCounters[static_cast<size_t>(k)] = 0;
    }
    AssignAbilityFromArray();
}

// The flag is needed because team 0 with number 0 is a usable pair and cannot mean that there is
// no model.
void CBecomeLegendPlayer::SetTemplate(int team, int n) {
    m_templateFlag = 1;
    m_templateTeam = team;
    m_templateNumber = n;
}

// The national values are cleared along with the club's, although the transfer check reads only
// the club rating.
void CBecomeLegendPlayer::ClearSeasonRatings() {
    m_clubSeasonRating = m_clubRatingSum = 0;
    m_nationalSeasonRating = m_nationalRatingSum = 0;
}

void CBecomeLegendPlayer::MoveToClub(int club) {
    m_clubTeamId = club;
    RecordBytes::PutU16(m_record.b + kCurrentTeam, static_cast<unsigned>(club));
}

// Until this runs the record carries the nobody id set by the constructor; the created player's id
// is given once both team fields are filled.
void CBecomeLegendPlayer::JoinClub(int club) {
    m_clubTeamId = club;
    RecordBytes::PutU16(m_record.b + kFirstTeam, static_cast<unsigned>(club));
    RecordBytes::PutU16(m_record.b + kCurrentTeam, static_cast<unsigned>(club));
    m_record.SetId(kCreatedPlayerId);
}

// Slots 14 to 21 keep their own number. Callers that index with the result must pass 0 to 21,
// since -1 is no valid place.
int CBecomeLegendPlayer::AbilityOfSlot(int slot) {
    if (slot < 0 || slot >= kAbilities)
        return -1;
    return slot < 14 ? kSlotAbility[slot] : slot;
}

int CBecomeLegendPlayer::BaseAbilityOfSlot(int slot) { return slot >= 0 && slot < 14 ? kSlotBase[slot] : -1; }

void CBecomeLegendPlayer::AssignAbilityFromArray() {
    for (int k = 0; k < kAbilities; ++k) {
        // The slot table uses each position once, so this fills all 22 abilities without overlap.
        m_abilities[static_cast<size_t>(AbilityOfSlot(k))] = m_growth[static_cast<size_t>(k)];
        // Eight slots also feed the record; the others give -1 and are skipped, which keeps the
        // write inside bytes 13 to 20.
        if (int base = BaseAbilityOfSlot(k); base >= 0)
            m_record.b[kBaseAbilities + base] = m_growth[static_cast<size_t>(k)];
    }
}

void CBecomeLegendPlayer::AssignSPFromArray() {
    m_skills = m_earnedSkills;
    // The byte is rebuilt from bit 3 alone, so a skill no longer earned loses its bit. Skills 0
    // and 3 set bits 0 and 4, giving 0x11, or 0x19 when bit 3 was set.
    uint8_t bits = m_record.b[kSkillBits] & 0x08;
    for (int k = 0; k < kSkills; ++k)
        if (m_skills[static_cast<size_t>(k)])
            bits = static_cast<uint8_t>(bits | 1u << (k < 3 ? k : k + 1));
    m_record.b[kSkillBits] = bits;
}

// The match is on the whole value, so callers with several bits set must pick one first. Rows do
// not follow bit order: 4096 is row 9, while 1024 and 2048 are rows 10 and 11.
int CBecomeLegendPlayer::ConvertPosInDifferentTable(int position) {
    switch (position) {
    case 2: return 1;
    case 4: return 2;
    case 16: return 3;
    case 32: return 4;
    case 64: return 5;
    case 128: return 6;
    case 256: return 7;
    case 512: return 8;
    case 4096: return 9;
    case 1024: return 10;
    case 2048: return 11;
    case 8192:
    case 32768: return 12;
    default: return 0;
    }
}

// Looks count from 1, so look n is entry n - 1; a number outside 1 to 8 gives 0.
uint8_t CBecomeLegendPlayer::GetLook(int n) const {
    const uint8_t looks[8] = {m_look1, m_look2, m_look3, m_look4, m_look5, m_look6, m_look7, m_look8};
    return n >= 1 && n <= 8 ? looks[n - 1] : 0;
}

// The slot is kept in one byte, so 255 fits, but a larger or negative number would lose its upper
// bits.
void CBecomeLegendPlayer::SetSquadSlot(bool national, int slot) {
    (national ? m_nationalSquadSlot : m_clubSquadSlot) = static_cast<uint8_t>(slot);
}

void CBecomeLegendPlayer::SetStarter(bool national, bool starter) {
    (national ? m_nationalStarter : m_clubStarter) = starter ? 1 : 0;
}

void CBecomeLegendPlayer::ClearTemplate() {
    m_templateFlag = 0;
    m_templateTeam = 0;
    m_templateNumber = 0;
}
