// Construction and accessors of the global data block.
#include "app/Global.h"

#include "app/Profile.h"
#include "app/core/StringInGame.h"
#include "engine/math/FMath.h"

#include <cstdio>

static CGlobal* g_pGlobal = nullptr;

// The community portal's base address; the online settings may point elsewhere.
static const char kPortalBase[] = "http://portal.eleven.invalid";

CGlobal::CGlobal(CGame* game)
    : m_pGame(game), m_pProfile(new CProfile), m_pFMath(new CFMath), m_keyFrameInfo(new uint8_t[kKeyFrameInfoSize]()) {
    snprintf(m_portalBase, sizeof(m_portalBase), "%s", kPortalBase);
    const void* names[] = {m_languageNames[0], m_languageNames[1], m_languageNames[2]};
    StringInGame::SetExtraGameStrings(names, 3, m_glyphString);
}

CGlobal::~CGlobal() {
    StringInGame::SetExtraGameStrings(nullptr, 0, nullptr);
    delete[] m_keyFrameInfo;
    delete m_pFMath;
    delete m_pProfile;
}

CGlobal* GetGlobal() { return g_pGlobal; }
void SetGlobal(CGlobal* global) { g_pGlobal = global; }
CGame* GameApp() { return g_pGlobal ? g_pGlobal->m_pGame : nullptr; }
CProfile* GetProfile() { return g_pGlobal ? g_pGlobal->m_pProfile : nullptr; }
