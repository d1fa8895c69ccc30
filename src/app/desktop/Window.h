#pragma once
// The SDL window with its OpenGL 3.3 core context: resizable, a fullscreen switch, vsync, and an
// offscreen target of the window's size for runs that only take a screenshot.

#include <string>

#include "app/desktop/Gl.h"

struct SDL_Window;

namespace desktop {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;     // screenshot and benchmark runs draw offscreen
    bool offscreen = false;  // draw into a framebuffer of width × height instead of the window
};

class Window {
public:
    // Opens the window; false, with the reason in `error`, when there is no display or no GL 3.3.
    bool Open(const WindowOptions& options, std::string& error);
    void Close();
    ~Window() { Close(); }

    SDL_Window* sdl() const { return window_; }
    void* context() const { return context_; }
    // The size drawn at, in pixels (the drawable size, or the offscreen target's).
    int width() const;
    int height() const;
    // Window coordinates (mouse events) to drawing pixels.
    float pixelScale() const;

    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    // Binds the target to draw into: the offscreen framebuffer or the window's.
    void BindTarget();
    void Present();
    // The drawn pixels, top row first, RGB.
    std::string ReadPixels(int& w, int& h);

private:
    void MakeOffscreen(int w, int h);
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool offscreen_ = false;
    int offscreenWidth_ = 0, offscreenHeight_ = 0;
    GLuint framebuffer_ = 0, colourBuffer_ = 0, depthBuffer_ = 0;
};

}  // namespace desktop
