// The database generator: national squads, their footballers placed at clubs by level, clubs filled
// with footballers of their country, legend and studio teams, the history challenges and the team
// names. Every draw comes from one seeded generator, in a fixed order.
#include "tools/dbgen/DbGenerator.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

// SplitMix64: small, fast and the same on every machine and compiler.
class CDbRandom {
public:
    explicit CDbRandom(uint64_t seed) : m_state(seed) {}
    // Each call adds a fixed odd step to the state and mixes a copy of it, so a seed of zero works
    // as well as another and the same seed replays the same sequence of draws.
    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // lo to hi inclusive.
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
    // Uses one draw whatever the percent is. 0 can't succeed and 100 can't fail, because the draw
    // runs from 0 to 99.
    bool Chance(int percent) { return Range(0, 99) < percent; }
    // Returns an index with a chance proportional to its weight. The weights must add up to more
    // than zero, since Range divides by the total. With {45, 30, 10, 15} a pick of 80 becomes 35,
    // then 5, which is below 10, so the result is 2.
    template <size_t N> int Weighted(const std::array<int, N>& weights) {
        int total = 0;
        for (int w : weights)
            total += w;
        int pick = Range(0, total - 1);
        for (size_t i = 0; i < N; ++i) {
            if (pick < weights[i])
                return static_cast<int>(i);
            pick -= weights[i];
        }
        // With non-negative weights the loop has already returned, as the pick is below their
        // total.
        return 0;
    }
    // v must not be empty, because Range would then divide by zero. The result refers into v and
    // lives only as long as v does.
    template <class T> const T& Pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(Range(0, static_cast<int>(v.size()) - 1))];
    }

private:
    uint64_t m_state;
};

// FNV-1a of text: a style's own seed, the same on every machine.
uint64_t HashName(const std::string& text) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : text)
        h = (h ^ c) * 0x100000001B3ull;
    return h;
}

// True when text holds the same letter three times in a row ("Hallley").
bool HasTripleLetter(const std::string& text) {
    // Compares bytes and respects case, so "Lll" does not count. Text shorter than three bytes
    // skips the loop.
    for (size_t i = 2; i < text.size(); ++i)
        if (text[i] == text[i - 1] && text[i] == text[i - 2])
            return true;
    return false;
}

// True when the UTF-8 character at text[i] (or ending at it, when back) is a vowel.
bool IsVowelAt(const std::string& text, size_t i, bool back) {
    if (text.empty())
        return false;
    // Going backwards, text[i] is the last byte of the character, so for a two-byte letter this is
    // the continuation byte and the lead byte sits before it.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80)
        return std::string("aeiouyAEIOUY").find(static_cast<char>(c)) != std::string::npos;
    // A Latin-1 letter: the vowels are U+00C0-U+00DD and U+00E0-U+00FF but for Ç, Ñ, ×, ß, ç, ñ, ÷.
    unsigned char low = back ? c : (i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0);
    // Only letters led by 0xC3 can be accented vowels here; other multi-byte characters count as
    // consonants. "é" is C3 A9: forwards c is C3 and low is A9, backwards c is A9 and the byte
    // before it is C3.
    if ((back ? (i > 0 ? static_cast<unsigned char>(text[i - 1]) : 0) : c) != 0xC3)
        return false;
    return low != 0x87 && low != 0x91 && low != 0x97 && low != 0x9F && low != 0xA7 && low != 0xB1 && low != 0xB7;
}

// True when joining right after left puts two vowels together ("Ost" + "a" + "ek" reads badly).
bool VowelsMeet(const std::string& left, const std::string& right) {
    return !left.empty() && !right.empty() && IsVowelAt(left, left.size() - 1, true) && IsVowelAt(right, 0, false);
}

// Appends part to name, writing a letter doubled across the join once ("Ald" + "dale" is "Aldale").
void Join(std::string& name, const std::string& part) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Case is folded for ASCII letters only, so a capital at the join still matches. "Hall" +
    // "ley" drops one l and gives "Halley". A doubled accented letter is kept, because the last
    // byte of one UTF-8 character can't equal the first byte of a multi-byte one.
    size_t skip = !name.empty() && !part.empty() && lower(name.back()) == lower(part.front()) ? 1 : 0;
    name += part.substr(skip);
}

// Roles of footballers; each has its main position bit and skill profile.
enum Role { kGK, kCB, kFB, kDM, kCM, kWM, kAM, kWG, kST, kRoleCount };

