// Collects what the shared debug log writes during a scope, for tests that check a log line was (or was
// not) written. Used by the scene and stadium tests.
#pragma once

#include "core/PlatformServices.h"

#include <cstdio>
#include <string>

class LogCapture {
public:
    LogCapture() : m_previous(DebugLogSink()), m_file(std::tmpfile()) { SetDebugLogSink(m_file); }
    ~LogCapture() {
        SetDebugLogSink(m_previous);
        std::fclose(m_file);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything written so far.
    std::string Text() {
        std::fflush(m_file);
        std::rewind(m_file);
        std::string text;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            text.append(buffer, n);
        std::fseek(m_file, 0, SEEK_END);
        return text;
    }
    // How many times needle occurs in it.
    int Count(const std::string& needle) {
        const std::string text = Text();
        int count = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++count;
        return count;
    }

private:
    FILE* m_previous;
    FILE* m_file;
};
