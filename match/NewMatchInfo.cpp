// The match description's fixed form, defaults and validation.
// Used by the device, the snapshot, the multiplayer hand-over, the tests and the fuzz target.
#include "match/NewMatchInfo.h"

#include "match/LittleEndian.h"

#include "core/PlatformServices.h"
#include "engine/math/Random.h"

#include <string>

namespace {

// Each field's offset follows from the one before; the asserts hold them to the documented layout.
constexpr int kDrawn = 0;
// Each offset is built on the one above, so widening or inserting a field moves everything after
// it, and the asserts below then stop the build. Records already written rely on these positions.
constexpr int kReserved2 = kDrawn + 2;
constexpr int kWeather = kReserved2 + 2;
constexpr int kDayNight = kWeather + 4;
constexpr int kMatchType = kDayNight + 4;
constexpr int kKind = kMatchType + 4;
constexpr int kCareer = kKind + 4;
constexpr int kHeroDb = kCareer + 4;
constexpr int kHeroMatch = kHeroDb + 2;
constexpr int kFirstMatch = kHeroMatch + 2;
// The flag before this takes one byte, but the step is 4: difficulty lands on 28 + 4 = 32, and
// bytes 29-31 belong to no field.
constexpr int kDifficulty = kFirstMatch + 4;
constexpr int kTimeType = kDifficulty + 4;
constexpr int kStadium = kTimeType + 4;
constexpr int kBallType = kStadium + 2;
constexpr int kKitChoice = kBallType + 2;
constexpr int kNewMatchInfoSubstitutions = kKitChoice + 4;
constexpr int kTeamId = kNewMatchInfoSubstitutions + 2;
constexpr int kFormation = kTeamId + 4;
constexpr int kKindZeroFlags = kFormation + 4;
constexpr int kSquad = kKindZeroFlags + 2;
// Two sides of 30 entries at 2 bytes each: 60 + 2 * 30 * 2 = 180.
constexpr int kKit = kSquad + 2 * NewMatchInfo::kSquadSize * 2;
constexpr int kReserved184 = kKit + 4;
constexpr int kRecords = kReserved184 + 8;
constexpr int kRecordSize = 8;
// Two sides of 30 records at 8 bytes each: 192 + 2 * 30 * 8 = 672.
constexpr int kNewMatchInfoInjured = kRecords + 2 * NewMatchInfo::kSquadSize * kRecordSize;
constexpr int kReserved732 = kNewMatchInfoInjured + 2 * NewMatchInfo::kSquadSize;
constexpr int kLastFoulCard = kReserved732 + 4;
constexpr int kCoach = kLastFoulCard + 4;
constexpr int kChallenge = kCoach + 4;
// The challenge index is a single byte too, so 745-747 stay without a field.
constexpr int kUserFormation = kChallenge + 4;
constexpr int kReserved752 = kUserFormation + 4;
constexpr int kUserTactic1 = kReserved752 + 4;
constexpr int kReserved800 = kUserTactic1 + 44;
constexpr int kUserTactic2 = kReserved800 + 44;
constexpr int kReserved888 = kUserTactic2 + 44;
constexpr int kTeamTactic = kReserved888 + 44;
// Each tactic value is an int32 in an 8-byte slot; the second half of the slot carries nothing.
constexpr int kTeamTacticStride = 8;
constexpr int kEnd = kTeamTactic + 5 * kTeamTacticStride;

// Checked at compile time, so a changed step cannot silently shift the fields behind it.
static_assert(kWeather == 4 && kKind == 16 && kCareer == 20 && kHeroMatch == 26 && kFirstMatch == 28);
static_assert(kDifficulty == 32 && kTimeType == 36 && kStadium == 40 && kKitChoice == 44 &&
              kNewMatchInfoSubstitutions == 48);
static_assert(kTeamId == 50 && kFormation == 54 && kKindZeroFlags == 58 && kSquad == 60);
static_assert(kKit == 180 && kReserved184 == 184 && kRecords == 192 && kNewMatchInfoInjured == 672 &&
              kReserved732 == 732);
static_assert(kLastFoulCard == 736 && kCoach == 740 && kChallenge == 744 && kUserFormation == 748);
static_assert(kUserTactic1 == 756 && kReserved800 == 800 && kUserTactic2 == 844 && kReserved888 == 888);
static_assert(kTeamTactic == 932 && kEnd == NewMatchInfo::kSize);

} // namespace