// Skills in record order (bytes 13-20): attack, defence, speed, stamina, power, technique, reaction,
// team work. Offsets from the footballer's level by role.
const int kSkillOffset[kRoleCount][8] = {
    {-45, 3, -18, -15, -5, -25, 3, -5}, // GK
    {-25, 3, -6, -3, 2, -12, -2, 0},    // CB
    {-15, -1, 2, 2, -6, -6, -3, 0},     // FB
    {-15, 0, -6, 2, -2, -3, -2, 2},     // DM
    {-6, -8, -4, 1, -6, 2, -2, 3},      // CM
    {-5, -12, 2, 1, -8, 0, -2, 0},      // WM
    {0, -22, -2, -4, -8, 3, 0, 1},      // AM
    {1, -24, 3, -2, -8, 1, -1, -2},     // WG
    {3, -25, -1, -4, 0, -3, 1, -4},     // ST
};
// A team's seven ratings (its bytes 5-11: attack, defence, stamina, power, speed, technique, reaction,
// what its ability chart shows) are each the mean of the best five values of that skill in its eleven,
// so a side's strong lines and its weak ones both show. Footballer record bytes of the seven skills.
constexpr int kTeamRatingCount = 7, kTeamRatingBest = 5;
// The order differs from the record's: speed (byte 15) comes after stamina and power (16 and 17),
// and team work (byte 20) has no team rating. Entry k feeds team byte 5 + k.
constexpr int kTeamRatingSkillByte[kTeamRatingCount] = {13, 14, 16, 17, 15, 18, 19};
// The skills (record order indices) a role is rated on.
const std::vector<int> kRatedSkills[kRoleCount] = {
    {1, 6}, {1, 4, 3}, {1, 2, 3}, {1, 3, 7, 5}, {5, 7, 3}, {2, 5, 3}, {5, 0, 7}, {2, 0, 5}, {0, 4, 6},
};
// Lowest and highest height by role, both inclusive, in the order of Role.
const int kHeight[kRoleCount][2] = {{184, 197}, {181, 195}, {170, 185}, {176, 190}, {170, 186},
                                    {168, 182}, {168, 183}, {166, 181}, {174, 192}};

// Main position bit by role and side (0 one side, 1 the other).
unsigned MainBit(Role role, int side) {
    // No two roles share a bit, which lets FootballerRating find a footballer's roles from his
    // position bits. Roles without a side return the same bit for both sides.
    switch (role) {
    case kGK:
        return 1;
    case kCB:
        return 8;
    case kFB:
        return side ? 4 : 2;
    case kDM:
        return 64;
    case kCM:
        return 512;
    case kWM:
        return side ? 256 : 128;
    case kAM:
        return 4096;
    case kWG:
        return side ? 2048 : 1024;
    default:
        return 8192;
    }
}

// Extra positions beside the main one. Most of these bits are the main bit of a neighbouring role,
// so FootballerRating also rates the footballer in that role. The number of draws varies with the
// role and the outcome, so a change here shifts every later draw of the shared generator.
unsigned SecondaryBits(Role role, int side, CDbRandom& rng) {
    unsigned bits = 0;
    switch (role) {
    case kGK:
        break;
    case kCB:
        // The second chance counts only when the first fails: 25 in 100 get 64, 15 in 100 (20% of
        // the other 75) get a full-back bit, and 60 in 100 get nothing.
        bits = rng.Chance(25) ? 64 : (rng.Chance(20) ? (side ? 4 : 2) : 0);
        break;
    case kFB:
        // Bits 16 and 32 are no role's main bit, so they add nothing to what FootballerRating
        // looks at.
        bits = side ? 32 : 16;
        break;
    case kDM:
        bits = rng.Chance(50) ? 8 : 512;
        break;
    case kCM:
        bits = rng.Chance(40) ? 64 : (rng.Chance(40) ? 4096 : 0);
        break;
    case kWM:
        bits = side ? 2048 : 1024;
        break;
    case kAM:
        bits = rng.Chance(50) ? 512 : 8192;
        break;
    case kWG:
        bits = rng.Chance(50) ? (side ? 256 : 128) : 8192;
        break;
    default:
        bits = rng.Chance(40) ? 4096 : 0;
        break;
    }
    return bits;
}

// Squad roles for a squad of n (a 23-man squad: 3 keepers, 8 defenders, 8 midfielders, 4 forwards).
std::vector<Role> SquadRoles(int n) {
    // A squad of n takes the first n entries, so the order matters: the first eleven match the
    // eleven that OrderSquad fills, and every longer squad keeps them.
    static const Role kOrder[30] = {kGK, kFB, kCB, kCB, kFB, kWM, kCM, kCM, kWM, kST, kST,      // eleven
                                    kGK, kCB, kCB, kFB, kFB, kDM, kDM, kAM, kWG, kWG, kCM, kGK, // 23
                                    kCB, kST, kCM, kFB, kWM, kST, kDM};
    // A size above 30 is cut to 30, the length of the table.
    std::vector<Role> roles(kOrder, kOrder + std::min(n, 30));
    return roles;
}

// Borrows its style and code from the sources, which must outlive it.
struct Nationality {
    int team;
    const SNameStyle* style;
    const char* code;
};

