/*
 * Opens an SDL window with a renderer and turns SDL's event queue into one summary per poll.
 * Opening sets SDL's hints before the objects that read them, tries an accelerated renderer and
 * falls back to software. Sizes are asked from the renderer each time, so they follow a resize,
 * and finger positions are scaled by them. A frame is polled, drawn and presented; a screenshot
 * reads the renderer's pixels before that last step.
 */
#include "platform/sdl_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace pelmora {

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string* error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("sdl window: SDL_Init failed: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Mouse clicks and touches both arrive once: no synthetic mouse events for touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // Created after SDL_Init succeeded, so the destructor's quit matches it. From here an early
    // return lets the destructor free whatever exists so far.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    Uint32 flags = SDL_WINDOW_SHOWN | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!w->window_) {
        if (error) *error = std::string("sdl window: cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    // The software renderer shows its frames straight through the X11 shared-memory image:
    // routing them through a GL texture (software GL under Xvfb) costs a few ms a frame.
    auto useNativeFramebuffer = [] { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); };
    if (options.software) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Reading the hint back also catches a driver chosen through SDL's environment variable, not
    // just options.software.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0) useNativeFramebuffer();
    Uint32 rflags = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // With index -1 SDL first looks for the driver named by the hint, so this call can also yield
    // the software renderer.
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, rflags | SDL_RENDERER_ACCELERATED);
    if (!w->renderer_) {
        // Must come before the software renderer is made, because SDL reads this hint when it sets
        // up the window's surface.
        useNativeFramebuffer();
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!w->renderer_) {
        if (error) *error = std::string("sdl window: no renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
    w->counterStart_ = SDL_GetPerformanceCounter();
    w->counterFrequency_ = double(SDL_GetPerformanceFrequency());
    return w;
}

std::string SdlWindow::RendererName() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

// The renderer goes before the window it draws to. Either can be null when Open gave up halfway.
SdlWindow::~SdlWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Empties the queue. Taps are all kept in order, while `pointer` holds just the latest position,
// so quick taps within one frame are not lost.
WindowEvents SdlWindow::Poll() {
    WindowEvents out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.quit = true;
                break;
            case SDL_KEYDOWN:
                // Repeats are skipped, so holding the key counts as one press.
                if (!e.key.repeat &&
                    (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                    out.backPressed = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    out.taps.push_back({float(e.button.x), float(e.button.y)});
                    out.pointer = out.taps.back();
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    out.pointer = Vec2{float(e.motion.x), float(e.motion.y)};
                break;
            case SDL_FINGERDOWN:
                // Finger coordinates are 0..1 of the window.
                out.taps.push_back({e.tfinger.x * float(width()), e.tfinger.y * float(height())});
                out.pointer = out.taps.back();
                break;
            case SDL_FINGERMOTION:
                out.pointer = Vec2{e.tfinger.x * float(width()), e.tfinger.y * float(height())};
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) out.resized = true;
                break;
            default:
                break;
        }
    }
    return out;
}

int SdlWindow::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlWindow::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlWindow::Present() {
    SDL_RenderPresent(renderer_);
}

// Call it after drawing and before Present, since the back buffer's content is not defined once it
// has been presented.
bool SdlWindow::SaveScreenshot(const std::string& path, std::string* error) {
    int w = width(), h = height();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        if (error) *error = std::string("screenshot: ") + SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels,
                                   s->pitch) == 0;
    if (ok) {
        // The size test keeps `size() - 4` from wrapping round on short paths. Other endings,
        // including none, are saved as PNG.
        bool bmp = path.size() >= 4 && (path.compare(path.size() - 4, 4, ".bmp") == 0 ||
                                        path.compare(path.size() - 4, 4, ".BMP") == 0);
        ok = (bmp ? SDL_SaveBMP(s, path.c_str()) : IMG_SavePNG(s, path.c_str())) == 0;
    }
    if (!ok && error) *error = "screenshot '" + path + "': " + SDL_GetError();
    SDL_FreeSurface(s);
    return ok;
}

double SdlWindow::Seconds() const {
    // Subtracting the integer counters first keeps full precision; converting large counter values
    // to double beforehand could lose it.
    return double(SDL_GetPerformanceCounter() - counterStart_) / counterFrequency_;
}

void SdlWindow::Sleep(double seconds) const {
    // The guard matters because a negative double has no defined conversion to Uint32. Fractions
    // of a millisecond are cut: 0.0169 seconds waits for 16 ms.
    if (seconds > 0) SDL_Delay(Uint32(seconds * 1000.0));
}

}  // namespace pelmora
