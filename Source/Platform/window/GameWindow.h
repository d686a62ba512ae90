#pragma once
// The game window over SDL2: creation with a title and size, windowed or full screen,
// display modes, the gamma ramp, the cursor, OpenGL contexts on a window, the event
// pump of the game's message loop and the message box that shows errors.

#include <cstdint>
#include <vector>

namespace PYX {

struct tWindow;
struct tGLContext;

// What the pump hands a window's procedure. Close is the user closing the window;
// the game answers it with PostQuitMessage.
enum class WindowMessage { Close, Resized, Activated, Deactivated, Exposed };
using WindowProc = void (*)(tWindow* window, WindowMessage message);

struct tWindowDesc {
    const char* title = "";
    int width = 0;
    int height = 0;
    bool windowed = true;
    int colorBits = 32;  // full screen only
    WindowProc procedure = nullptr;
};

// Null when the window cannot be made (no display, refused mode). OpenGL windows are
// made with 24 colour bits, 8 alpha, 16 depth and 8 stencil bits, double buffered, asking
// for 8, 4, 2, then 1 multisample samples and finally none.
tWindow* CreateGameWindow(const tWindowDesc& desc);
void DestroyGameWindow(tWindow* window);
// Changes the drawing area, keeping the window's top-left corner.
bool ResizeGameWindow(tWindow* window, int width, int height);
void GetWindowSize(tWindow* window, int& width, int& height);
bool IsWindowFullscreen(tWindow* window);
int GetWindowSamples(tWindow* window);
const char* GetWindowTitle(tWindow* window);

// True when the display offers a mode of at least width × height at that depth.
bool TestDisplayMode(int width, int height, int bits);
// Leaves full screen, which gives the desktop its own mode back.
void RestoreDesktopMode(tWindow* window);

bool GetGammaRamp(tWindow* window, uint16_t red[256], uint16_t green[256], uint16_t blue[256]);
bool SetGammaRamp(tWindow* window, const uint16_t red[256], const uint16_t green[256], const uint16_t blue[256]);

// One step of a show counter, as the Windows cursor works: visible while it is 0 or more.
void ShowCursorStep(bool show);
int GetCursorCounter();

// OpenGL contexts. A context made with shareWith shares its objects and lists.
tGLContext* CreateGLContext(tWindow* window, tGLContext* shareWith);
bool MakeGLCurrent(tWindow* window, tGLContext* context);  // both null: none current
void DeleteGLContext(tGLContext* context);
bool SwapWindow(tWindow* window);
// RGBA bytes of the current context's drawing buffer, rows bottom-up (screenshots, tests).
bool ReadFramePixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba);
const char* LastWindowError();

// The message loop: removes one pending event and dispatches it. Empty when nothing
// was waiting (the game then runs a frame); Quit once PostQuitMessage was called or the
// system asked the program to end; the quit is reported once.
enum class PumpResult { Empty, Dispatched, Quit };
PumpResult PumpMessage();
void PostQuitMessage();

// Every event the pump removes is first shown to the listeners (the input layer reads
// keys, mouse and joysticks this way). The event is an SDL_Event.
using EventListener = void (*)(const void* sdlEvent, void* user);
void AddEventListener(EventListener listener, void* user);
void RemoveEventListener(EventListener listener, void* user);

// Routes the system's message boxes to a real box while a display exists; without one
// they go to stderr.
void InstallMessageBoxHandler();

}  // namespace PYX