// A footballer with the facts he was made from. Role, side and the clamped level are kept beside
// the record because OrderSquad and the placing at clubs work with them.
struct Made {
    SPlayerExDatabase record;
    Role role;
    int side;
    int level;
};

// Holds the working state of one run. A footballer's id is his index in m_made, and squads are
// lists of such ids by team. Run appends to these lists, so an object is good for a single run,
// and the sources and the output must outlive it.
class CGenerator {
public:
    CGenerator(const SDbSources& s, SGeneratedDataBase& out) : m_src(s), m_out(out), m_rng(s.seed) {}
    bool Run(std::string& error);

private:
    // Indexes the nations by team id, so the sources must list them in id order. A style name
    // missing from the sources makes at() throw.
    Nationality NationalityOf(int team) const {
        const SNationSource& n = m_src.nations[static_cast<size_t>(team)];
        return {team, &m_src.styles.at(n.style), n.code.c_str()};
    }
    Made MakeFootballer(Role role, int side, int level, const Nationality& nat, int yearMin, int yearMax,
                        const std::set<std::string>& namesInTeam);
    // A footballer's level for a team made around strength: its eleven come out near the strength.
    int LevelAround(int strength) { return strength + m_rng.Range(-7, 2); }
    // Draws a name of style not in taken (after 20 tries, whatever the last try gave).
    std::string MakeName(const SNameStyle& style, const std::set<std::string>& taken);
    void MakeTeamRecord(int team);
    // Orders a squad (ids into m_made) as the roster: the eleven in formation order, then the bench.
    std::vector<int> OrderSquad(const std::vector<int>& squad) const;
    void StoreRoster(int team, const std::vector<int>& squad);
    int AddFootballer(Made&& made);
    int TeamAbility(const std::vector<int>& roster) const;
    void SetTeamRatings(uint8_t* teamBytes, const std::vector<const SPlayerExDatabase*>& eleven) const;

    const SDbSources& m_src;
    SGeneratedDataBase& m_out;
    CDbRandom m_rng;
    std::map<std::string, std::vector<std::string>> m_surnames; // by style
    std::vector<Made> m_made;
    // Ids into m_made by team. A national footballer who joins a club is in both squads under the
    // same id.
    std::vector<std::vector<int>> m_squads = std::vector<std::vector<int>>(kTeamCount);
    // Names already used by team, kept in step with m_squads so that MakeName can avoid giving two
    // team mates the same name.
    std::vector<std::set<std::string>> m_names = std::vector<std::set<std::string>>(kTeamCount);
};

std::string CGenerator::MakeName(const SNameStyle& style, const std::set<std::string>& taken) {
    std::string name;
    // Each try costs two draws. The limit keeps a team that has used up most names from looping
    // forever, at the price of a possible repeat.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::string& first = m_rng.Pick(style.first);
        const std::string& last = m_rng.Pick(m_surnames.at(style.name));
        // "F. Last", or "Last" alone when that does not fit 16 bytes; a lead byte of UTF-8 keeps its
        // continuation byte.
        size_t initial = (static_cast<unsigned char>(first[0]) >= 0xC0) ? 2 : 1;
        name = first.substr(0, initial) + ". " + last;
        if (name.size() > static_cast<size_t>(kNameBytes))
            name = last;
        if (!taken.count(name))
            break;
    }
    return name;
}