// The other members take the defaults in their declarations. The squad needs a loop because each
// entry's roster index must be its own place, 0 to 29; the plain default would give all thirty
// index 0.
NewMatchInfo::NewMatchInfo() {
    for (auto& side : squad)
        for (int i = 0; i < kSquadSize; ++i)
            side[i] = SquadEntry{2, static_cast<int8_t>(i)};
}

namespace NewMatchInfoCodec {

// Writes exactly kSize bytes, so out must have room for 972. Values go out as they are, without a
// range check. Every offset here has its counterpart in Decode, and the two must change together
// or a written form no longer reads back equal.
void Encode(const NewMatchInfo& m, uint8_t* out) {
    // The bytes between fields are not written below; clearing first makes them 0 and gives equal
    // descriptions identical bytes.
    std::memset(out, 0, NewMatchInfo::kSize);
    LE::Put16(out + kDrawn, m.refereeLeniency);
    LE::Put16(out + kReserved2, m.reserved2);
    LE::Put32(out + kWeather, m.weather);
    LE::Put32(out + kDayNight, m.dayNight);
    LE::Put32(out + kMatchType, m.matchType);
    LE::Put32(out + kKind, m.kind);
    LE::Put32(out + kCareer, m.careerStatus);
    LE::Put16(out + kHeroDb, m.heroDbIndex);
    LE::Put16(out + kHeroMatch, m.heroMatchIndex);
    LE::Put8(out + kFirstMatch, m.firstMatchTraining);
    LE::Put32(out + kDifficulty, m.difficulty);
    LE::Put32(out + kTimeType, m.timeType);
    LE::Put16(out + kStadium, m.stadium);
    LE::Put16(out + kBallType, m.ballType);
    LE::Put16(out + kNewMatchInfoSubstitutions, m.substitutions);
    for (int s = 0; s < 2; ++s) {
        LE::Put16(out + kKitChoice + 2 * s, m.kitChoice[s]);
        LE::Put16(out + kTeamId + 2 * s, m.teamId[s]);
        LE::Put16(out + kFormation + 2 * s, m.formation[s]);
        LE::Put8(out + kKindZeroFlags + s, m.kindZeroFlag[s]);
        LE::Put16(out + kKit + 2 * s, m.kit[s]);
        LE::Put32(out + kReserved184 + 4 * s, m.reserved184[s]);
        for (int i = 0; i < NewMatchInfo::kSquadSize; ++i) {
            // 60 is the length of one side, 30 entries of 2 bytes. Away entry 3 lies at 60 + 60 +
            // 6 = 126. The side lengths 60, 240 and 30 in this loop are literals and have to
            // follow any change of kSquadSize, here and in Decode.
            uint8_t* e = out + kSquad + s * 60 + 2 * i;
            LE::Put8(e, m.squad[s][i].condition);
            LE::Put8(e + 1, m.squad[s][i].index);
            // Away record 2 lies at 192 + 240 + 16 = 448.
            uint8_t* r = out + kRecords + s * 240 + kRecordSize * i;
            LE::Put32(r, m.records[s][i].value);
            LE::Put8(r + 4, m.records[s][i].sentOff);
            // Reserved bytes are carried through unchanged, not zeroed, because the comparison of
            // two descriptions includes them.
            std::memcpy(r + 5, m.records[s][i].reserved, 3);
            LE::Put8(out + kNewMatchInfoInjured + s * 30 + i, m.injured[s][i]);
        }
    }
    std::memcpy(out + kReserved732, m.reserved732, 4);
    LE::Put32(out + kLastFoulCard, m.lastFoulCard);
    for (int i = 0; i < 4; ++i)
        LE::Put8(out + kCoach + i, m.coach[i]);
    LE::Put8(out + kChallenge, m.challenge);
    LE::Put32(out + kUserFormation, m.userFormation);
    std::memcpy(out + kReserved752, m.reserved752, 4);
    for (int i = 0; i < NewMatchInfo::kStarters; ++i) {
        LE::Put32(out + kUserTactic1 + 4 * i, m.userTactic1[i]);
        LE::Put32(out + kReserved800 + 4 * i, m.reserved800[i]);
        LE::Put32(out + kUserTactic2 + 4 * i, m.userTactic2[i]);
    }
    std::memcpy(out + kReserved888, m.reserved888, sizeof(m.reserved888));
    // The values land on 932, 940, 948, 956 and 964; the four bytes after each keep the 0 from the
    // clearing above.
    for (int i = 0; i < 5; ++i)
        LE::Put32(out + kTeamTactic + kTeamTacticStride * i, m.userTeamTactic[i]);
}

// The null and size checks come before the first assignment, so a refused form leaves m as it was.
// An accepted one overwrites every member, which means nothing of m's earlier content survives.
// Out-of-range values are copied too; ValidateNewMatchInfo deals with those.
bool Decode(const uint8_t* in, int size, NewMatchInfo& m) {
    if (!in || size != NewMatchInfo::kSize)
        return false;
    m.refereeLeniency = LE::Get16(in + kDrawn);
    m.reserved2 = LE::Get16(in + kReserved2);
    m.weather = LE::Get32(in + kWeather);
    m.dayNight = LE::Get32(in + kDayNight);
    m.matchType = LE::Get32(in + kMatchType);
    m.kind = LE::Get32(in + kKind);
    m.careerStatus = LE::Get32(in + kCareer);
    m.heroDbIndex = LE::Get16(in + kHeroDb);
    m.heroMatchIndex = LE::Get16(in + kHeroMatch);
    m.firstMatchTraining = LE::Get8(in + kFirstMatch);
    m.difficulty = LE::Get32(in + kDifficulty);
    m.timeType = LE::Get32(in + kTimeType);
    m.stadium = LE::Get16(in + kStadium);
    m.ballType = LE::Get16(in + kBallType);
    m.substitutions = LE::Get16(in + kNewMatchInfoSubstitutions);
    for (int s = 0; s < 2; ++s) {
        m.kitChoice[s] = LE::Get16(in + kKitChoice + 2 * s);
        m.teamId[s] = LE::Get16(in + kTeamId + 2 * s);
        m.formation[s] = LE::Get16(in + kFormation + 2 * s);
        m.kindZeroFlag[s] = LE::Get8(in + kKindZeroFlags + s);
        m.kit[s] = LE::Get16(in + kKit + 2 * s);
        m.reserved184[s] = LE::Get32(in + kReserved184 + 4 * s);
        for (int i = 0; i < NewMatchInfo::kSquadSize; ++i) {
            const uint8_t* e = in + kSquad + s * 60 + 2 * i;
            m.squad[s][i].condition = LE::Get8(e);
            m.squad[s][i].index = LE::Get8(e + 1);
            const uint8_t* r = in + kRecords + s * 240 + kRecordSize * i;
            m.records[s][i].value = LE::Get32(r);
            m.records[s][i].sentOff = LE::Get8(r + 4);
            std::memcpy(m.records[s][i].reserved, r + 5, 3);
            m.injured[s][i] = LE::Get8(in + kNewMatchInfoInjured + s * 30 + i);
        }
    }
    std::memcpy(m.reserved732, in + kReserved732, 4);
    m.lastFoulCard = LE::Get32(in + kLastFoulCard);
    for (int i = 0; i < 4; ++i)
        m.coach[i] = LE::Get8(in + kCoach + i);
    // Taken as the raw unsigned byte, so that 255 for no challenge stays 255 and compares equal to
    // kNoChallenge.
    m.challenge = in[kChallenge];
    m.userFormation = LE::Get32(in + kUserFormation);
    std::memcpy(m.reserved752, in + kReserved752, 4);
    for (int i = 0; i < NewMatchInfo::kStarters; ++i) {
        m.userTactic1[i] = LE::Get32(in + kUserTactic1 + 4 * i);
        m.reserved800[i] = LE::Get32(in + kReserved800 + 4 * i);
        m.userTactic2[i] = LE::Get32(in + kUserTactic2 + 4 * i);
    }
    std::memcpy(m.reserved888, in + kReserved888, sizeof(m.reserved888));
    for (int i = 0; i < 5; ++i)
        m.userTeamTactic[i] = LE::Get32(in + kTeamTactic + kTeamTacticStride * i);
    return true;
}

} // namespace NewMatchInfoCodec

