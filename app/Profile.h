// A small timing profiler: named sections with start and end times in milliseconds.
// The match opens and closes sections around its work; a state can draw them as an overlay.
#pragma once

class CProfile {
public:
    static constexpr int kMaxSections = 256;
    static constexpr int kNameLength = 256;

    struct Section {
        char name[kNameLength];
        int start;
        int end;
    };

    // Appends a section starting now, unless one of that name exists or all 256 are in use.
    void Begin(const char* name);
    // Every section of that name ends now.
    void End(const char* name);
    void Clear() { m_count = 0; }

    int Count() const { return m_count; }
    const Section& At(int index) const { return m_sections[index]; }

private:
    Section m_sections[kMaxSections] = {};
    int m_count = 0;
};
