// The match scene's kits and officials' textures: composing each footballer's texture at loading steps
// 3 and 4 (a side each) and when a place changes, the officials' colour and looks and their textures at step 5.
#include "present/AnimationManager.h"
#include "present/KitComposer.h"

#include "core/PlatformServices.h"
#include "engine/math/Random.h"
#include "engine/texture/M3DTexture2.h"
#include "match/AIManager.h"
#include "match/MatchServices.h"
#include "match/NewMatchInfo.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "data/DataBaseRecords.h"

#include <GLES/gl.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A side whose kit picture is missing wears one flat colour of its own, never the other side's.
constexpr int kFlatKit[2][3] = {{200, 40, 40}, {40, 70, 200}};
// The flat colours a side without its picture may wear: red, blue, white, black, yellow, green.
constexpr int kFlatKits[6][3] = {{200, 40, 40}, {40, 70, 200}, {240, 240, 240}, {24, 24, 24}, {248, 216, 32}, {24, 150, 70}};
const char* const kRefereeColours[3] = {"Black", "Blue", "Yellow"};

CM3DTexture2* NewKitTexture(const uint16_t* canvas, const char* name) {
    return new CM3DTexture2(canvas, KitCompose::kSize, KitCompose::kSize, name, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                            GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, MIPMAP_GENERATE);
}

// A flat layer of one colour as large as a kit picture: the stand-in for a missing kit.
void FlatKit(KitLayer& kit, const int rgb[3]) {
    kit.width = 180;
    kit.height = 256;
    kit.rgb.assign(180 * 256, static_cast<uint16_t>((rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | rgb[2] >> 3));
    kit.opaque.assign(180 * 256, 1);
}

// The side's part of a place's kit at slot: its team, kit and goalkeeper kit.
CKitComposer::Place SidePlace(const NewMatchInfo* info, int goalkeeperKit, int team, int slot) {
    CKitComposer::Place place;
    place.teamId = info ? info->teamId[team] : team;
    place.kit = info ? info->kit[team] : team;
    place.slot = slot;
    place.goalkeeperKit = goalkeeperKit;
    return place;
}

// A footballer's own looks on his kit: skin, hair and its style, and the boots he keeps from match to
// match (24 styled pairs and 4 plain ones).
void WearLooks(const _PlayerDataBase& d, CKitComposer::Place& place) {
    place.skin = d.ability[8];
    place.hair = d.value3;
    place.hairStyle = d.value4 & 0x0F;
    place.boot = static_cast<int>((d.playerId * 7u + static_cast<unsigned>(place.teamId)) % 28u);
}

} // namespace

void CAnimationManager::LoadSideKits(KitLayer (*kits)[2]) {
    const NewMatchInfo* info = SetUp();
    int teamId[2], goalkeeper[2];
    for (int side = 0; side < 2; ++side) {
        teamId[side] = info ? info->teamId[side] : side;
        goalkeeper[side] = info ? static_cast<uint16_t>(info->kitChoice[side]) : m_GoalkeeperKit[side];
    }
    // A keeper kit the match draws (none preset, no team of its own) is moved off both sides' colours
    // once those are read.
    bool drawn[2];
    for (int side = 0; side < 2; ++side)
        drawn[side] = (goalkeeper[side] < 0 || goalkeeper[side] > 8) && teamId[side] != 13 && teamId[side] != 170 &&
                      teamId[side] != 171;
    KitCompose::ChooseGoalkeeperKits(teamId, goalkeeper);
    bool missing[2] = {false, false};
    char name[2][48];
    for (int side = 0; side < 2; ++side) {
        GetPlayerStripName(teamId[side], info ? info->kit[side] : side, name[side], sizeof name[side]);
        missing[side] = !KitCompose::LoadLayer(name[side], kits[side][0]) || kits[side][0].width <= KitCompose::kSampleX ||
                        kits[side][0].height <= KitCompose::kSampleY;
        if (!missing[side])
            KitCompose::SampleKitColour(kits[side][0], m_TeamKitColour[side]);
    }
    for (int side = 0; side < 2; ++side) {
        if (missing[side]) {
            if (!m_bWarnedKit[side]) {
                char line[96];
                // The name is bounded by its own array, which the line holds whole.
                std::snprintf(line, sizeof line, "no kit %.*s: side %d drawn in a flat colour",
                              static_cast<int>(sizeof name[side] - 1), name[side], side);
                appDebugLog("SCENE", line);
                m_bWarnedKit[side] = true;
            }
            // The flat colour farthest from the other side's kit (its own default when both are missing).
            const int* other = m_TeamKitColour[side ^ 1];
            const int* flat = kFlatKit[side];
            if (!missing[side ^ 1]) {
                int farthest = -1;
                for (const auto& c : kFlatKits) {
                    const int d = std::abs(c[0] - other[0]) + std::abs(c[1] - other[1]) + std::abs(c[2] - other[2]);
                    if (d > farthest)
                        farthest = d, flat = c;
                }
            }
            FlatKit(kits[side][0], flat);
            KitCompose::SampleKitColour(kits[side][0], m_TeamKitColour[side]);
        }
    }
    if (drawn[0] || drawn[1])
        KeepGoalkeepersApart(drawn, goalkeeper);
    for (int side = 0; side < 2; ++side) {
        m_GoalkeeperKit[side] = goalkeeper[side];
        // The choice holds for the rest of the match.
        if (info)
            SetUp()->kitChoice[side] = static_cast<int16_t>(goalkeeper[side]);
        char gk[48];
        std::snprintf(gk, sizeof gk, "Texture\\Texture_gk_%c.gtx", 'A' + goalkeeper[side]);
        if (!KitCompose::LoadLayer(gk, kits[side][1]))
            kits[side][1] = kits[side][0];
    }
}