void InitializeNewMatchInfo(NewMatchInfo& info, int coachOption) {
    // Has to come first: it resets the whole description and would wipe out the drawn values if it
    // ran after them. Bytes 1 and 2 of coach keep the defaults 0 and 1 from here.
    info = NewMatchInfo();
    // The division is an integer one: a draw of 7350 gives 7 + 5 = 12.
    info.refereeLeniency = static_cast<int16_t>(Math::Random(10000) / 1000 + 5);
    info.coach[0] = static_cast<int8_t>(Math::Random(49));
    // Narrowed to one byte, so the option has to fit an int8.
    info.coach[3] = static_cast<int8_t>(coachOption);
}

namespace {

// Clamps v into lo..hi; notes the field's name when it changed.
template <typename T> void NewMatchInfoClamp(T& v, int lo, int hi, const char* name, std::string& changed, int& count) {
    // A value on either bound is in range and is neither changed nor counted.
    if (v >= lo && v <= hi)
        return;
    // The bound is cast to the field's own type, so both bounds must fit it.
    v = static_cast<T>(v < lo ? lo : hi);
    if (!changed.empty())
        changed += ", ";
    // Appended without looking for an earlier mention, since the validation passes each name to
    // this helper just once.
    changed += name;
    ++count;
}

// For values where the nearest bound would be meaningless: a bad one becomes a fixed substitute.
// The caller works out bad, as the valid values may have gaps.
template <typename T> void Replace(T& v, bool bad, int with, const char* name, std::string& changed, int& count) {
    if (!bad)
        return;
    v = static_cast<T>(with);
    // The same name comes in for up to sixty squad entries, so it is listed once while the count
    // still rises for each. This is a substring search: a new name must not be contained in the
    // text of another, or it would be left out of the log.
    if (changed.find(name) == std::string::npos) {
        if (!changed.empty())
            changed += ", ";
        changed += name;
    }
    ++count;
}

} // namespace

