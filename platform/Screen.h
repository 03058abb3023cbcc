// The display: an SDL window with an OpenGL ES 1.1 context (EGL underneath) and the game's 1024x600
// frame: drawn straight into a 1024x600 window, else off-screen and presented scaled with black bars.
#pragma once

#include <string>
#include <vector>

struct SDL_Window;

class Screen {
public:
    static Screen& instance();

    // Opens the 1024x600 window and its context and makes the game's frame the draw target.
    // False (with a log line) when no window or context could be had.
    bool init();
    void destroy();

    // Shows the game's frame in the window, swaps, and makes the frame the target again.
    // The frame is the window's own buffer while the window is exactly 1024x600 and a swap leaves
    // its pixels in place (a single-buffered surface, or one that keeps them when asked): then a
    // pass is only the swap. Otherwise the frame is an off-screen texture drawn scaled with black
    // bars; a pass that finds the window resized moves the frame between the two before showing it.
    // The capabilities and texture units it turns off are the ones the context wrapper (g_pGL, when
    // there is one) knows to be on, and it turns them back on, so the game's state and the wrapper's
    // caches stay as they were. It owns the last texture unit and never touches the viewport,
    // matrices, arrays or colours. A scaled pass borrows unit 0 and puts back the texture and
    // environment mode it reads there, its only questions to the library. The framebuffer binding
    // is its own: the game never binds one.
    void present();
    // Clears both window buffers to black (before a video plays).
    void cleanScreenForVideo();
    // Replaces the game's frame with a 1024x600 RGBA picture, rows bottom-up as GL keeps them; the
    // next present() shows it. The unpack alignment and the wrapper's active unit are put back.
    void putFrame(const unsigned char* rgba);
    // Prints the EGL and GL strings and the chosen configuration.
    void showEglInfo();
    // Writes the game's frame as it stands (drawn, not yet presented) to a 1024x600 PNG; false with
    // a log line on failure.
    bool saveFrame(const std::string& path);
    // The game's frame as it stands: 1024x600 RGBA, rows top first.
    void readFrame(std::vector<unsigned char>& rgba);

    void toggleFullScreen();
    void windowSize(int* w, int* h) const;
    SDL_Window* window() const { return m_window; }

private:
    Screen() = default;
    bool createFrame();
    // Binds the framebuffer the game draws its next frame into: the window's or the off-screen one.
    void bindTarget(bool window);
    // Gives the off-screen frame its colour texture's and depth buffer's full size, once.
    void frameStorage();

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    unsigned m_frameBuffer = 0;
    unsigned m_frameTexture = 0;
    unsigned m_depthBuffer = 0;
    unsigned m_blackTexture = 0;
    unsigned m_presentUnit = 0x84C0; // GL_TEXTURE0 until the frame is made
    bool m_fullScreen = false;
    // A swap leaves the window's pixels as they were, so frames that redraw only part build on the last.
    bool m_windowKeepsPixels = false;
    // The game draws straight into the window (which is then 1024x600).
    bool m_direct = false;
    // The off-screen frame's buffers have their full size (they start at one pixel).
    bool m_frameSized = false;
    unsigned m_depthFormat = 0;
};
