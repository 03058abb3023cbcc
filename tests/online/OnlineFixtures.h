// Shared pieces of the online client's tests: a scripted loopback peer, an observer that records
// outcomes, temporary game folders and bounded polling loops.
#pragma once

#include "online/WebComponent.h"

#include <functional>
#include <string>
#include <vector>

// A TCP listener on 127.0.0.1 that accepts one client and writes what the test tells it to.
class CScriptedPeer {
public:
    CScriptedPeer();
    ~CScriptedPeer();
    int Port() const { return m_port; }
    // Waits (at most 2 s) for the client; false when none came.
    bool Accept();
    // Reads what the client sent so far (waiting at most waitMs for the first bytes).
    std::string Read(int waitMs);
    void Write(const std::string& bytes);
    void Close();

private:
    int m_listen = -1;
    int m_client = -1;
    int m_port = 0;
};

// Runs step (with a 1 ms pause after each) until done() holds or maxSteps have run; returns done().
bool RunUntil(const std::function<void()>& step, const std::function<bool()>& done, int maxSteps = 5000);

struct Outcome {
    std::string kind; // "network-error", "timeout", "success", "failure"
    int id = 0;
    int code = 0;
    std::string text;
    int length = 0;
    bool nullText = false;
};

class CRecordingObserver : public ZYTPlayerObserver {
public:
    void OnNetworkError() override { m_outcomes.push_back(Make("network-error", 0, 0)); }
    void OnRequestTimeout(int id) override { m_outcomes.push_back(Make("timeout", id, 0)); }
    void OnRequestSuccess(int id, const char* data, int length) override {
        m_outcomes.push_back({"success", id, 0, data ? std::string(data) : std::string(), length, data == nullptr});
    }
    void OnRequestFailure(int id, int code) override { m_outcomes.push_back(Make("failure", id, code)); }
    std::vector<Outcome> m_outcomes;

private:
    static Outcome Make(const char* kind, int id, int code) {
        Outcome o;
        o.kind = kind;
        o.id = id;
        o.code = code;
        return o;
    }
};

// Points the assets and data folders at fresh temporary folders for the test's life.
class CTempFolders {
public:
    CTempFolders();
    ~CTempFolders();
    std::string Assets() const { return m_root + "/assets"; }
    std::string Data() const { return m_root + "/data"; }
    void WriteAsset(const std::string& name, const std::string& text) const;
    void WriteData(const std::string& name, const std::string& text) const;
    // The file's text; "<missing>" when it does not exist.
    std::string ReadData(const std::string& name) const;

private:
    std::string m_root, m_oldAssets, m_oldData;
};