// Fills a whole record except the id, which AddFootballer or the challenge loop sets. The name is
// only checked against namesInTeam, so the caller must insert it there before making the next team
// mate.
Made CGenerator::MakeFootballer(Role role, int side, int level, const Nationality& nat, int yearMin, int yearMax,
                                const std::set<std::string>& namesInTeam) {
    Made m{};
    m.role = role;
    m.side = side;
    m.level = std::clamp(level, 30, 97);
    uint8_t* b = m.record.b;
    // Bytes 25 and 26 are only set when a draw succeeds, so they rely on starting at zero.
    memset(b, 0, SPlayerExDatabase::kSize);
    memcpy(b + 4, nat.code, 3);
    b[7] = static_cast<uint8_t>(nat.team);
    int year = m_rng.Range(yearMin, yearMax);
    // Days stop at 28 so that the date exists in every month.
    RecordBytes::PutU16(b + 8, PackBirthDate(year, m_rng.Range(1, 12), m_rng.Range(1, 28)));
    // 7 in 100 get the value 2. Of the others, 70 in 100 get 1 when they play on side 1 and are
    // not centre-backs, and 22 in 100 otherwise.
    int foot = m_rng.Chance(7) ? 2 : (m_rng.Chance(side == 1 && role != kCB ? 70 : 22) ? 1 : 0);
    b[10] = static_cast<uint8_t>(foot);
    RecordBytes::PutU16(b + 11, MainBit(role, side) | SecondaryBits(role, side, m_rng));
    // Level plus the role's offset plus a small spread, held to 15-99. A level 80 keeper gets an
    // attack of 32 to 38 (80 - 45, give or take 3); a level 97 striker's attack can reach 103 and
    // is cut to 99.
    for (int k = 0; k < 8; ++k)
        b[13 + k] = static_cast<uint8_t>(std::clamp(m.level + kSkillOffset[role][k] + m_rng.Range(-3, 3), 15, 99));
    int hair = m_rng.Weighted(nat.style->hair);
    static const std::array<int, 4> kHairStyle = {45, 30, 10, 15};
    // The draw by the nation's style goes in the high four bits and the hair style, 0 to 3, in the
    // low four.
    b[21] = static_cast<uint8_t>(hair << 4 | m_rng.Weighted(kHairStyle));
    b[22] = static_cast<uint8_t>(m_rng.Weighted(nat.style->skin));
    int height = m_rng.Range(kHeight[role][0], kHeight[role][1]);
    b[23] = static_cast<uint8_t>(height);
    // Follows the height: 180 gives 70 to 81.
    b[24] = static_cast<uint8_t>(height - 105 + m_rng.Range(-5, 6));
    // Chance in percent for each of the eight bits of byte 25 and for byte 26, each drawn
    // separately. Levels up to 69 get 2, level 80 gets 24, and from level 88 on it stays at 40.
    int skillChance = std::clamp((m.level - 68) * 2, 2, 40);
    for (int bit = 0; bit < 8; ++bit)
        if (m_rng.Chance(skillChance))
            b[25] |= static_cast<uint8_t>(1 << bit);
    if (m_rng.Chance(skillChance))
        b[26] = 1;
    std::string name = MakeName(*nat.style, namesInTeam);
    m.record.SetName(name.c_str(), static_cast<int>(name.size()));
    m.record.SetFirstTeam(kNobodyId);
    m.record.SetCurrentTeam(kNobodyId);
    return m;
}

// The id is the index the footballer is about to get. Adding may move the whole vector, so a
// reference or pointer into m_made must not be held across this call.
int CGenerator::AddFootballer(Made&& made) {
    int id = static_cast<int>(m_made.size());
    made.record.SetId(static_cast<unsigned>(id));
    m_made.push_back(std::move(made));
    return id;
}

// Needs at least eleven ids, as every place in the eleven takes one out of rest.
std::vector<int> CGenerator::OrderSquad(const std::vector<int>& squad) const {
    // The eleven fill the squad template's first eleven roles with the best footballer of each role
    // (a neighbouring role when none is left); the bench follows, best first.
    static const Role kEleven[11] = {kGK, kFB, kCB, kCB, kFB, kWM, kCM, kCM, kWM, kST, kST};
    // Roles to try for each place, the wanted one first. A keeper's place has no substitute role.
    static const std::vector<Role> kNear[kRoleCount] = {{kGK},           {kCB, kDM, kFB},      {kFB, kCB, kWM},
                                                        {kDM, kCM, kCB}, {kCM, kDM, kAM, kWM}, {kWM, kWG, kCM, kAM},
                                                        {kAM, kCM, kWG}, {kWG, kWM, kAM},      {kST, kWG, kAM}};
    std::vector<int> rest = squad;
    // Best first, so the first match found by pick is also the best one. The sort is stable: equal
    // levels keep their squad order, and the result is the same on every machine.
    std::stable_sort(rest.begin(), rest.end(), [&](int a, int b) { return m_made[a].level > m_made[b].level; });
    std::vector<int> order;
    int sideTaken[kRoleCount] = {};
    // The first of a role in rest (of the given side when side >= 0), or -1.
    auto pick = [&](Role role, int side) {
        for (size_t i = 0; i < rest.size(); ++i)
            if (m_made[rest[i]].role == role && (side < 0 || m_made[rest[i]].side == side))
                return static_cast<int>(i);
        return -1;
    };
    for (Role want : kEleven) {
        // Full-backs and wide midfielders are wanted one of each side.
        int side = want == kFB || want == kWM ? sideTaken[want]++ % 2 : -1;
        int found = -1;
        // The wanted role is tried first on the wanted side, then on either side, and only then do
        // the neighbouring roles get a turn.
        for (Role r : kNear[want]) {
            if (r == want && side >= 0)
                found = pick(r, side);
            if (found < 0)
                found = pick(r, -1);
            if (found >= 0)
                break;
        }
        // When no listed role is left, the best remaining footballer takes the place whatever his
        // role.
        found = std::max(found, 0);
        order.push_back(rest[static_cast<size_t>(found)]);
        // Erasing keeps the rest sorted, which the next pick and the bench order depend on.
        rest.erase(rest.begin() + found);
    }
    order.insert(order.end(), rest.begin(), rest.end());
    return order;
}

