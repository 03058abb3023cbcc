// A menu host for the framework's tests: a game reduced to the values the menus ask for, a pointer
// the test moves in the 1024x600 frame, a silent sound manager, and a record of sound requests.
#pragma once

#include "app/AppPlaybook.h"
#include "audio/SoundManager.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "online/RSSRecords.h"
#include "present/MatchPlayingState.h"

#include <algorithm>
#include <string>
#include <vector>

class MenuTestHost : public IMenuHost {
public:
    int GetGameState() override { return m_state; }
    int GetPreviousGameState() override { return m_previousState; }
    void SetGameState(int id) override { m_requestedState = id; }
    int GetStatePhase() override { return m_phase; }
    int GetLanguageIndex() override { return 0; }
    CFont* GetFont(int) override { return nullptr; }
    CGraphics* GetGraphics() override { return nullptr; }
    CSoundManager* GetSoundManager() override { return &m_sound; }
    int GetFpsModify() override { return m_fps; }
    void SetFpsModify(int fps) override { m_fps = fps; }
    int Random(int a, int) override { return a; }
    int GetOrientationFlag() override { return 1; }
    int GetDisplayMode() override { return 0; }
    int GetAspectRatio() override { return 0; }
    void SetupMenuCamera() override {}
    void GetTouchpad(int* x, int* y, bool* down, bool* wasDown) override {
        *x = m_x;
        *y = m_y;
        *down = m_down;
        *wasDown = m_wasDown;
    }
    void ClearTouchScreen() override { ++m_clears; }
    bool IsNewsEnabled() override { return true; }
    bool IsNewsBusy() override {
        ++m_newsQueries;
        return m_newsBusy;
    }
    int GetNewsCount() override {
        ++m_newsQueries;
        return static_cast<int>(m_news.size());
    }
    void PollNews() override { ++m_newsPolls; }
    const zq_item* GetNewsItem(int index) override {
        return index >= 0 && index < static_cast<int>(m_news.size()) ? &m_news[static_cast<size_t>(index)] : nullptr;
    }
    bool HasMultiplayer() override { return m_multiplayer; }
    bool AskMultiplayerRematch() override {
        ++m_rematchAsks;
        return false;
    }
    bool IsMultiplayerParent() override { return false; }
    bool IsHistoryChallenge() override { return m_challengeMode; }
    void SetHistoryChallengeMode(bool on) override { m_challengeMode = on; }
    int GetHistoryChallengeIndex() override { return m_challengeIndex; }
    void SetHistoryChallengeIndex(int index) override { m_challengeIndex = index; }
    void SetNextMatchType(int type) override { m_nextMatchType = type; }
    void SetOneCoachFlag(bool on) override { m_oneCoach = on; }
    int GetNextMatchType() override { return m_nextMatchType; }

    // The pointer as the game's touch pad holds it after a touch at frame point (x, y).
    void PointAt(int x, int y) {
        GamePoint p = ConvertTouch(x, y);
        m_x = p.gy;
        m_y = p.gx;
    }
    void Press(int x, int y) {
        PointAt(x, y);
        m_wasDown = m_down;
        m_down = true;
    }
    void Release() {
        m_wasDown = m_down;
        m_down = false;
    }
    void Idle() { m_wasDown = m_down = false; }
    // Hidden sequence 0 completes once the values fed end with m_hiddenSequence (never when it is empty).
    void FeedHiddenSequence(unsigned short value) override { m_hiddenFed.push_back(value); }
    bool IsHiddenSequenceComplete(int n) override {
        const size_t k = m_hiddenSequence.size();
        return n == 0 && k > 0 && m_hiddenFed.size() >= k &&
               std::equal(m_hiddenSequence.begin(), m_hiddenSequence.end(), m_hiddenFed.end() - static_cast<long>(k));
    }
    std::vector<unsigned short> m_hiddenFed, m_hiddenSequence;

