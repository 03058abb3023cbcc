// Parsing of touch scripts and their delivery as SDL mouse events in window pixels.
#include "platform/InputScript.h"

#include "core/TextFile.h"
#include "core/TextNumber.h"
#include "platform/FrameMapping.h"
#include "platform/Screen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>
#include <sstream>

bool InputScript::parse(const std::string& text, std::string* error) {
    std::vector<ScriptedTouch> touches;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        std::string frame, kind, x, y, extra;
        words >> frame;
        if (frame.empty() || frame[0] == '#')
            continue;
        words >> kind >> x >> y >> extra;
        ScriptedTouch touch{};
        bool ok = ParseWholeNumber(frame, 1, INT_MAX, &touch.frame) &&
                  ParseWholeNumber(x, 0, FrameMapping::kFrameWidth - 1, &touch.x) &&
                  ParseWholeNumber(y, 0, FrameMapping::kFrameHeight - 1, &touch.y) && extra.empty();
        if (kind == "press")
            touch.kind = ScriptedTouch::Press;
        else if (kind == "move")
            touch.kind = ScriptedTouch::Move;
        else if (kind == "release")
            touch.kind = ScriptedTouch::Release;
        else
            ok = false;
        if (!ok) {
            *error = "line " + std::to_string(number) +
                     ": expected FRAME press|move|release X Y (FRAME from 1, X 0-1023, Y 0-599)";
            return false;
        }
        touches.push_back(touch);
    }
    std::stable_sort(touches.begin(), touches.end(),
                     [](const ScriptedTouch& a, const ScriptedTouch& b) { return a.frame < b.frame; });
    m_touches = std::move(touches);
    m_next = 0;
    return true;
}

bool InputScript::load(const std::string& path, std::string* error) {
    std::string text;
    if (!ReadTextFile(path, kMaxBytes, &text, error))
        return false;
    if (!parse(text, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

void InputScript::feed(int frame) {
    int winW = FrameMapping::kFrameWidth, winH = FrameMapping::kFrameHeight;
    if (Screen::instance().window())
        SDL_GetWindowSize(Screen::instance().window(), &winW, &winH);
    const FrameRect r = FrameMapping::Fit(winW, winH);
    for (; m_next < m_touches.size() && m_touches[m_next].frame <= frame; ++m_next) {
        const ScriptedTouch& touch = m_touches[m_next];
        // The window pixel whose mapping back into the frame gives the scripted point.
        const int wx = r.x + static_cast<int>((2LL * touch.x + 1) * r.w / (2 * FrameMapping::kFrameWidth));
        const int wy = r.y + static_cast<int>((2LL * touch.y + 1) * r.h / (2 * FrameMapping::kFrameHeight));
        const Uint32 window = Screen::instance().window() ? SDL_GetWindowID(Screen::instance().window()) : 0;
        SDL_Event event{};
        if (touch.kind == ScriptedTouch::Move) {
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = window;
            event.motion.which = 0;
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = wx;
            event.motion.y = wy;
        } else {
            event.type = touch.kind == ScriptedTouch::Press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = window;
            event.button.which = 0;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = touch.kind == ScriptedTouch::Press ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = wx;
            event.button.y = wy;
        }
        SDL_PushEvent(&event);
    }
}