void CAnimationManager::KeepGoalkeepersApart(const bool drawn[2], int goalkeeper[2]) const {
    int shirt[KitCompose::kDrawnGoalkeeperKits][3] = {};
    for (int k = 0; k < KitCompose::kDrawnGoalkeeperKits; ++k) {
        char name[48];
        std::snprintf(name, sizeof name, "Texture\\Texture_gk_%c.gtx", 'A' + k);
        KitLayer layer;
        if (!KitCompose::LoadLayer(name, layer) || layer.width <= KitCompose::kSampleX || layer.height <= KitCompose::kSampleY)
            return; // without every keeper kit's colour the drawn ones stay
        KitCompose::SampleKitColour(layer, shirt[k]);
    }
    for (int side = 0; side < 2; ++side)
        if (drawn[side])
            goalkeeper[side] = KitCompose::GoalkeeperKitApart(goalkeeper[side], goalkeeper[side ^ 1], shirt, m_TeamKitColour[0],
                                                              m_TeamKitColour[1]);
}

CM3DTexture2* CAnimationManager::ComposeKit(int team, int slot, CPlayer* player, const CKitComposer& composer,
                                            const KitLayer* kits, uint16_t* canvas) {
    CKitComposer::Place place = SidePlace(SetUp(), m_GoalkeeperKit[team], team, slot);
    const _PlayerDataBase* d = player ? player->m_pDataBase : nullptr;
    if (d) {
        place.number = d->shirtNumber;
        place.name = d->name;
        WearLooks(*d, place);
    }
    composer.Compose(kits[slot == 0 ? 1 : 0], place, canvas);
    char name[48];
    std::snprintf(name, sizeof name, "%.40s.gtx", d ? d->name : "Player");
    return NewKitTexture(canvas, name);
}

int CAnimationManager::BenchMember(int team) const {
    const CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    if (!tm || team < 0 || team > 1)
        return -1;
    const CTeam& side = tm->GetTeam(team);
    bool playing[CTeam::kSquad] = {};
    for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
        const int member = side.GetSlotMember(slot);
        if (member >= 0 && member < CTeam::kSquad)
            playing[member] = true;
    }
    for (int member = 0; member < side.GetPlayerCount(); ++member)
        if (!playing[member])
            return member;
    return -1;
}

CM3DTexture2* CAnimationManager::ComposeBenchKit(int team, const CKitComposer& composer, const KitLayer* kits,
                                                 const KitLayer& cloth, uint16_t* canvas) {
    CKitComposer::Place place = SidePlace(SetUp(), m_GoalkeeperKit[team], team, kBenchKitSlot);
    const int member = BenchMember(team);
    if (member >= 0)
        WearLooks(m_pAI->GetTeamManager()->GetTeam(team).GetSquadRecord(member), place);
    composer.ComposeBench(kits[0], cloth, place, canvas);
    return NewKitTexture(canvas, "benchPlayer.gtx");
}

struct CAnimationManager::SceneKitPictures {
    CKitComposer composer;
    KitLayer kits[2][2];
    // The substitutes' bench cloth and the variant it was loaded for (0 none yet).
    KitLayer benchCloth;
    int benchClothVariant = 0;
};

