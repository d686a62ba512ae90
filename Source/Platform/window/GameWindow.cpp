/*
 * Wraps SDL windows, OpenGL contexts and the event queue in small handle types and free functions.
 * PumpMessage takes one event at a time and shows it to the listeners, then passes window events
 * on to the procedure of the window concerned. That window is found through a pointer stored in
 * the SDL window at creation. The listeners, the cursor counter, the quit flag and the last error
 * text are shared by all windows.
 */
#include "GameWindow.h"

#include "MessageBox.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace PYX {

struct tWindow {
    SDL_Window* sdl = nullptr;
    WindowProc procedure = nullptr;
    // The multisample count that creation succeeded with; CreateGLContext asks for the same one
    // again.
    int samples = 0;
    std::string title;
};

struct tGLContext {
    SDL_GLContext sdl = nullptr;
};

namespace {

const char* const kWindowKey = "PYX.tWindow";
std::string g_LastError;
int g_CursorCounter = 0;
bool g_QuitPosted = false;
std::vector<std::pair<EventListener, void*>> g_Listeners;

void KeepError(const char* what)
{
    g_LastError = std::string(what) + ": " + SDL_GetError();
}

// Once up, the video layer stays up for the life of the process: closing the display
// would unload the OpenGL driver under contexts and objects that callers still hold.
bool InitVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        KeepError("SDL video");
        return false;
    }
    return true;
}

// SDL keeps these as global requests and reads them when it creates a window or a context, so they
// have to be set before either. Zero samples turns multisampling off.
void SetFrameBufferAttributes(int samples)
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

// Looks on the first display for the nearest mode that is at least as large as asked, so out can
// be larger than the request. A depth of 16 asks for RGB565, 24 or 32 for RGB888. False when no
// mode is large enough.
bool ClosestMode(int width, int height, int bits, SDL_DisplayMode& out)
{
    SDL_DisplayMode wanted{};
    wanted.format = bits >= 24 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565;
    wanted.w = width;
    wanted.h = height;
    return SDL_GetClosestDisplayMode(0, &wanted, &out) != nullptr;
}

tWindow* FromSDL(Uint32 windowID)
{
    SDL_Window* sdl = SDL_GetWindowFromID(windowID);
    // Null when the window is already gone or carries no record of ours; Dispatch then drops the
    // message.
    return sdl ? static_cast<tWindow*>(SDL_GetWindowData(sdl, kWindowKey)) : nullptr;
}

bool Translate(const SDL_WindowEvent& event, WindowMessage& out)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: out = WindowMessage::Close; return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED: out = WindowMessage::Resized; return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED: out = WindowMessage::Activated; return true;
    case SDL_WINDOWEVENT_FOCUS_LOST: out = WindowMessage::Deactivated; return true;
    case SDL_WINDOWEVENT_EXPOSED: out = WindowMessage::Exposed; return true;
    default: return false;
    }
}

void Dispatch(const SDL_Event& event)
{
    // Walks a copy, because a listener may add or remove listeners while it runs, which would
    // invalidate iterators into g_Listeners. A change made that way takes effect with the next
    // event.
    for (const auto& listener : std::vector<std::pair<EventListener, void*>>(g_Listeners))
        listener.first(&event, listener.second);
    if (event.type == SDL_QUIT) {
        g_QuitPosted = true;
        return;
    }
    WindowMessage message;
    if (event.type != SDL_WINDOWEVENT || !Translate(event.window, message))
        return;
    tWindow* window = FromSDL(event.window.windowID);
    if (window != nullptr && window->procedure != nullptr)
        window->procedure(window, message);
}

void ShowBoxOrStderr(const char* text, const char* caption)
{
    // SDL fails at once when there is no display to show the box on.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption ? caption : "", text ? text : "", nullptr) == 0)
        return;
    std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
}

}  // namespace

tWindow* CreateGameWindow(const tWindowDesc& desc)
{
    if (desc.width <= 0 || desc.height <= 0 || !InitVideo())
        return nullptr;
    SDL_DisplayMode mode{};
    if (!desc.windowed && !ClosestMode(desc.width, desc.height, desc.colorBits, mode)) {
        KeepError("display mode");
        return nullptr;
    }
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | (desc.windowed ? 0 : SDL_WINDOW_FULLSCREEN);
    SDL_Window* sdl = nullptr;
    int samples = 0;
    // Starts with the most samples and steps down until SDL accepts a count. Where 8 and 4 are
    // refused but 2 works, samples becomes 2; the last try, 0, does without multisampling.
    for (int wanted : {8, 4, 2, 1, 0}) {
        SetFrameBufferAttributes(wanted);
        sdl = SDL_CreateWindow(desc.title ? desc.title : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               desc.width, desc.height, flags);
        if (sdl != nullptr) {
            samples = wanted;
            break;
        }
    }
    if (sdl == nullptr) {
        KeepError("window");
        return nullptr;
    }
    // A failure here is recorded but does not undo the creation: the caller still gets the window.
    if (!desc.windowed && SDL_SetWindowDisplayMode(sdl, &mode) != 0)
        KeepError("display mode");
    tWindow* window = new tWindow{sdl, desc.procedure, samples, desc.title ? desc.title : ""};
    // From here on FromSDL can find the record, and messages reach the procedure.
    SDL_SetWindowData(sdl, kWindowKey, window);
    return window;
}

void DestroyGameWindow(tWindow* window)
{
    if (window == nullptr)
        return;
    // The record is detached first, so that an event arriving during the destruction cannot lead
    // to it.
    SDL_SetWindowData(window->sdl, kWindowKey, nullptr);
    SDL_DestroyWindow(window->sdl);
    delete window;
}