// Writes a squad's roster, shirt numbers and player count. The squad must fit the roster's slots;
// Run checks that before calling.
void CGenerator::StoreRoster(int team, const std::vector<int>& squad) {
    // Numbers by slot of the eleven. They use 1 to 11 once each and the bench continues with slot
    // + 1, from 12 on, so no number repeats within a team.
    static const uint8_t kElevenNumbers[11] = {1, 2, 5, 4, 3, 7, 6, 8, 11, 9, 10};
    std::vector<int> order = OrderSquad(squad);
    Roster& roster = m_out.main.rosters[static_cast<size_t>(team)];
    ShirtList& shirts = m_out.main.shirts[static_cast<size_t>(team)];
    // Slots beyond the squad keep these empty marks.
    roster.fill(kNobodyId);
    shirts.fill(kNoShirt);
    for (size_t slot = 0; slot < order.size(); ++slot) {
        roster[slot] = static_cast<uint16_t>(order[slot]);
        shirts[slot] = slot < 11 ? kElevenNumbers[slot] : static_cast<uint8_t>(slot + 1);
    }
    m_out.main.teams[static_cast<size_t>(team)].SetPlayerCount(static_cast<int>(order.size()));
}

int CGenerator::TeamAbility(const std::vector<int>& roster) const {
    int sum = 0, n = 0;
    for (size_t slot = 0; slot < roster.size() && slot < 11; ++slot, ++n)
        sum += FootballerRating(m_made[static_cast<size_t>(roster[slot])].record);
    // Adding half of n before dividing rounds to nearest: a sum of 875 over eleven gives 880 / 11
    // = 80, where plain division would give 79. An empty roster gives 0.
    return n ? (sum + n / 2) / n : 0;
}

// Writes bytes 5-11 only and leaves the ability at byte 4 to the caller. For the five best values
// 90, 88, 85, 80 and 80 the sum is 423 and the rating (423 + 2) / 5 = 85.
void CGenerator::SetTeamRatings(uint8_t* teamBytes, const std::vector<const SPlayerExDatabase*>& eleven) const {
    std::vector<int> values;
    for (int k = 0; k < kTeamRatingCount; ++k) {
        values.clear();
        for (const SPlayerExDatabase* p : eleven)
            values.push_back(p->b[kTeamRatingSkillByte[k]]);
        std::sort(values.begin(), values.end(), std::greater<int>());
        // With fewer than five footballers the mean is taken over those there are, and with none
        // the rating is 0.
        const int n = std::min(static_cast<int>(values.size()), kTeamRatingBest);
        int sum = 0;
        for (int i = 0; i < n; ++i)
            sum += values[static_cast<size_t>(i)];
        teamBytes[5 + k] = static_cast<uint8_t>(n ? (sum + n / 2) / n : 0);
    }
}

void CGenerator::MakeTeamRecord(int team) {
    uint8_t bytes[STeamExDatabase::kPackBytes] = {};
    // The away shirt lies 3 to 12 steps further round the 16 choices, so it can't equal the home
    // shirt. Home 14 and a step of 5 give 19 % 16 = 3.
    int homeShirt = m_rng.Range(0, 15), awayShirt = (homeShirt + m_rng.Range(3, 12)) % 16;
    bytes[0] = static_cast<uint8_t>(homeShirt << 4 | m_rng.Range(0, 15));
    bytes[1] = static_cast<uint8_t>(awayShirt << 4 | m_rng.Range(0, 15));
    bytes[2] = static_cast<uint8_t>(m_rng.Range(0, 23));
    bytes[3] = static_cast<uint8_t>(m_rng.Range(1, 8) << 4 | m_rng.Range(1, 8));
    // Run later replaces bytes 5-11 with ratings taken from the eleven. The draws still count:
    // leaving them out would change everything drawn after them.
    for (int i = 5; i < STeamExDatabase::kPackBytes; ++i)
        bytes[i] = static_cast<uint8_t>(m_rng.Range(40, 60));
    m_out.main.teams[static_cast<size_t>(team)].InitFromPack(bytes);
}

