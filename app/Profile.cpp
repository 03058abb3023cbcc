// Linear lookup by name: a few dozen sections a frame.
#include "app/Profile.h"

#include "core/PlatformServices.h"

#include <cstdio>
#include <cstring>

// Keeps a flat list of timings matched by name, where a repeated Begin leaves the first start time
// in place until Clear empties the list.
void CProfile::Begin(const char* name) {
    for (int i = 0; i < m_count; ++i)
        if (strncmp(m_sections[i].name, name, kNameLength) == 0)
            return;
    if (m_count >= kMaxSections)
        return;
    Section& section = m_sections[m_count++];
    snprintf(section.name, sizeof(section.name), "%s", name);
    section.start = OS_DeviceGetTime();
    // A section that has not been ended yet therefore shows 0 elapsed.
    section.end = section.start;
}

void CProfile::End(const char* name) {
    int now = OS_DeviceGetTime();
    for (int i = 0; i < m_count; ++i)
        if (strncmp(m_sections[i].name, name, kNameLength) == 0)
            m_sections[i].end = now;
}
