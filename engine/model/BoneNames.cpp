// The skeleton's bone-name table and the name-to-id map.
// Used by the animation sets, the match state and the model tool.
#include "engine/model/BoneNames.h"

#include <cstring>
#include <string_view>

// A name's place in this table is its bone id: FillBoneNameIdMap stores it and GetBoneSlot hands
// it out, so reordering moves cache slots and breaks constants such as kBonePelvis (12,
// "Bip01_Pelvis").
const char* const g_szBoneName[kBoneCount] = {
    "Bip01",          "Bip01_Head",       "Bip01_L_Calf",    "Bip01_L_Clavicle", "Bip01_L_Finger0",
    "Bip01_L_Foot",   "Bip01_L_Forearm",  "Bip01_L_Hand",    "Bip01_L_Thigh",    "Bip01_L_Toe0",
    "Bip01_L_UpperArm", "Bip01_Neck",     "Bip01_Pelvis",    "Bip01_R_Calf",     "Bip01_R_Clavicle",
    "Bip01_R_Finger0", "Bip01_R_Foot",    "Bip01_R_Forearm", "Bip01_R_Hand",     "Bip01_R_Thigh",
    "Bip01_R_Toe0",   "Bip01_R_UpperArm", "Bip01_Spine",     "NewModel_HD_HQ",
};

std::map<std::string, int, std::less<>> bonename_id_map;

void FillBoneNameIdMap() {
    for (int i = 0; i < kBoneCount; ++i)
        bonename_id_map[g_szBoneName[i]] = i;
}

int GetBoneSlot(const char* name) {
    const auto it = bonename_id_map.find(std::string_view(name));
    if (it != bonename_id_map.end() && it->second > 0 && it->second < kBoneCount)
        return it->second;
    // With an empty map every name but "Bip01" ends on 23, the slot "NewModel_HD_HQ" has by its
    // own id.
    return std::strcmp(name, "Bip01") == 0 ? 0 : kBoneCount - 1;
}