// The stages depend on each other: squads need the surname pools, clubs take from the finished
// national squads, and challenges copy finished team records. They also share m_rng, so moving a
// stage changes the database. After a false return the output may be partly filled.
bool CGenerator::Run(std::string& error) {
    if (!MakeSurnamePools(m_src, m_surnames, error))
        return false;
    SDataBase& db = m_out.main;
    db.teams.assign(kTeamCount, STeamExDatabase{});
    db.rosters.assign(kTeamCount, Roster{});
    db.shirts.assign(kTeamCount, ShirtList{});
    for (int team = 0; team < kTeamCount; ++team)
        MakeTeamRecord(team);

    // National squads, made around the nation's strength.
    for (int nation = 0; nation <= 73; ++nation) {
        const SNationSource& src = m_src.nations[static_cast<size_t>(nation)];
        Nationality nat = NationalityOf(nation);
        for (Role role : SquadRoles(m_src.nationSquad)) {
            // Sides alternate with the place in the squad. The template has its first full-backs
            // at 1 and 4 and its wide midfielders at 5 and 8, so each pair gets side 1 and side 0.
            int side = static_cast<int>(m_squads[nation].size() % 2);
            Made m = MakeFootballer(role, side, LevelAround(src.strength), nat, 1976, 1992, m_names[nation]);
            m_names[nation].insert(m.record.Name());
            m_squads[nation].push_back(AddFootballer(std::move(m)));
        }
    }

    // Legend teams and the studio's team keep their own footballers.
    static const std::map<std::string, std::vector<int>> kRegions = {
        {"legend:world", {}},
        {"legend:europe", {}},
        {"legend:southamerica", {48, 50, 51, 52, 55, 56, 58, 59, 60}},
        {"legend:africa", {62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73}},
        {"legend:asia", {36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47}},
        {"legend:northamerica", {49, 53, 54, 57, 61}},
    };
    for (int team = 74; team <= 82; ++team) {
        const SNationSource& src = m_src.nations[static_cast<size_t>(team)];
        std::vector<int> pool;
        auto region = kRegions.find(src.style);
        // A region with an empty list falls through to the general pool, as does a style that is
        // not in the map.
        if (region != kRegions.end() && !region->second.empty()) {
            pool = region->second;
        } else {
            int last = src.style == "legend:europe" ? 35 : 73;
            for (int n = 0; n <= last; ++n)
                pool.push_back(n);
        }
        bool studio = src.style == "studio";
        for (Role role : SquadRoles(m_src.legendSquad)) {
            // Drawn anew for each footballer, so one legend team mixes nationalities along with
            // their name styles and looks.
            Nationality nat = NationalityOf(m_rng.Pick(pool));
            int side = static_cast<int>(m_squads[team].size() % 2);
            Made m =
                MakeFootballer(role, side, LevelAround(src.strength), nat, 1975, studio ? 1990 : 1984, m_names[team]);
            m_names[team].insert(m.record.Name());
            m_squads[team].push_back(AddFootballer(std::move(m)));
        }
    }

    // Clubs: sizes and their role needs.
    const int clubCount = kTeamCount - kFirstClubId;
    std::vector<int> size(kTeamCount, 0);
    std::vector<std::array<int, kRoleCount>> need(kTeamCount);
    std::vector<int> foreigners(kTeamCount, 0);
    std::map<int, std::vector<int>> clubsOf;
    // need counts the open places of each role at a club. The placing below uses some of them up
    // and the filling stage takes the rest, so a club ends with exactly the roles of its template.
    for (const SClubSource& c : m_src.clubs) {
        size[c.id] = m_rng.Range(m_src.clubSquadMin, m_src.clubSquadMax);
        need[c.id].fill(0);
        for (Role r : SquadRoles(size[c.id]))
            ++need[c.id][r];
        clubsOf[c.country].push_back(c.id);
    }

    // National footballers join clubs of their level, best first: at home when their country has a
    // league (most of them), abroad otherwise; the rest play for their nation only.
    std::vector<int> pool;
    for (int nation = 0; nation <= 73; ++nation)
        pool.insert(pool.end(), m_squads[nation].begin(), m_squads[nation].end());
    // The best choose first, while places are still open. Equal levels stay in nation order
    // because the sort is stable.
    std::stable_sort(pool.begin(), pool.end(), [&](int a, int b) { return m_made[a].level > m_made[b].level; });
    const int kForeignCap = 6;
    for (int id : pool) {
        // This reference stays valid because nobody is added to m_made inside this loop.
        const Made& m = m_made[static_cast<size_t>(id)];
        int nation = m.record.Nationality();
        auto home = clubsOf.find(nation);
        // The chance is drawn only when the country has clubs: 75 in 100 with ten or more of them,
        // 45 in 100 with fewer.
        bool tryHome = home != clubsOf.end() && m_rng.Chance(home->second.size() >= 10 ? 75 : 45);
        // A club fits when it has a place for the role, room under the foreign cap, no team mate
        // of the same name and a strength near the level. Level 80 accepts strengths 75 to 82 with
        // window 5 and 70 to 82 with window 10. Clubs are looked up by id - kFirstClubId, so the
        // sources must list them in id order.
        auto fits = [&](int club, int window) {
            const SClubSource& c = m_src.clubs[static_cast<size_t>(club - kFirstClubId)];
            bool foreign = c.country != nation;
            return need[club][m.role] > 0 && (!foreign || foreigners[club] < kForeignCap) &&
                   c.strength >= m.level - window && c.strength <= m.level + 2 && !m_names[club].count(m.record.Name());
        };
        int chosen = -1;
        for (int window = 5; window <= 10 && chosen < 0; window += 5) {
            std::vector<int> candidates;
            if (tryHome)
                for (int club : home->second)
                    if (fits(club, window))
                        candidates.push_back(club);
            // Also the way out when no home club fits. Clubs of his own country are left out here,
            // so a footballer who lost the draw for home goes abroad or stays without a club.
            if (candidates.empty())
                for (int club = kFirstClubId; club < kTeamCount; ++club)
                    if (m_src.clubs[static_cast<size_t>(club - kFirstClubId)].country != nation && fits(club, window))
                        candidates.push_back(club);
            if (!candidates.empty())
                chosen = m_rng.Pick(candidates);
        }
        if (chosen < 0)
            continue;
        // The open places, foreigner count, names and squad change together, because fits reads
        // the first three for the next footballer.
        --need[chosen][m.role];
        if (m_src.clubs[static_cast<size_t>(chosen - kFirstClubId)].country != nation)
            ++foreigners[chosen];
        m_names[chosen].insert(m.record.Name());
        m_squads[chosen].push_back(id);
    }

    // Every club's remaining places go to footballers of its country.
    for (int i = 0; i < clubCount; ++i) {
        const SClubSource& c = m_src.clubs[static_cast<size_t>(i)];
        Nationality nat = NationalityOf(c.country);
        // Goes through the roles in enum order, not template order; OrderSquad sorts out the
        // eleven later.
        for (int r = 0; r < kRoleCount; ++r) {
            for (; need[c.id][r] > 0; --need[c.id][r]) {
                int side = static_cast<int>(m_squads[c.id].size() % 2);
                Made m =
                    MakeFootballer(static_cast<Role>(r), side, LevelAround(c.strength), nat, 1975, 1993, m_names[c.id]);
                m_names[c.id].insert(m.record.Name());
                m_squads[c.id].push_back(AddFootballer(std::move(m)));
            }
        }
    }

    if (m_made.size() > static_cast<size_t>(kMaxPlayers)) {
        error = "the sources make " + std::to_string(m_made.size()) + " footballers; at most 9999 fit";
        return false;
    }
    for (int team = 0; team < kTeamCount; ++team) {
        // Must come before StoreRoster, which writes one roster slot for each footballer without
        // checking.
        if (m_squads[team].size() > static_cast<size_t>(kRosterSlots)) {
            error = "team " + std::to_string(team) + " has more than 30 footballers";
            return false;
        }
        StoreRoster(team, m_squads[team]);
        std::vector<int> roster(db.rosters[team].begin(), db.rosters[team].begin() + db.teams[team].PlayerCount());
        db.teams[team].b[4] = static_cast<uint8_t>(TeamAbility(roster));
        // These pointers into m_made hold because no footballer is added after the clubs are
        // filled.
        std::vector<const SPlayerExDatabase*> eleven;
        for (size_t slot = 0; slot < roster.size() && slot < 11; ++slot)
            eleven.push_back(&m_made[static_cast<size_t>(roster[slot])].record);
        SetTeamRatings(db.teams[team].b, eleven);
    }
    db.players.clear();
    // Stored in the order of m_made, so a footballer's index in players equals the id he was
    // given.
    for (Made& m : m_made)
        db.players.push_back(m.record);
    // Comes after both the rosters and the footballers are in place.
    db.AssignTeams();

    // History challenges: eleven footballers each, born for the challenge's season.
    SChallengeDataBase& ch = m_out.challenge;
    ch.teams.clear();
    ch.players.clear();
    std::vector<Made> eleven;
    for (const SChallengeSource& c : m_src.challenges) {
        Nationality nat = NationalityOf(c.team);
        std::set<std::string> names;
        eleven.clear();
        for (Role role : SquadRoles(kChallengeTeamSize)) {
            // Makes them 19 to 33 in the challenge's year: a challenge of 1990 gets birth years
            // 1957 to 1971.
            Made m = MakeFootballer(role, static_cast<int>(eleven.size() % 2), LevelAround(c.strength), nat,
                                    c.year - 33, c.year - 19, names);
            names.insert(m.record.Name());
            eleven.push_back(std::move(m));
        }
        // A copy of the finished team, so the challenge side keeps its shirts while its ratings,
        // ability and player count are replaced without touching the main database.
        STeamExDatabase team = db.teams[static_cast<size_t>(c.team)];
        std::vector<const SPlayerExDatabase*> ratedEleven;
        for (const Made& m : eleven)
            ratedEleven.push_back(&m.record);
        SetTeamRatings(team.b, ratedEleven);
        int sum = 0;
        for (Made& m : eleven) {
            sum += FootballerRating(m.record);
            unsigned j = static_cast<unsigned>(ch.players.size());
            m.record.SetId(j);
            // Challenge footballers are numbered apart from the main ones, in blocks of eleven, so
            // the division gives the index of the team in ch.teams: footballer 25 belongs to team
            // 2.
            m.record.SetFirstTeam(j / kChallengeTeamSize);
            ch.players.push_back(m.record);
        }
        team.b[4] = static_cast<uint8_t>((sum + kChallengeTeamSize / 2) / kChallengeTeamSize);
        team.SetPlayerCount(kChallengeTeamSize);
        ch.teams.push_back(team);
    }
    ch.ClearResults();

    // Team names and short names in every language.
    for (int l = 0; l < kDbLanguageCount; ++l) {
        auto& texts = m_out.texts[l];
        texts.clear();
        for (const SNationSource& n : m_src.nations)
            texts.emplace_back(500 + n.id, n.names[static_cast<size_t>(l)]);
        for (const SClubSource& c : m_src.clubs)
            texts.emplace_back(500 + c.id, c.name);
        for (const SNationSource& n : m_src.nations)
            texts.emplace_back(909 + n.id, n.code);
        for (const SClubSource& c : m_src.clubs)
            texts.emplace_back(909 + c.id, c.code);
    }
    return true;
}

} // namespace