void CAnimationManager::SceneKitPicturesDeleter::operator()(SceneKitPictures* p) const { delete p; }

void CAnimationManager::PrepareKitPictures(bool fresh) {
    if (fresh || !m_pKitPictures) {
        m_pKitPictures.reset(new SceneKitPictures);
        m_pKitPictures->composer.LoadShared();
        LoadSideKits(m_pKitPictures->kits);
    }
    // The bench cloth of this match's variant (1-4, the first for any other value, as the far bench).
    const int variant = m_nBenchKitVariant >= 1 && m_nBenchKitVariant <= 4 ? m_nBenchKitVariant : 1;
    if (m_pKitPictures->benchClothVariant != variant) {
        char cloth[32];
        std::snprintf(cloth, sizeof cloth, "benchplayer_cloth_%02d.gtx", variant);
        KitCompose::LoadLayer(cloth, m_pKitPictures->benchCloth);
        m_pKitPictures->benchClothVariant = variant;
    }
    // A number-style file too short for a side gives that side style 0; said once a match.
    const CKitComposer& composer = m_pKitPictures->composer;
    for (int side = 0; side < 2 && !m_bWarnedNumbers; ++side) {
        const int id = SetUp() ? SetUp()->teamId[side] : side;
        if (id != 13 && id != 170 && id != 171 && 3 + static_cast<size_t>(id < 0 ? 0 : id) >= composer.PlayerNumberBin().size()) {
            appDebugLog("SCENE", "PlayerNumber.bin holds no number style for a side: style 0");
            m_bWarnedNumbers = true;
        }
    }
}

void CAnimationManager::ComposePlace(int t, int s, uint16_t* canvas) {
    const CKitComposer& composer = m_pKitPictures->composer;
    m_ComposedKit[t][s].reset(ComposeKit(t, s, m_pPlayers[t][s], composer, m_pKitPictures->kits[t], canvas));
    if (!m_pSideKit[t])
        m_pPlayerTextures[t][s] = m_ComposedKit[t][s].get();
}

void CAnimationManager::ComposeSideBench(int t, uint16_t* canvas) {
    m_BenchKit[t].reset(
        ComposeBenchKit(t, m_pKitPictures->composer, m_pKitPictures->kits[t], m_pKitPictures->benchCloth, canvas));
}

void CAnimationManager::BuildPlayerTexture(int team, int slot, CPlayer* player, CM3DTexture2** out) {
    const bool all = !player && (team < 0 || team > 1 || slot < 0 || slot > 10);
    if (!all && (team < 0 || team > 1 || slot < 0 || slot > 10))
        return;
    PrepareKitPictures(all);
    const auto canvas = std::make_unique<uint16_t[]>(KitCompose::kSize * KitCompose::kSize);
    if (player) {
        CM3DTexture2* texture =
            ComposeKit(team, slot, player, m_pKitPictures->composer, m_pKitPictures->kits[team], canvas.get());
        if (out)
            *out = texture;
        else
            delete texture;
    } else {
        for (int t = 0; t < 2; ++t)
            for (int s = 0; s < 11; ++s)
                if (all || (t == team && s == slot))
                    ComposePlace(t, s, canvas.get());
    }
    // Every call composes the bench again: a change of place or a substitution changes who sits there.
    // A call for one side leaves the other side's bench, which it cannot have changed.
    for (int t = 0; t < 2; ++t)
        if (all || t == team)
            ComposeSideBench(t, canvas.get());
}

void CAnimationManager::LoadKitsOfSide(int side) {
    // The first side's step reads the pictures afresh; the second's finds them read. Each composition
    // fills the whole canvas, so the textures are those of one call for both sides.
    PrepareKitPictures(side == 0);
    const auto canvas = std::make_unique<uint16_t[]>(KitCompose::kSize * KitCompose::kSize);
    for (int s = 0; s < 11; ++s)
        ComposePlace(side, s, canvas.get());
    ComposeSideBench(side, canvas.get());
}


void CAnimationManager::SetSubstitutePlayer(CPlayer* player) {
    s_pToUpPlayer = player;
    m_SubstituteKit.reset();
    if (!player)
        return;
    CM3DTexture2* kit = nullptr;
    BuildPlayerTexture(player->GetTeamID() & 1, player->GetSlot(), player, &kit);
    m_SubstituteKit.reset(kit);
}