    CSoundManager m_sound;
    int m_state = 2, m_previousState = 0, m_requestedState = -1, m_phase = 1, m_fps = 60;
    int m_x = 0, m_y = 0;
    bool m_down = false, m_wasDown = false;
    int m_clears = 0, m_newsQueries = 0;
    // The feed's headlines as the menus read them (none unless a test puts some here).
    std::vector<zq_item> m_news;
    bool m_newsBusy = false;
    int m_newsPolls = 0;
    bool m_challengeMode = false;
    // A two-device game, and the rematch hand-shakes asked for.
    bool m_multiplayer = false;
    int m_rematchAsks = 0;
    int m_challengeIndex = 0, m_nextMatchType = 0;
    bool m_oneCoach = false;
};

// A match paused in pause word 2, as the pause and test menus find it; a resume sets word 1.
class PausedMatchState : public IMatchPlayingState {
public:
    bool CanPauseBeShown() override { return true; }
    void DoPause() override {}
    void BeginPauseCountDown() override {}
    void CancelPauseCountDown() override {}
    bool IsHalfTimeHighlights() override { return false; }
    void StartReplay() override {}
    void SetPauseId(int) override {}
    int GetTrainingPanelState() override { return 0; }
    int GetPauseWord() override { return word; }
    void SetPauseWord(int w) override { word = w; }
    int word = 2;
};

// Records the sound requests of the menus while it lives.
class SoundLog {
public:
    SoundLog() { CMenuFactory::SetSoundTrace(&SoundLog::Record, this); }
    ~SoundLog() { CMenuFactory::SetSoundTrace(nullptr, nullptr); }
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;
    std::vector<std::string> m_lines;

private:
    static void Record(void* self, bool music, int id) {
        static_cast<SoundLog*>(self)->m_lines.push_back((music ? "music " : "sfx ") + std::to_string(id));
    }
};

// The whole maker table saved for the length of a test (one that registers a library's menus) and put
// back afterwards, so the next test in the same program sees the table it had.
class ScopedMakerTable {
public:
    ScopedMakerTable() {
        for (int id = 0; id < CMenuFactory::kMenuCount; ++id)
            m_saved[id] = MenuMakers::Get(id);
    }
    ~ScopedMakerTable() {
        for (int id = 0; id < CMenuFactory::kMenuCount; ++id)
            MenuMakers::Set(id, m_saved[id]);
    }
    ScopedMakerTable(const ScopedMakerTable&) = delete;
    ScopedMakerTable& operator=(const ScopedMakerTable&) = delete;

private:
    MenuMaker m_saved[CMenuFactory::kMenuCount] = {};
};

// A registered maker for the length of a test; the table is put back afterwards.
class ScopedMaker {
public:
    ScopedMaker(int id, MenuMaker maker) : m_id(id), m_previous(MenuMakers::Get(id)) { MenuMakers::Set(id, maker); }
    ~ScopedMaker() { MenuMakers::Set(m_id, m_previous); }
    ScopedMaker(const ScopedMaker&) = delete;
    ScopedMaker& operator=(const ScopedMaker&) = delete;

private:
    int m_id;
    MenuMaker m_previous;
};

// A concrete menu that records what the framework calls.
class RecordingMenu : public CMenu {
public:
    explicit RecordingMenu(CMenuFactory* factory) : CMenu(factory) { m_nItemCount = 4; }
    int Load() override { return m_loadSteps-- <= 1 ? 1 : 0; }
    void OnEnter() override {
        CMenu::OnEnter();
        m_calls.push_back("enter");
    }
    void OnExit() override { m_calls.push_back("exit"); }
    void OnItemPressed() override { m_calls.push_back("pressed"); }
    void OnItemMoveLeft() override { m_calls.push_back("left " + std::to_string(m_nFocus)); }
    void OnItemMoveRight() override { m_calls.push_back("right " + std::to_string(m_nFocus)); }
    void GoBack() override { m_calls.push_back("back"); }
    void GoNext() override { m_calls.push_back("next " + std::to_string(m_nPressedCommand)); }
    void DrawTitle(CGraphics*) override {}
    void DrawItems(CGraphics*) override {}
    void ResetCountDown() override {
        m_calls.push_back("reset");
        CMenu::ResetCountDown();
    }
    static std::unique_ptr<CMenu> Make(CMenuFactory* f) { return std::make_unique<RecordingMenu>(f); }

    std::vector<std::string> m_calls;
    int m_loadSteps = 1;
};
