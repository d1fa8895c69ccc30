#include "app/desktop/Window.h"

#include <SDL.h>

#include <cstring>

namespace desktop {

bool Window::Open(const WindowOptions& o, std::string& error) {
#ifndef __EMSCRIPTEN__
    // No X display and no other driver asked for: SDL would only say so after a long wait.
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
        error = "no display (DISPLAY is not set)";
        return false;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return false;
    }
#ifdef __EMSCRIPTEN__
    // The browser's WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow("Corner Shop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
#ifdef __EMSCRIPTEN__
        error = std::string("no WebGL 2 context: ") + SDL_GetError();
#else
        error = std::string("no OpenGL 3.3 context: ") + SDL_GetError();
#endif
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    if (o.fullscreen) SetFullscreen(true);
    if (o.offscreen) MakeOffscreen(o.width, o.height);
    return true;
}

// Can be called repeatedly, also after a failed Open, because each handle is cleared once
// released. The GL objects go first, while their context still exists.
void Window::Close() {
    if (framebuffer_) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colourBuffer_);
        glDeleteRenderbuffers(1, &depthBuffer_);
        framebuffer_ = colourBuffer_ = depthBuffer_ = 0;
    }
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void Window::MakeOffscreen(int w, int h) {
    offscreen_ = true;
    offscreenWidth_ = w;
    offscreenHeight_ = h;
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &colourBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer_);
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    // The window's framebuffer is left bound, so drawing reaches the offscreen one only after
    // BindTarget.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

int Window::width() const {
    if (offscreen_) return offscreenWidth_;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    if (offscreen_) return offscreenHeight_;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// A 1280-wide window with a 2560-pixel drawable gives 2. A zero-width window gives 1 instead of a
// division by zero.
float Window::pixelScale() const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return ww > 0 ? static_cast<float>(width()) / static_cast<float>(ww) : 1.0f;
}

void Window::SetFullscreen(bool on) {
    // The flag follows only a successful switch, so after a failure the next toggle tries the same
    // change again.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::ToggleFullscreen() {
    SetFullscreen(!fullscreen_);
}

void Window::BindTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen_ ? framebuffer_ : 0);
}

void Window::Present() {
    if (!offscreen_) SDL_GL_SwapWindow(window_);
}

// For a window this reads the back buffer, whose contents are undefined after a swap, so call it
// before Present.
std::string Window::ReadPixels(int& w, int& h) {
    w = width();
    h = height();
    std::string rgb(static_cast<size_t>(w) * h * 3, '\0');
    BindTarget();
    glReadBuffer(offscreen_ ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    // The default alignment of 4 would pad rows: at width 5 a row is 15 bytes but would take 16,
    // overrunning the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // GL's rows start at the bottom; images start at the top.
    const size_t row = static_cast<size_t>(w) * 3;
    std::string line(row, '\0');
    // Swaps rows from both ends inwards; with an odd height the middle row is already in place.
    for (int y = 0; y < h / 2; ++y) {
        char* a = rgb.data() + y * row;
        char* b = rgb.data() + (h - 1 - y) * row;
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
    return rgb;
}

}  // namespace desktop
