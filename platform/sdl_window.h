// sdl_window.h - the game window: an SDL2 window with a renderer, its input events as plain
// values (taps in window pixels, the Back key, quit) and screenshots.
//
// Dependencies: SDL2, SDL2_image (PNG screenshots). Only this file's .cpp sees SDL; callers
// get SDL_Renderer as an opaque pointer for the other sdl_* modules.
// Limitations: one window per process; taps are the left mouse button and finger downs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

struct SDL_Renderer;
struct SDL_Window;

namespace pelmora {

struct WindowOptions {
    std::string title = "Pelmora";
    int width = 540;   ///< window width in pixels (portrait 9:16 by default)
    int height = 960;  ///< window height in pixels
    bool resizable = true;
    bool vsync = false;     ///< the frame loop paces itself at the target frame rate
    bool software = false;  ///< the software renderer, whatever else the machine offers
};

/// What happened since the last Poll.
struct WindowEvents {
    bool quit = false;         ///< the window was closed
    bool backPressed = false;  ///< Escape or the Android Back key went down
    bool resized = false;
    std::vector<Vec2> taps;  ///< taps (mouse down, finger down) in window pixels, top-left origin
    /// The pointer's last position (mouse or finger, moved or pressed) in window pixels,
    /// top-left origin; empty when it did not move.
    std::optional<Vec2> pointer;
};

class SdlWindow {
  public:
    /// Opens the window and its renderer; nullptr and `error` when SDL cannot.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string* error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Drains the event queue.
    WindowEvents Poll();
    /// Size of the drawing surface in pixels.
    int width() const;
    int height() const;
    /// Shows what was drawn this frame.
    void Present();
    /// Saves the current frame (call before Present): PNG, or BMP when the name ends in ".bmp".
    bool SaveScreenshot(const std::string& path, std::string* error);
    /// Seconds since the window opened, from the high-resolution counter.
    double Seconds() const;
    /// Sleeps for `seconds` (frame pacing).
    void Sleep(double seconds) const;

    /// The renderer's driver name ("software", "opengl", ...).
    std::string RendererName() const;
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }

  private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    unsigned long long counterStart_ = 0;
    double counterFrequency_ = 1;
};

}  // namespace pelmora
