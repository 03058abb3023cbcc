// The controller's key queries over its key source, the pad direction of a key mask and the
// held-direction clock.
#include "match/Input.h"

#include "engine/math/VectorHelper.h"

int CInput::GetDegree() const {
    const int dir = GetHoldDirection();
    if (dir < 0)
        return -1;
    return m_iDegree >= 0 ? m_iDegree : CVectorHelper::DegreeFromDir(dir);
}

int CInput::GetDirection(unsigned bits) {
    const auto both = [bits](unsigned m) { return (bits & m) == m; };
    if (both(KEY_UP | KEY_RIGHT) || (bits & KEY_UP_RIGHT))
        return 2;
    if (both(KEY_RIGHT | KEY_DOWN) || (bits & KEY_DOWN_RIGHT))
        return 6;
    if (both(KEY_DOWN | KEY_LEFT) || (bits & KEY_DOWN_LEFT))
        return 10;
    if (both(KEY_UP | KEY_LEFT) || (bits & KEY_UP_LEFT))
        return 14;
    if (bits & KEY_UP)
        return 0;
    if (bits & KEY_RIGHT)
        return 4;
    if (bits & KEY_DOWN)
        return 8;
    if (bits & KEY_LEFT)
        return 12;
    return -1;
}

void CInput::ClearCache(signed char a, signed char b) {
    if (m_pKeySource) {
        m_pKeySource->ClearCache(a == 1, b == 1);
        return;
    }
    if (a == 1)
        m_iActionCache = -1;
    if (b == 1)
        m_iDirCache = -1;
    m_iKeyDouble = 0;
}

void CInput::UpdateHoldDirection(int ms) {
    const int h = GetHoldDirection();
    if (h < 0) {
        m_iHoldTime = 0;
        return;
    }
    if (h == m_iLastHoldDir) {
        m_iHoldTime += ms;
        if (m_iHoldTime > kHoldTimeCap)
            m_iHoldTime = kHoldTimeCap;
    } else {
        m_iHoldTime = 0;
        m_iLastHoldDir = h;
    }
}
