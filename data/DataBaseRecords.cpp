// Decoding of the team and footballer records into the match's working records, and the market value.
// Used by CTournament and the content tools.
#include "data/DataBaseRecords.h"

#include <algorithm>

// Turns the packs' raw team and footballer bytes into full save records, and those records into
// the separate fields the match reads. The InitFromPack methods and SetName build a record;
// DecodeTeam and DecodePlayer only read one, taking the edited formation, strategy or custom name
// when its flag is set. DecodePlayer gets year and age through BirthYear and PlayerAge, and
// PackBirthDate packs a date the way BirthYear unpacks it.
void STeamExDatabase::InitFromPack(const uint8_t* packBytes) {
    memset(b, 0, sizeof b);
    memcpy(b, packBytes, kPackBytes);
    b[38] = 0xFF;
}

SPlayerExDatabase SPlayerExDatabase::Blank() {
    SPlayerExDatabase p;
    memset(p.b, 0, sizeof p.b);
    p.SetId(kNobodyId);
    return p;
}

void SPlayerExDatabase::InitFromPack(const uint8_t* packBytes, unsigned id) {
    // This also wipes the name fields and the custom-name flag, so SetName has to come after this
    // call.
    memset(b, 0, sizeof b);
    memcpy(b, packBytes, kPackBytes);
    SetFirstTeam(kNobodyId);
    SetCurrentTeam(kNobodyId);
    SetId(id);
}

void SPlayerExDatabase::SetName(const char* text, int length) {
    // A length of 20 becomes 16 and a negative one 0, so the terminator lands at byte 53 at the
    // latest, just before the custom name.
    int n = std::clamp(length, 0, kNameBytes);
    memcpy(b + 37, text, static_cast<size_t>(n));
    b[37 + n] = 0;
}

bool SPlayerExDatabase::NamesTerminated() const {
    return memchr(b + 37, 0, kNameBytes + 1) != nullptr && memchr(b + 54, 0, kNameBytes + 1) != nullptr;
}

unsigned ComputeMarketValue(const SPlayerExDatabase& p) {
    const uint8_t* b = p.b;
    unsigned value = 0;
    if (b[11] != 0 || b[12] != 0) {
        // Four weightings of the skills, each with weights adding up to 10; the best one counts.
        // With bytes 13 to 18 all 70, each sum is 700 and the base is 700 + 350 = 1050.
        unsigned m1 = 3 * b[13] + b[16] + 2 * (b[18] + b[17] + b[15]);
        unsigned m2 = b[15] + b[16] + b[14] + 3 * b[18] + 2 * (b[17] + b[13]);
        unsigned m3 = b[18] + b[13] + 2 * (b[17] + b[14] + b[15] + b[16]);
        unsigned m4 = 3 * (b[15] + b[14]) + 2 * (b[16] + b[17]);
        unsigned m = std::max({m1, m2, m3, m4});
        value = m + m / 2;
    }
    static const unsigned kSkillBonus[8] = {200, 200, 400, 200, 400, 400, 400, 200};
    for (int bit = 0; bit < 8; ++bit)
        if (b[25] & (1u << bit))
            value += kSkillBonus[bit];
    if (b[26] & 1)
        value += 400;
    // The highest reachable total is 3825 + 2400 + 400 = 6625, so the mask cuts nothing.
    return value & 0xFFFF;
}

int BirthYear(unsigned birthDate) {
    int year7 = static_cast<int>(birthDate >> 9) & 0x7F;
    // Sign-extends the 7-bit year: a stored 118 becomes -10, which gives 1950.
    if (year7 >= 64)
        year7 -= 128;
    return 1960 + year7;
}

unsigned PackBirthDate(int year, int month, int day) {
    unsigned year7 = static_cast<unsigned>(year - 1960) & 0x7F;
    return (year7 << 9) | (static_cast<unsigned>(month) & 0xF) << 5 | (static_cast<unsigned>(day) & 0x1F);
}

int PlayerAge(int birthYear, int birthMonth) {
    int age = (2010 - birthYear) & 0xFF;
    if (birthMonth > 9)
        age -= 1;
    return age;
}

void DecodeTeam(const STeamExDatabase& t, int teamId, bool historyChallenge, _TeamDataBase* out) {
    const uint8_t* b = t.b;
    out->teamNumber = static_cast<uint16_t>(teamId + 1);
    out->teamId = teamId;
    out->teamId2 = teamId;
    out->value1 = b[0] >> 4;
    out->value2 = b[1] >> 4;
    out->value3 = b[0] & 0xF;
    out->value4 = b[1] & 0xF;
    out->teamFlag = b[2] >> 7;
    out->formation = t.FormationEdited() ? b[38] : (b[2] & 0x7F);
    out->ability = b[4];
    memcpy(out->values5to11, b + 5, 7);
    out->value12 = b[3] >> 4;
    out->value13 = b[3] & 0xF;
    // Without the flag, out->strategy keeps what the caller had there.
    if (t.StrategyEdited())
        memcpy(out->strategy, b + 39, 5);
    out->customNameFlag = b[12];
    out->customShortNameFlag = b[13];
    out->playerCount = historyChallenge ? kChallengeTeamSize : b[14];
}

void DecodePlayer(const SPlayerExDatabase& p, _PlayerDataBase* out) {
    const uint8_t* b = p.b;
    out->playerId = p.Id();
    const char* name = p.HasCustomName() ? p.CustomName() : p.Name();
    // The search stops at 16 bytes, so the terminator below fits the 17-byte array even when the
    // record's name has none.
    size_t length = strnlen(name, kNameBytes);
    memcpy(out->name, name, length);
    out->name[length] = 0;
    memcpy(out->code, b + 4, 3);
    out->nationality = b[7];
    // Byte 15 comes after 16 and 17, so ability indexes do not follow record order.
    static const int kAbilityBytes[9] = {13, 14, 16, 17, 15, 18, 19, 20, 22};
    for (int i = 0; i < 9; ++i)
        out->ability[i] = b[kAbilityBytes[i]];
    out->value3 = b[21] >> 4;
    out->value4 = b[21] & 0xF;
    out->height = b[23];
    out->weight = b[24];
    unsigned date = p.BirthDate();
    int year = BirthYear(date);
    int month = static_cast<int>(date >> 5) & 0xF;
    out->age = static_cast<uint8_t>(PlayerAge(year, month));
    out->birthYear = static_cast<uint16_t>(year);
    out->birthMonth = static_cast<uint8_t>(month);
    out->birthDay = static_cast<uint8_t>(date & 0x1F);
    out->positions = static_cast<uint16_t>(p.Positions());
    out->value2 = b[10] & 0xF;
    out->value1 = b[10] >> 4;
    for (int i = 0; i < 8; ++i)
        out->special[i] = (b[25] >> i) & 1;
    out->special[8] = b[26] & 1;
}