bool ResizeGameWindow(tWindow* window, int width, int height)
{
    if (window == nullptr || width <= 0 || height <= 0)
        return false;
    // SDL announces the new size with an event, so the procedure hears of it as Resized from a
    // later PumpMessage.
    SDL_SetWindowSize(window->sdl, width, height);
    return true;
}

void GetWindowSize(tWindow* window, int& width, int& height)
{
    // Cleared first, so a null window reports 0 by 0.
    width = height = 0;
    if (window != nullptr)
        SDL_GetWindowSize(window->sdl, &width, &height);
}

bool IsWindowFullscreen(tWindow* window)
{
    return window != nullptr && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) != 0;
}

int GetWindowSamples(tWindow* window)
{
    return window ? window->samples : 0;
}

const char* GetWindowTitle(tWindow* window)
{
    return window ? window->title.c_str() : "";
}

bool TestDisplayMode(int width, int height, int bits)
{
    if (width <= 0 || height <= 0 || !InitVideo())
        return false;
    SDL_DisplayMode mode;
    const bool found = ClosestMode(width, height, bits, mode);
    return found;
}

void RestoreDesktopMode(tWindow* window)
{
    if (window != nullptr)
        SDL_SetWindowFullscreen(window->sdl, 0);
}

bool GetGammaRamp(tWindow* window, uint16_t red[256], uint16_t green[256], uint16_t blue[256])
{
    if (window == nullptr || SDL_GetWindowGammaRamp(window->sdl, red, green, blue) != 0) {
        KeepError("gamma ramp");
        return false;
    }
    return true;
}

bool SetGammaRamp(tWindow* window, const uint16_t red[256], const uint16_t green[256], const uint16_t blue[256])
{
    if (window == nullptr || SDL_SetWindowGammaRamp(window->sdl, red, green, blue) != 0) {
        KeepError("gamma ramp");
        return false;
    }
    return true;
}

void ShowCursorStep(bool show)
{
    // Shows and hides are counted and have to balance: from 0, two hides and one show leave -1,
    // and the cursor stays hidden until another show. The count is kept even before video is up,
    // when SDL cannot be told yet.
    g_CursorCounter += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowCursor(g_CursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

int GetCursorCounter()
{
    return g_CursorCounter;
}

tGLContext* CreateGLContext(tWindow* window, tGLContext* shareWith)
{
    if (window == nullptr)
        return nullptr;
    // The context has to match the pixel format the window was made with, and creating another
    // window may have changed the global requests since.
    SetFrameBufferAttributes(window->samples);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, shareWith != nullptr ? 1 : 0);
    SDL_GLContext sdl = nullptr;
    // SDL shares with whichever context is current, so shareWith is made current first. If that
    // fails, no context is created and sdl stays null.
    if (shareWith != nullptr && SDL_GL_MakeCurrent(window->sdl, shareWith->sdl) != 0)
        KeepError("share context");
    else if ((sdl = SDL_GL_CreateContext(window->sdl)) == nullptr)
        KeepError("OpenGL context");
    // The request is global; left on, it would make contexts created elsewhere share as well.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (sdl == nullptr) {
        return nullptr;
    }
    return new tGLContext{sdl};
}

bool MakeGLCurrent(tWindow* window, tGLContext* context)
{
    // A null context detaches the current one from this thread, and the window may then be null
    // too.
    if (context == nullptr)
        return SDL_GL_MakeCurrent(window ? window->sdl : nullptr, nullptr) == 0;
    if (window == nullptr || SDL_GL_MakeCurrent(window->sdl, context->sdl) != 0) {
        KeepError("make current");
        return false;
    }
    return true;
}

void DeleteGLContext(tGLContext* context)
{
    if (context == nullptr)
        return;
    SDL_GL_DeleteContext(context->sdl);
    delete context;
}

bool SwapWindow(tWindow* window)
{
    if (window == nullptr)
        return false;
    SDL_GL_SwapWindow(window->sdl);
    return true;
}

bool ReadFramePixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba)
{
    if (width <= 0 || height <= 0 || SDL_GL_GetCurrentContext() == nullptr)
        return false;
    // Four bytes per pixel: 640 by 480 takes 1228800 bytes.
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // Rows follow one another without padding, as the size above assumes. OpenGL delivers the
    // bottom row first.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

const char* LastWindowError()
{
    return g_LastError.c_str();
}

// Handles at most one event per call, so callers repeat it until Empty. While a quit is pending,
// nothing is polled and queued events wait for later calls. If the event just dispatched was a
// quit, or a handler posted one, this same call already returns Quit.
PumpResult PumpMessage()
{
    SDL_Event event;
    if (!g_QuitPosted && SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_PollEvent(&event) != 0)
        Dispatch(event);
    else if (!g_QuitPosted)
        return PumpResult::Empty;
    if (!g_QuitPosted)
        return PumpResult::Dispatched;
    // Like the quit message of a queue, it is taken out once.
    g_QuitPosted = false;
    return PumpResult::Quit;
}

void PostQuitMessage()
{
    g_QuitPosted = true;
}

void AddEventListener(EventListener listener, void* user)
{
    g_Listeners.emplace_back(listener, user);
}

void RemoveEventListener(EventListener listener, void* user)
{
    // Function and user must both match, so the same function registered for another user stays. A
    // pair that was added twice is removed entirely.
    g_Listeners.erase(std::remove(g_Listeners.begin(), g_Listeners.end(), std::make_pair(listener, user)),
                      g_Listeners.end());
}

void InstallMessageBoxHandler()
{
    SetMessageBoxHandler(&ShowBoxOrStderr);
}

}  // namespace PYX