void CAnimationManager::SetSideKit(int side, CM3DTexture2* kit) {
    side &= 1;
    if (m_pSideKit[side] != kit)
        delete m_pSideKit[side];
    m_pSideKit[side] = kit;
    for (int s = 0; s < 11; ++s)
        m_pPlayerTextures[side][s] = kit ? kit : m_ComposedKit[side][s].get();
}

void CAnimationManager::CheckPlayerIndex(int team, const int (*oldIds)[11], const int (*newIds)[11]) {
    if (team < 0 || team > 1 || !oldIds || !newIds)
        return;
    for (int s = 0; s < 11; ++s)
        if ((*oldIds)[s] != (*newIds)[s])
            BuildPlayerTexture(team, s, nullptr, nullptr);
}

void CAnimationManager::SwapPlayerTexture(int team, int slotA, int slotB) {
    if (team < 0 || team > 1 || slotA < 0 || slotA > 10 || slotB < 0 || slotB > 10)
        return;
    std::swap(m_ComposedKit[team][slotA], m_ComposedKit[team][slotB]);
    std::swap(m_pPlayerTextures[team][slotA], m_pPlayerTextures[team][slotB]);
}

void CAnimationManager::GetFlagImageIndex(int id, char* file, int size, int& cell, int& perRow) {
    std::snprintf(file, static_cast<size_t>(size), "%s", id < 128 ? "flag_all.gtx" : "cup_all.gtx");
    perRow = id < 128 ? 9 : 10;
    cell = id < 0 ? 115 : id >= 128 ? id - 128 : id >= 83 ? id + 7 : id;
}

void CAnimationManager::SetRefereeAppearance() {
    int classes[2];
    for (int side = 0; side < 2; ++side)
        classes[side] = KitCompose::KitColourClass(m_TeamKitColour[side]);
    m_nRefereeKitColour = KitCompose::RefereeColour(classes[0], classes[1], Math::Random(100));
    for (int& look : m_RefereeLook)
        look = KitCompose::RefereeLook(Math::Random(0, 100));
}

void CAnimationManager::GetRefereeAppearance(short* five) const {
    for (int i = 0; i < 4; ++i)
        five[i] = static_cast<short>(m_RefereeLook[i]);
    five[4] = static_cast<short>(m_nRefereeKitColour);
}

void CAnimationManager::ApplyRefereeAppearance(const short* five) {
    for (int i = 0; i < 4; ++i)
        m_RefereeLook[i] = five[i] >= 0 && five[i] <= 2 ? five[i] : 0;
    if (five[4] >= 0 && five[4] <= 2) {
        m_nRefereeKitColour = five[4];
    } else {
        m_nRefereeKitColour = KitCompose::RefereeColour(KitCompose::KitColourClass(m_TeamKitColour[0]),
                                                        KitCompose::KitColourClass(m_TeamKitColour[1]), Math::Random(100));
        appDebugLog("SCENE", "officials' colour out of range: chosen here");
    }
}

void CAnimationManager::KeepRefereeAppearance(const short* five) {
    ApplyRefereeAppearance(five);
    m_bRefereeChosen = true;
}

void CAnimationManager::BuildRefereeTexture() {
    const auto canvas = std::make_unique<uint16_t[]>(KitCompose::kSize * KitCompose::kSize);
    char name[48];
    std::snprintf(name, sizeof name, "Arbitre%s_cloth.gtx", kRefereeColours[m_nRefereeKitColour % 3]);
    KitLayer cloth, face;
    KitCompose::LoadLayer(name, cloth);
    for (int i = 0; i < 4; ++i) {
        std::fill_n(canvas.get(), KitCompose::kSize * KitCompose::kSize, static_cast<uint16_t>(0x8410));
        std::snprintf(name, sizeof name, "%s_face.gtx", kRefereeColours[m_RefereeLook[i] % 3]);
        KitCompose::LoadLayer(name, face);
        KitCompose::Draw(canvas.get(), face, KitCompose::kBootX, KitCompose::kBootY);
        KitCompose::Draw(canvas.get(), cloth, 0, 0);
        m_RefereeTexture[i].reset(NewKitTexture(canvas.get(), "Player.gtx"));
    }
}

void CAnimationManager::InitializeReferee() {
    const bool joining = IsMultiplayer() && m_pAI && m_pAI->Services().multiplayer && !m_pAI->Services().multiplayer->IsHost();
    if (!joining && !m_bRefereeChosen)
        SetRefereeAppearance();
    m_bRefereeChosen = true;
    BuildRefereeTexture();
}
