// The footballer model's scale for a height, from tuning variables 55 (the global factor) and 58 (the
// height formula's switch); the defaults before the table exists.
#include "tuning/BodyScale.h"

#include "tuning/VarsManager.h"

namespace {

constexpr int kVarGlobalFactor = 55;
constexpr int kVarNewFormula = 58;

int VarOr(int index, int fallback) { return VarsManager::isInited() ? VarsManager::m_Vars[index].value : fallback; }

} // namespace

float GetPlayerScaleFromHeight(int heightCm) {
    float factor = 1.28564453125f;
    if (VarOr(kVarNewFormula, 1) != 0)
        factor = (static_cast<float>(heightCm) / 100.0f) / 1.41f;
    return static_cast<float>(VarOr(kVarGlobalFactor, 100)) * 0.01f * factor;
}