// Rates the footballer in every role whose main bit he has, secondary positions included, and
// keeps the best. Without any such bit the result is 0.
int FootballerRating(const SPlayerExDatabase& p) {
    unsigned positions = p.Positions();
    int best = 0;
    for (int r = 0; r < kRoleCount; ++r) {
        Role role = static_cast<Role>(r);
        if (!(positions & (MainBit(role, 0) | MainBit(role, 1))))
            continue;
        int sum = 0;
        for (int k : kRatedSkills[r])
            sum += p.b[13 + k];
        // The mean is rounded to nearest: a striker with attack 80, power 78 and reaction 81 has a
        // sum of 239, and (239 + 1) / 3 gives 80.
        best = std::max(best, (sum + static_cast<int>(kRatedSkills[r].size()) / 2) /
                                  static_cast<int>(kRatedSkills[r].size()));
    }
    return best;
}

std::string JoinSurname(const std::string& head, const std::string& middle, const std::string& tail) {
    std::string surname = head;
    // An empty middle changes nothing, so head and tail then meet directly and a letter doubled
    // between them is still written once.
    Join(surname, middle);
    Join(surname, tail);
    return surname;
}

bool MakeSurnamePools(const SDbSources& sources, std::map<std::string, std::vector<std::string>>& pools,
                      std::string& error) {
    pools.clear();
    std::set<std::string> taken; // every style's surnames so far
    for (const auto& [name, style] : sources.styles) {
        // One initial of two bytes in the style is enough to shorten the limit for all its
        // surnames, since any first name may be paired with any surname.
        size_t initialBytes = 1;
        for (const std::string& first : style.first)
            if (static_cast<unsigned char>(first[0]) >= 0xC0)
                initialBytes = 2;
        // Leaves room for the initial and the two bytes of ". ": 15 - 1 - 2 = 12 bytes, or 11 with
        // a two-byte initial.
        const size_t longest = kLongestMadeName - initialBytes - 2;
        CDbRandom rng(sources.seed ^ HashName(name));
        std::vector<std::string>& pool = pools[name];
        // Bounds the search, so a style with too few syllables ends in an error rather than an
        // endless loop.
        const int tries = style.surnames * 500;
        for (int t = 0; t < tries && static_cast<int>(pool.size()) < style.surnames; ++t) {
            const std::string& head = rng.Pick(style.heads);
            // About one surname in three gets a middle. A style without middles skips this draw
            // altogether.
            const std::string& middle =
                !style.middles.empty() && rng.Range(0, 2) == 0 ? rng.Pick(style.middles) : std::string();
            const std::string& tail = rng.Pick(style.tails);
            std::string surname = JoinSurname(head, middle, tail);
            // Checks the joins that really occur: without a middle the head meets the tail, and
            // the second test passes because an empty side can't clash.
            bool smooth = !VowelsMeet(head, middle.empty() ? tail : middle) && !VowelsMeet(middle, tail);
            // The insert must come last, so that a surname turned down for another reason is not
            // reserved. It fails when this style or an earlier one already has the surname.
            if (smooth && surname.size() <= longest && !HasTripleLetter(surname) && taken.insert(surname).second)
                pool.push_back(surname);
        }
        if (static_cast<int>(pool.size()) < style.surnames) {
            error = "names/" + name + ".txt: its syllables make " + std::to_string(pool.size()) + " of the " +
                    std::to_string(style.surnames) + " surnames asked for";
            return false;
        }
    }
    return true;
}

bool GenerateDataBase(const SDbSources& sources, SGeneratedDataBase& out, std::string& error) {
    // Clears whatever the caller had in out, even when generation then fails.
    out = SGeneratedDataBase();
    CGenerator generator(sources, out);
    return generator.Run(error);
}