// Corrects m in place and never rejects it. The result counts corrected values, not names: three
// bad squad indexes add 3 but are listed once. A second run on the same description returns 0,
// since each substitute is itself in range.
int ValidateNewMatchInfo(NewMatchInfo& m, const char* source) {
    std::string changed;
    int count = 0;
    static const char* const kTeamNames[2] = {"home team id", "away team id"};
    static const char* const kFormationNames[2] = {"home formation", "away formation"};
    for (int s = 0; s < 2; ++s) {
        // -1 is a legal id and must not be clamped to team 0. Other values are: -2 becomes 0 and
        // 500 becomes 405.
        if (m.teamId[s] != -1)
            NewMatchInfoClamp(m.teamId[s], 0, NewMatchInfo::kTeamIdMax, kTeamNames[s], changed, count);
        NewMatchInfoClamp(m.formation[s], 0, NewMatchInfo::kFormationMax, kFormationNames[s], changed, count);
        for (int i = 0; i < NewMatchInfo::kSquadSize; ++i) {
            NewMatchInfo::SquadEntry& e = m.squad[s][i];
            // 5 lies between the legal conditions, so a plain clamp would let it through. Both 5
            // and 7 become 2, the default; 6 stays.
            Replace(e.condition, (e.condition < 0 || e.condition > 4) && e.condition != 6, 2, "squad condition",
                    changed, count);
            // Falls back to the entry's own place, as the constructor sets it: an index of 40 in
            // entry 12 becomes 12.
            Replace(e.index, e.index < 0 || e.index >= NewMatchInfo::kSquadSize, i, "squad index", changed, count);
            // Any value other than 0 counts as set, so 5 or -1 becomes 1 and a sent-off player is
            // not let back on. The injured flag follows the same rule.
            Replace(m.records[s][i].sentOff, m.records[s][i].sentOff != 0 && m.records[s][i].sentOff != 1, 1,
                    "sent-off flag", changed, count);
            Replace(m.injured[s][i], m.injured[s][i] != 0 && m.injured[s][i] != 1, 1, "injured flag", changed, count);
        }
    }
    // 6 is a hole in the range 0-9, and a kind has no meaningful neighbour, so 6, -1 and 12 all
    // become 0.
    Replace(m.kind, m.kind < 0 || m.kind == 6 || m.kind > 9, 0, "match kind", changed, count);
    NewMatchInfoClamp(m.difficulty, 0, 5, "difficulty", changed, count);
    NewMatchInfoClamp(m.timeType, 0, 4, "time type", changed, count);
    // The field is unsigned, so there is no lower bound to test: 0-21 and 255 stay, and 22-254
    // become 255.
    Replace(m.challenge, m.challenge >= 22 && m.challenge != NewMatchInfo::kNoChallenge, NewMatchInfo::kNoChallenge,
            "challenge index", changed, count);
    // Nothing is logged for a description that needed no change. A null source is shown as a
    // question mark.
    if (count > 0)
        appDebugLog("MATCH", (std::string("match description from ") + (source ? source : "?") + ": " +
                              std::to_string(count) + " out-of-range value(s) clamped: " + changed)
                                 .c_str());
    return count;
}
