// The saved-replay store bound to its file name. Replays are not recorded yet, so it neither
// creates nor reads the file.
#pragma once

#include <string>

class CReplaySave {
public:
    explicit CReplaySave(const char* fileName) : m_fileName(fileName ? fileName : "") {}
    void Initialize() {}
    // Would create a missing replay file and check its length; replays are not built yet.
    void SaveStartUpCheck() {}
    const std::string& FileName() const { return m_fileName; }

private:
    std::string m_fileName;
};
