/*
 * Drives a fixed-function OpenGL renderer: it keeps one context for each window, translates
 * numeric engine states into GL enums and issues the draws. AddTarget makes a context and
 * SetTarget selects it; Create does both before any other GL work. Each state setter lets the
 * IPainter base decide first and touches GL only if the base returns true, and ReapplyCurrentState
 * replays the states held by the base into a new context. Draws pass through SetUpStreams, which
 * compares the wanted vertex arrays with a record of what is already set. That record describes
 * one context only, so it is dropped whenever the current context changes.
 */
#include "CFresco.h"

#include "COGLIndexBuffer.h"
#include "COGLShader.h"
#include "COGLTexture.h"
#include "COGLVertexBuffer.h"
#include "CRendererException.h"
#include "Matrix.h"
#include "core/MemManager.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Shared by all CFresco objects, because GLEW's function pointers are global. It stays false after
// a failed glewInit, so the next AddTarget tries again.
bool g_bGlewReady = false;

// The numbering of comparison values differs between the alpha, depth and stencil tables and must
// not be mixed: value 2 is GL_LESS here, GL_EQUAL in DepthFunction and GL_LEQUAL in
// StencilFunction. Values of 8 and above let every fragment pass.
GLenum AlphaFunction(unsigned value)
{
    static const GLenum kFunctions[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_LEQUAL, GL_GREATER, GL_GEQUAL, GL_EQUAL,
                                        GL_NOTEQUAL};
    return value < 8 ? kFunctions[value] : GL_ALWAYS;
}

// Has no range check, unlike its neighbours, so the caller must keep value below 8. SetDepthState
// does this and leaves the depth function as it was for larger values.
GLenum DepthFunction(unsigned value)
{
    static const GLenum kFunctions[] = {GL_NEVER, GL_ALWAYS, GL_EQUAL, GL_NOTEQUAL, GL_LESS, GL_LEQUAL, GL_GREATER,
                                        GL_GEQUAL};
    return kFunctions[value];
}

// Holds seven entries and no GL_ALWAYS among them; that comparison is reached through the
// fallback, for 7 and everything above.
GLenum StencilFunction(unsigned value)
{
    static const GLenum kFunctions[] = {GL_NEVER, GL_LESS, GL_LEQUAL, GL_GREATER, GL_GEQUAL, GL_EQUAL, GL_NOTEQUAL};
    return value < 7 ? kFunctions[value] : GL_ALWAYS;
}

GLenum StencilOperation(unsigned value)
{
    static const GLenum kOperations[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};
    return value < 6 ? kOperations[value] : GL_KEEP;
}

GLenum BlendFactor(unsigned value)
{
    static const GLenum kFactors[] = {GL_ONE,       GL_ZERO,      GL_SRC_ALPHA,           GL_SRC_COLOR,
                                      GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_DST_COLOR,
                                      GL_ONE_MINUS_DST_ALPHA, GL_ONE_MINUS_DST_COLOR};
    return value < 10 ? kFactors[value] : GL_ONE;
}

GLenum Wrap(unsigned value)
{
    static const GLenum kModes[] = {GL_CLAMP, GL_REPEAT, GL_CLAMP_TO_BORDER, GL_CLAMP_TO_EDGE};
    return value < 4 ? kModes[value] : GL_REPEAT;
}

// Turns a filter number into a GL minification filter that suits the texture. With value 5 the
// table gives GL_LINEAR_MIPMAP_LINEAR; if mipLevels is false this becomes GL_LINEAR. An
// out-of-range value starts as GL_NEAREST_MIPMAP_LINEAR and so ends as GL_NEAREST without levels.
GLenum MinFilter(unsigned value, bool mipLevels)
{
    static const GLenum kFilters[] = {GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR,
                                      GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    const GLenum filter = value < 6 ? kFilters[value] : GL_NEAREST_MIPMAP_LINEAR;
    if (mipLevels)
        return filter;
    // A mip-map filter on a texture without levels would leave it incomplete, which
    // draws untextured: fall back to the filter of level 0.
    if (filter == GL_NEAREST_MIPMAP_NEAREST || filter == GL_NEAREST_MIPMAP_LINEAR)
        return GL_NEAREST;
    if (filter == GL_LINEAR_MIPMAP_NEAREST || filter == GL_LINEAR_MIPMAP_LINEAR)
        return GL_LINEAR;
    return filter;
}

GLenum ApplyMode(unsigned value)
{
    static const GLenum kModes[] = {GL_REPLACE, GL_DECAL, GL_MODULATE, GL_BLEND, GL_ADD, GL_COMBINE};
    return value < 6 ? kModes[value] : GL_MODULATE;
}

GLenum CombineFunction(unsigned value)
{
    static const GLenum kFunctions[] = {GL_REPLACE, GL_MODULATE, GL_ADD, GL_ADD_SIGNED, GL_SUBTRACT, GL_INTERPOLATE,
                                        GL_DOT3_RGB, GL_DOT3_RGBA};
    return value < 8 ? kFunctions[value] : GL_MODULATE;
}

// The slot is the combiner argument, 0 to 2, and matters only when value is out of range: it then
// selects the source GL itself starts with for that argument. The fallback table has three
// entries, so slot must stay below 3.
GLenum CombineSource(unsigned value, int slot)
{
    static const GLenum kSources[] = {GL_TEXTURE, GL_PRIMARY_COLOR, GL_CONSTANT, GL_PREVIOUS};
    static const GLenum kFallback[] = {GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
    return value < 4 ? kSources[value] : kFallback[slot];
}

// For values above 3 the result is GL's initial operand: source alpha for argument 2, which is the
// interpolation weight, and source colour for the other two.
GLenum CombineOperandRGB(unsigned value, int slot)
{
    static const GLenum kOperands[] = {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    return value < 4 ? kOperands[value] : (slot == 2 ? GL_SRC_ALPHA : GL_SRC_COLOR);
}

// The alpha combiner takes alpha operands only; "colour" of the alpha channel is its alpha.
GLenum CombineOperandAlpha(unsigned value)
{
    // Uses the same numbering as CombineOperandRGB, where 1 and 3 are the inverted operands. Both
    // therefore map to one minus alpha, and 0, 2 and unknown values map to plain alpha.
    return value == 1 || value == 3 ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
}

// GL accepts only 1, 2 and 4 as combiner scales, so the value is an index into those: 1 gives 2.0,
// 2 gives 4.0 and the rest give 1.0.
GLfloat CombineScale(unsigned value)
{
    return value == 1 ? 2.0f : (value == 2 ? 4.0f : 1.0f);
}

GLenum Primitive(unsigned value)
{
    static const GLenum kModes[] = {GL_POINTS,    GL_LINES,        GL_LINE_STRIP,    GL_LINE_LOOP,
                                    GL_TRIANGLES, GL_TRIANGLE_FAN, GL_TRIANGLE_STRIP};
    return value < 7 ? kModes[value] : GL_TRIANGLES;
}

void Color4(const tColorf& c, GLfloat out[4])
{
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Picks the colour depth that CreateOwnWindow tests for a fullscreen mode: 24 when the first word
// is 1, 16 when it is 2, 3 or 4, and 32 otherwise.
int FullscreenBits(const tBufferParams& params)
{
    return params.words[0] == 1 ? 24 : (params.words[0] >= 2 && params.words[0] <= 4 ? 16 : 32);
}

void SetHints()
{
    glHint(GL_FOG_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    // The multisample filter hint is a vendor extension; asking without it is an error.
    if (GLEW_NV_multisample_filter_hint)
        glHint(GL_MULTISAMPLE_FILTER_HINT_NV, GL_NICEST);
}

// Mesa's rasterisers that run on the processor.
bool IsSoftwareRenderer(const char* renderer)
{
    if (renderer == nullptr)
        return false;
    const std::string name = renderer;
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("Software Rasterizer") != std::string::npos;
}

// The anisotropy asked of every texture: the device's maximum, 0 without the extension.
// A software rasteriser gets 1: its anisotropic sampler can spend minutes on a long,
// thin footprint and stall the frame for good, and at software speed the finer
// filtering is not worth its cost.
GLfloat TextureAnisotropy()
{
    // Reads GLEW's extension flags and queries GL, so a context must be current and glewInit must
    // have succeeded. SetTextureState sends the result only when it is at least 1, which makes 0
    // mean that the parameter is never set.
    if (!GLEW_EXT_texture_filter_anisotropic)
        return 0.0f;
    if (IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER))))
        return 1.0f;
    GLfloat maximum = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maximum);
    return maximum;
}

// The version the driver reports ("major.minor ..."), which is what it promises.
bool DriverHasOpenGL15()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    // Both numbers must be read for the check to go on. A string starting "1.4" gives 1 and 4 and
    // is refused; "2.1" passes on the major number alone, without looking at the minor one.
    if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2)
        return false;
    return GLEW_VERSION_1_5 && (major > 1 || (major == 1 && minor >= 5));
}

}  // namespace

// Starting with m_bArraysKnown false makes the first draw go through ResetArrays, so the array
// record never has to be guessed.
CFresco::CFresco()
    : m_pCurrentTarget(nullptr), m_pFirstTarget(nullptr), m_Arrays(), m_bArraysKnown(false),
      m_nArraysDeletedBuffers(0), m_fAnisotropy(0.0f)
{
}

CFresco::~CFresco()
{
    FreeAllTargets();
}

// ---- Targets

void CFresco::FreeTarget(tRenderTarget*& target)
{
    // Array state belongs to a context, so the record is invalid from here on. The context is
    // released before it is deleted, which leaves no context current: a caller that goes on
    // drawing must select one again, as RemoveTarget does.
    m_bArraysKnown = false;
    PYX::MakeGLCurrent(nullptr, nullptr);
    PYX::DeleteGLContext(target->context);
    CMemManager::GetInstance()->DeleteObject(target);
}

// Frees each record before clearing the map and then both pointers, which would otherwise point to
// freed records. With an empty map it does nothing to GL, so the destructor may run after Destroy.
void CFresco::FreeAllTargets()
{
    for (auto& entry : m_Targets)
        FreeTarget(entry.second);
    m_Targets.clear();
    m_pCurrentTarget = m_pFirstTarget = nullptr;
}

// Returns false only for a null window; a failed context, GLEW start or version check throws
// CRendererException after the context has been given up. On success the new context is current,
// but m_pCurrentTarget changes only if this window's record was the current one, so callers follow
// up with SetTarget.
bool CFresco::AddTarget(WindowHandle window, int width, int height, const tBufferParams&)
{
    if (window == nullptr)
        return false;
    m_bArraysKnown = false;
    // The first target's context is handed over here, so it must still be alive. This is why a
    // replaced record is deleted only further down, after the new context exists.
    PYX::tGLContext* context = PYX::CreateGLContext(window, m_pFirstTarget ? m_pFirstTarget->context : nullptr);
    if (context == nullptr || !PYX::MakeGLCurrent(window, context)) {
        PYX::DeleteGLContext(context);
        throw CRendererException("CFresco::AddTarget - Unable to find suitable OpenGL Pixel Format!", "CFresco", 144);
    }
    // glewInit needs a current context, so it cannot run before MakeGLCurrent. The version check
    // and the hints below depend on it in turn.
    if (!g_bGlewReady) {
        glewExperimental = GL_TRUE;
        g_bGlewReady = glewInit() == GLEW_OK;
    }
    // The new context is not yet in m_Targets at this point, so nothing else would free it if the
    // exception left it behind.
    if (!g_bGlewReady || !DriverHasOpenGL15()) {
        PYX::MakeGLCurrent(nullptr, nullptr);
        PYX::DeleteGLContext(context);
        throw CRendererException(
            "CFresco::Create - Your video drivers must support OpenGL 1.5 in order to run this application!", "CFresco",
            166);
    }
    SetHints();
    m_fAnisotropy = TextureAnisotropy();
    // Rows of uploaded pixels are packed, whatever their width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    tRenderTarget* target = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(target, 1);
    *target = tRenderTarget{window, width, height, context};
    // The index operator inserts a null entry for a window not seen before, so a non-null slot
    // means that the window already had a target. The map owns the record stored here until
    // FreeTarget or a replacement deletes it.
    tRenderTarget*& slot = m_Targets[window];
    if (slot != nullptr) {
        // A window added again: its old context would otherwise be lost.
        if (m_pCurrentTarget == slot)
            m_pCurrentTarget = target;
        // Both pointers are moved to the new record before the old one is deleted. Without this a
        // re-added first or current window would leave them dangling.
        if (m_pFirstTarget == slot)
            m_pFirstTarget = target;
        PYX::DeleteGLContext(slot->context);
        CMemManager::GetInstance()->DeleteObject(slot);
        // Selects the new context again after the old one is deleted, so that the state replay
        // below reaches the right context.
        PYX::MakeGLCurrent(window, context);
    }
    slot = target;
    // A context made after the first starts from OpenGL's defaults, which the cache does
    // not describe; the first gets the cache applied by Create.
    if (m_pFirstTarget != nullptr && m_pDepthState != nullptr)
        ReapplyCurrentState();
    return true;
}

// Makes a window's context the one that all later GL calls act on. An unknown window or a failed
// switch returns false and keeps m_pCurrentTarget; the array record is dropped even if the switch
// fails, which costs only a reset at the next draw.
bool CFresco::SetTarget(WindowHandle window)
{
    const auto found = m_Targets.find(window);
    if (found == m_Targets.end())
        return false;
    m_bArraysKnown = false;
    if (!PYX::MakeGLCurrent(window, found->second->context))
        return false;
    m_pCurrentTarget = found->second;
    // The viewport is part of each context's own state, so it is set again from the size stored in
    // the target.
    glViewport(0, 0, m_pCurrentTarget->width, m_pCurrentTarget->height);
    return true;
}

// Refuses an unknown window, the first target, whose context AddTarget passes on to new ones, and
// the current target, which is still being drawn to.
bool CFresco::RemoveTarget(WindowHandle window)
{
    const auto found = m_Targets.find(window);
    if (found == m_Targets.end() || found->second == m_pFirstTarget || found->second == m_pCurrentTarget)
        return false;
    FreeTarget(found->second);
    m_Targets.erase(found);
    // FreeTarget has left no context current, so the current target's context is selected again
    // before any more GL calls are made.
    if (m_pCurrentTarget != nullptr)
        PYX::MakeGLCurrent(m_pCurrentTarget->window, m_pCurrentTarget->context);
    return true;
}

// ---- Start-up, mode changes and shutdown

bool CFresco::Create(WindowHandle window, int width, int height, bool windowed, const tBufferParams& params)
{
    // A context must be current before the rest of this method, which issues GL calls throughout.
    // Failures of the context itself arrive as exceptions from AddTarget, not as false.
    if (!AddTarget(window, width, height, params) || !SetTarget(window))
        return false;
    if (m_pFirstTarget == nullptr)
        m_pFirstTarget = m_pCurrentTarget;
    // A clear colour chosen before there was a target was only stored by the base; now it also
    // reaches GL.
    SetClearColor(m_nClearColor);
    m_nMaxLights = kNumLights;
    m_nMaxTextures = kNumTextureUnits;

    PYX::DestroyShaderContext(m_pShaderContext);
    m_pShaderContext = PYX::CreateShaderContext();
    m_nVertexProfile = PYX::LatestVertexProfile();
    m_nFragmentProfile = PYX::LatestFragmentProfile();

    // Must come before the matrices are set: SetMatrix pops the model-view stack for a view, and
    // popping a stack of one entry is a GL error.
    PrepareModelViewStack();
    for (unsigned which = 0; which < NUM_MATRICES; ++which)
        SetMatrix(which, m_Matrices[which]);
    return IPainter::Create(window, width, height, windowed, params);
}

void CFresco::PrepareModelViewStack()
{
    // The view is kept one level below the top of the model-view stack; give the first
    // view something to pop.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Leaves two identity entries on the stack and the model-view matrix mode selected. SetMatrix
    // relies on both.
    glPushMatrix();
}

// Sends every held state to the current context with force set, since the states themselves have
// not changed and only the context is new. AddTarget calls it for contexts made after the first.
// The order matters at the end: view, then lights, then world.
void CFresco::ReapplyCurrentState()
{
    SetClearColor(m_nClearColor);
    for (unsigned unit = 0; unit < m_nMaxTextures; ++unit) {
        SetTextureState(static_cast<int>(unit), m_pTextureStates[unit], true);
        SetTextureCombineState(static_cast<int>(unit), m_pTextureCombineStates[unit], true);
    }
    // The loop above leaves the last unit active; later calls start again from unit 0.
    glActiveTexture(GL_TEXTURE0);
    SetFillState(*m_pFillState, true);
    SetDepthState(*m_pDepthState, true);
    SetCullState(*m_pCullState, true);
    SetAlphaState(*m_pAlphaState, true);
    SetShadeState(*m_pShadeState, true);
    SetMaterialState(*m_pMaterialState, true);
    SetLightingState(*m_pLightingState, true);
    SetPointSpriteState(*m_pPointSpriteState, true);
    SetStencilState(*m_pStencilState, true);
    PrepareModelViewStack();
    SetMatrix(MATRIX_VIEW, m_Matrices[MATRIX_VIEW]);
    SetMatrix(MATRIX_PROJECTION, m_Matrices[MATRIX_PROJECTION]);
    // Lights are given after the view, as callers set them.
    const CLightState unset;
    // SetLightState enables the GL light it is given, so lights still equal to a default state are
    // skipped. Replaying them would switch on lights nobody has set.
    for (unsigned i = 0; i < m_nMaxLights; ++i)
        if (!(m_pLightStates[i] == unset))
            SetLightState(static_cast<int>(i), m_pLightStates[i], true);
    // The world comes last because GL transforms a light position by the model-view matrix in
    // force when it is given. With the world already loaded, the lights would be moved by it.
    SetMatrix(MATRIX_WORLD, m_Matrices[MATRIX_WORLD]);
}

// Handles two cases. If the windowed flag stays the same, only the size changes and the context is
// kept. If it differs, the window is destroyed and created again, which needs a window owned by
// this object and a display mode that passes the test; a new target is then added and selected.
bool CFresco::ChangeMode(WindowHandle& window, int width, int height, bool windowed, const tBufferParams& params)
{
    if (m_pCurrentTarget == nullptr)
        return false;
    // A refused change keeps the size the target is drawn at.
    if (windowed == m_bWindowed) {
        if (m_bOwnWindow && !ResizeOwnWindow(width, height))
            return false;
        m_pCurrentTarget->width = width;
        m_pCurrentTarget->height = height;
        glViewport(0, 0, width, height);
        return IPainter::ChangeMode(window, width, height, windowed, params);
    }
    if (!m_bOwnWindow || !PYX::TestDisplayMode(width, height, 32))
        return false;
    m_pCurrentTarget->width = width;
    m_pCurrentTarget->height = height;
    // Copied into a string of its own, so that the text outlives the window destroyed below and
    // can be given to the new one.
    const std::string title = m_pTitle ? m_pTitle : "";
    // The old target is remembered by its window: the record itself is replaced when the
    // new window comes back under the same handle.
    const WindowHandle rememberedWindow = m_pCurrentTarget->window;
    const bool rememberedFirst = m_pCurrentTarget == m_pFirstTarget;
    const bool wasWindowed = m_bWindowed;
    DestroyOwnWindow();
    window = CreateOwnWindow(m_hInstance, m_pWindowProcedure, title.c_str(), width, height, windowed, params);
    m_pWindow = window;
    bool result = window != nullptr && AddTarget(window, width, height, params);
    if (result)
        result = SetTarget(window);
    // Needed only when the new window has a different handle; under the same handle AddTarget has
    // already replaced the record. SetTarget has moved the current target by now, so RemoveTarget
    // does not refuse the old one for being current. A first target is kept.
    if (result && !rememberedFirst && rememberedWindow != window)
        RemoveTarget(rememberedWindow);
    if (result) {
        // The new window's display has its own ramp; brightness keeps working after the change.
        m_bRampSaved = PYX::GetGammaRamp(m_pWindow, m_nSavedRamp[0], m_nSavedRamp[1], m_nSavedRamp[2]);
        if (m_bRampSaved && m_fGamma != 1.0f)
            SetBrightness(m_fGamma);
    }
    m_nWidth = width;
    m_nHeight = height;
    if (wasWindowed) {
        PYX::ShowCursorStep(true);
    } else {
        PYX::RestoreDesktopMode(m_pWindow);
        PYX::ShowCursorStep(false);
    }
    m_bWindowed = windowed;
    m_BufferParams = params;
    return result;
}

bool CFresco::Destroy()
{
    // The shader context goes while the GL contexts still exist; FreeAllTargets deletes those
    // next.
    PYX::DestroyShaderContext(m_pShaderContext);
    m_pShaderContext = nullptr;
    FreeAllTargets();
    if (!m_bWindowed)
        PYX::RestoreDesktopMode(m_pWindow);
    return true;
}

WindowHandle CFresco::CreateOwnWindow(InstanceHandle instance, WindowProcedure procedure, const char* title, int width,
                                      int height, bool windowed, const tBufferParams& params)
{
    // A fullscreen mode is tested before any window is made. The null returned for a refused mode
    // is what ChangeMode checks before it adds a target.
    if (!windowed && !PYX::TestDisplayMode(width, height, FullscreenBits(params)))
        return nullptr;
    return IPainter::CreateOwnWindow(instance, procedure, title, width, height, windowed, params);
}

bool CFresco::DestroyOwnWindow()
{
    // Depends on m_bWindowed still describing the window being destroyed, so ChangeMode stores the
    // new value only after this call.
    if (!m_bWindowed)
        PYX::RestoreDesktopMode(m_pWindow);
    return IPainter::DestroyOwnWindow();
}

// ---- Frames

bool CFresco::ClearDepthBuffer()
{
    // glClear obeys the depth mask: while SetDepthState has depth writes switched off, this leaves
    // the depth buffer as it was.
    glClear(GL_DEPTH_BUFFER_BIT);
    return true;
}

bool CFresco::ClearStencilBuffer()
{
    glClear(GL_STENCIL_BUFFER_BIT);
    return true;
}

bool CFresco::ClearColorBuffer()
{
    // Obeys the colour mask that SetStencilState sets, so nothing is cleared while colour writes
    // are disabled there.
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

bool CFresco::ClearAllBuffers()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

bool CFresco::EnableMultisample()
{
    glEnable(GL_MULTISAMPLE);
    return true;
}

bool CFresco::DisableMultisample()
{
    glDisable(GL_MULTISAMPLE);
    return true;
}

bool CFresco::Present()
{
    return m_pCurrentTarget != nullptr && PYX::SwapWindow(m_pCurrentTarget->window);
}

// Takes red from the lowest byte, then green, then blue; the top byte is ignored and alpha is
// always 0. For 0x00FF8040 red is 64/255, about 0.25, green is 128/255, about 0.5, and blue is 1.
// Without a target the colour is only stored, and Create sends it later.
void CFresco::SetClearColor(unsigned color)
{
    IPainter::SetClearColor(color);
    if (m_pCurrentTarget != nullptr)
        glClearColor((color & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, ((color >> 16) & 0xFF) / 255.0f, 0.0f);
}

// ---- Resources

IVertexBuffer* CFresco::CreateVertexBuffer()
{
    // The type of this pointer tells the manager which class to allocate; the same pattern serves
    // the other three factories. The object comes from CMemManager, not from plain new.
    COGLVertexBuffer* buffer = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(buffer, 1);
}

IIndexBuffer* CFresco::CreateIndexBuffer()
{
    COGLIndexBuffer* buffer = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(buffer, 1);
}

ITexture* CFresco::CreateTexture()
{
    COGLTexture* texture = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(texture, 1);
}

IBaseShader* CFresco::CreateShader()
{
    COGLShader* shader = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(shader, 1);
}

// ---- States

bool CFresco::SetAlphaState(const CAlphaState& state, bool force)
{
    // A false result from the base ends the call with GL untouched, as in all the state setters
    // below. Passing force on is what lets ReapplyCurrentState send a state that the base already
    // holds.
    if (!IPainter::SetAlphaState(state, force))
        return false;
    state.GetEnabled() ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    state.GetTest() ? glEnable(GL_ALPHA_TEST) : glDisable(GL_ALPHA_TEST);
    // The reference is held as 0 to 255 while GL compares alpha from 0 to 1, so 128 becomes about
    // 0.5.
    glAlphaFunc(AlphaFunction(state.GetFunction()), state.GetRef() / 255.0f);
    glBlendFunc(BlendFactor(state.GetSrcCoeff()), BlendFactor(state.GetDestCoeff()));
    return true;
}

bool CFresco::SetCullState(const CCullState& state, bool force)
{
    if (!IPainter::SetCullState(state, force))
        return false;
    // The mode is expressed by changing which winding counts as front, not which side is culled.
    // With GL's default of culling back faces, mode 0 keeps counter-clockwise triangles and mode 1
    // clockwise ones. Modes above 2 leave the last setting in place.
    switch (state.GetCullMode()) {
    case 0:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        break;
    case 1:
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        break;
    case 2: glDisable(GL_CULL_FACE); break;
    default: break;
    }
    return true;
}

bool CFresco::SetDepthState(const CDepthState& state, bool force)
{
    if (!IPainter::SetDepthState(state, force))
        return false;
    // Guards the unchecked table in DepthFunction. An unknown comparison keeps the previous one,
    // while the test and write flags below are still applied.
    if (state.GetCompare() < 8)
        glDepthFunc(DepthFunction(state.GetCompare()));
    state.GetDepthTest() ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glDepthMask(state.GetZWrite() ? GL_TRUE : GL_FALSE);
    return true;
}

bool CFresco::SetFillState(const CFillState& state, bool force)
{
    if (!IPainter::SetFillState(state, force))
        return false;
    if (state.GetMode() < 2)
        glPolygonMode(GL_FRONT_AND_BACK, state.GetMode() == 0 ? GL_FILL : GL_LINE);
    return true;
}

bool CFresco::SetShadeState(const CShadeState& state, bool force)
{
    if (!IPainter::SetShadeState(state, force))
        return false;
    if (state.GetMode() < 2)
        glShadeModel(state.GetMode() == 0 ? GL_FLAT : GL_SMOOTH);
    return true;
}

bool CFresco::SetLightingState(const CLightingState& state, bool force)
{
    if (!IPainter::SetLightingState(state, force))
        return false;
    if (state.GetEnabled()) {
        glEnable(GL_LIGHTING);
    } else {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
    }
    // Sent whether or not lighting is enabled, so GL's ambient value matches the state in both
    // cases.
    GLfloat ambient[4];
    Color4(state.GetAmbient(), ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    return true;
}

bool CFresco::SetPointSpriteState(const CPointSpriteState& state, bool force)
{
    if (!IPainter::SetPointSpriteState(state, force))
        return false;
    if (!state.GetEnabled()) {
        glDisable(GL_POINT_SPRITE);
        return true;
    }
    glEnable(GL_POINT_SPRITE);
    const tVector3 attenuation = state.GetAttenuation();
    const GLfloat coefficients[3] = {attenuation.x, attenuation.y, attenuation.z};
    glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, coefficients);
    // glPointSize reports an error for sizes of zero or less, so such a size keeps the previous
    // one.
    if (state.GetCurrSize() > 0.0f)
        glPointSize(state.GetCurrSize());
    glPointParameterf(GL_POINT_FADE_THRESHOLD_SIZE, state.GetFade());
    glPointParameterf(GL_POINT_SIZE_MIN, state.GetSizeMin());
    glPointParameterf(GL_POINT_SIZE_MAX, state.GetSizeMax());
    // Coordinate replacement is set for the active texture unit only, so unit 0 is chosen first.
    // It remains the active unit afterwards.
    glActiveTexture(GL_TEXTURE0);
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
    return true;
}

bool CFresco::SetStencilState(const CStencilState& state, bool force)
{
    if (!IPainter::SetStencilState(state, force))
        return false;
    state.GetEnabled() ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
    const GLboolean color = state.GetColorEnabled() ? GL_TRUE : GL_FALSE;
    // The colour mask travels with the stencil state, which allows a pass that writes only stencil
    // values. It applies even when the stencil test itself is disabled.
    glColorMask(color, color, color, color);
    glStencilFunc(StencilFunction(state.GetComparrison()), static_cast<GLint>(state.GetRef()), state.GetMask());
    glStencilOp(StencilOperation(state.GetFailOp()), StencilOperation(state.GetZFailOp()),
                StencilOperation(state.GetZPassOp()));
    return true;
}

bool CFresco::SetMaterialState(const CMaterialState& state, bool force)
{
    if (!IPainter::SetMaterialState(state, force))
        return false;
    GLfloat color[4];
    Color4(state.GetAmbient(), color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, color);
    Color4(state.GetDiffuse(), color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, color);
    Color4(state.GetSpecular(), color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, color);
    Color4(state.GetEmissive(), color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, color);
    const int shininess = state.GetShininess();
    // GL accepts a shininess from 0 to 128 and rejects others with an error, so 200 is sent as 128
    // and -5 as 0.
    glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, shininess < 0 ? 0 : (shininess > 128 ? 128 : shininess));
    return true;
}

bool CFresco::SetTextureState(int unit, const CTextureState& state, bool force)
{
    if (!IPainter::SetTextureState(unit, state, force))
        return false;
    // The environment mode belongs to the unit, but the filter, wrap, border and anisotropy
    // settings are stored in the texture bound to it. A texture should therefore be bound with
    // SetTexture before its state is set, or the previous texture is changed instead.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    if (m_fAnisotropy >= 1.0f)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, m_fAnisotropy);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(ApplyMode(state.GetApplyMode())));
    // The border colour is a four-component parameter: the packed value gives red in
    // bits 0-7, green 8-15, blue 16-23 and alpha 24-31.
    const uint32_t border = state.GetBorderColor();
    const GLfloat borderColor[4] = {(border & 0xFF) / 255.0f, ((border >> 8) & 0xFF) / 255.0f,
                                    ((border >> 16) & 0xFF) / 255.0f, ((border >> 24) & 0xFF) / 255.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, borderColor);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(Wrap(state.GetCoordModeU())));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(Wrap(state.GetCoordModeV())));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, state.GetFilter() == 0 ? GL_NEAREST : GL_LINEAR);
    GLint bound = 0;
    // The state does not say which texture it will apply to, so GL is asked for the bound name.
    // MinFilter needs it to find out whether that texture has mip levels.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(MinFilter(state.GetMipFilter(),
                                                 COGLTexture::NameHasMipLevels(static_cast<unsigned>(bound)))));
    return true;
}

bool CFresco::SetTextureCombineState(int unit, const CTextureCombineState& state, bool force)
{
    if (!IPainter::SetTextureCombineState(unit, state, force))
        return false;
    // These settings affect drawing only while the unit's environment mode is GL_COMBINE, which
    // SetTextureState selects for apply mode 5.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    GLfloat color[4];
    Color4(state.GetBlendColor(), color);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<GLint>(CombineFunction(state.GetFuncRGB())));
    const GLenum alphaFunction = CombineFunction(state.GetFuncAlpha());
    // For a dot product the alpha function already set on this unit stays in force.
    if (alphaFunction != GL_DOT3_RGB && alphaFunction != GL_DOT3_RGBA)  // the alpha combiner has no dot products
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, static_cast<GLint>(alphaFunction));
    const GLenum operandRGB[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    const GLenum operandAlpha[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    const GLenum sourceRGB[3] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB};
    const GLenum sourceAlpha[3] = {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA};
    const unsigned opRGB[3] = {state.GetOp0RGB(), state.GetOp1RGB(), state.GetOp2RGB()};
    const unsigned opAlpha[3] = {state.GetOp0Alpha(), state.GetOp1Alpha(), state.GetOp2Alpha()};
    const unsigned srcRGB[3] = {state.GetSrc0RGB(), state.GetSrc1RGB(), state.GetSrc2RGB()};
    const unsigned srcAlpha[3] = {state.GetSrc0Alpha(), state.GetSrc1Alpha(), state.GetSrc2Alpha()};
    // Index i is the combiner argument, and each array holds that argument's entry at i. For
    // example, opRGB[1] equal to 3 sets GL_OPERAND1_RGB to one minus source alpha.
    for (int i = 0; i < 3; ++i) {
        glTexEnvi(GL_TEXTURE_ENV, operandRGB[i], static_cast<GLint>(CombineOperandRGB(opRGB[i], i)));
        glTexEnvi(GL_TEXTURE_ENV, operandAlpha[i], static_cast<GLint>(CombineOperandAlpha(opAlpha[i])));
    }
    for (int i = 0; i < 3; ++i) {
        glTexEnvi(GL_TEXTURE_ENV, sourceRGB[i], static_cast<GLint>(CombineSource(srcRGB[i], i)));
        glTexEnvi(GL_TEXTURE_ENV, sourceAlpha[i], static_cast<GLint>(CombineSource(srcAlpha[i], i)));
    }
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, CombineScale(state.GetScaleRGB()));
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, CombineScale(state.GetScaleAlpha()));
    return true;
}

bool CFresco::SetLightState(int index, const CLightState& state, bool force)
{
    // The index is checked before the base sees it, so a bad one neither reaches the stored lights
    // nor produces an invalid GL light name.
    if (index < 0 || index >= static_cast<int>(kNumLights) || !IPainter::SetLightState(index, state, force))
        return false;
    const GLenum light = GL_LIGHT0 + static_cast<GLenum>(index);
    glEnable(light);
    GLfloat color[4];
    Color4(state.GetAmbient(), color);
    glLightfv(light, GL_AMBIENT, color);
    Color4(state.GetDiffuse(), color);
    glLightfv(light, GL_DIFFUSE, color);
    Color4(state.GetSpecular(), color);
    glLightfv(light, GL_SPECULAR, color);
    // GL transforms the position by the current model-view matrix during the call. The view should
    // already be set and no world matrix loaded if positions are given in world space.
    const tVector3& p = state.GetPosition();
    const tVector3& d = state.GetDirection();
    const GLfloat point[4] = {p.x, p.y, p.z, 1.0f};
    switch (state.GetType()) {
    case 1: {
        // A fourth component of 0 makes GL treat the vector as a direction to a light at infinity,
        // to which attenuation does not apply. The other types use 1 and so have a real position.
        const GLfloat direction[4] = {d.x, d.y, d.z, 0.0f};
        glLightfv(light, GL_POSITION, direction);
        break;
    }
    case 0:
    case 2:
        glLightfv(light, GL_POSITION, point);
        glLightf(light, GL_CONSTANT_ATTENUATION, state.GetConstantAttenuation());
        glLightf(light, GL_LINEAR_ATTENUATION, state.GetLinearAttenuation());
        glLightf(light, GL_QUADRATIC_ATTENUATION, state.GetQuadraticAttenuation());
        if (state.GetType() == 2) {
            glLightf(light, GL_SPOT_EXPONENT, state.GetFalloff());
            glLightf(light, GL_SPOT_CUTOFF, state.GetPhi() * 57.32484f);
        }
        break;
    default: break;
    }
    return true;
}

bool CFresco::SetMatrix(unsigned which, const tMatrix4x4& matrix)
{
    if (!IPainter::SetMatrix(which, matrix))
        return false;
    switch (which) {
    case MATRIX_VIEW:
        glMatrixMode(GL_MODELVIEW);
        // The stack holds the bare view below a working top. Starting from V, WV, the pop leaves
        // V, the load replaces it with the new view N, and the push gives N, N. The depth stays at
        // two, and the old world is gone from the top, so the world must be set again after each
        // view change.
        glPopMatrix();
        glLoadMatrixf(matrix.m);
        glPushMatrix();
        break;
    case MATRIX_PROJECTION:
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(matrix.m);
        // Model-view is the mode in force between calls, so each case leaves it selected.
        glMatrixMode(GL_MODELVIEW);
        break;
    case MATRIX_WORLD: {
        // The top becomes the view times the world in one load; the bare view below it stays.
        tMatrix4x4 modelView;
        // Uses the view stored in the base, so the view must be set before the world. Since the
        // top is loaded whole, successive worlds replace each other and do not accumulate.
        MatrixMultiply(modelView, matrix, m_Matrices[MATRIX_VIEW]);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(modelView.m);
        break;
    }
    default: break;
    }
    return true;
}

// ---- Textures and drawing

bool CFresco::SetTexture(int unit, ITexture* texture)
{
    if (unit < 0 || unit >= static_cast<int>(kNumTextureUnits))
        return false;
    // The unit becomes active even if the texture is then refused. In that case the earlier
    // binding and enable flag stay, so DisableTexture is needed to draw without a texture.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    const COGLTexture* gl = dynamic_cast<const COGLTexture*>(texture);
    if (gl == nullptr || gl->GetTextureName() == COGLTexture::kNoTexture)
        return false;
    glBindTexture(GL_TEXTURE_2D, gl->GetTextureName());
    glEnable(GL_TEXTURE_2D);
    return true;
}

bool CFresco::DisableTexture(int unit)
{
    if (unit < 0 || unit >= static_cast<int>(kNumTextureUnits))
        return false;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glDisable(GL_TEXTURE_2D);
    return true;
}

// Works out which arrays this vertex buffer needs, then lets SetArray change only those that
// differ from the last draw. Returns false, before touching GL, for a null pointer, another buffer
// class or a buffer with no vertices.
bool CFresco::SetUpStreams(IVertexBuffer* vertices, bool indexed)
{
    const COGLVertexBuffer* buffer = dynamic_cast<const COGLVertexBuffer*>(vertices);
    if (buffer == nullptr || buffer->GetNumVertices() == 0)
        return false;
    // GL may give a deleted buffer's name to a new buffer, so a recorded name could look unchanged
    // while the array no longer points to it. A changed deletion count therefore discards the
    // record, as a change of context does.
    if (!m_bArraysKnown || m_nArraysDeletedBuffers != COGLVertexBuffer::GetDeletedBuffers())
        ResetArrays();
    // Each stream from its device buffer when the vertex buffer is cached, else from memory.
    const auto stream = [buffer](unsigned stream, int components) {
        const unsigned name = buffer->GetCached() ? buffer->GetBufferName(stream) : 0;
        // With a buffer name the pointer is an offset into that buffer, and null means its start.
        // Without one it is the address of the stream in memory.
        return tArray{true, name, name != 0 ? nullptr : buffer->GetStreamData(stream), components};
    };
    // Entries start out disabled, so a field that this buffer lacks is switched off even if the
    // previous draw used it.
    tArray wanted[NUM_ARRAYS] = {};
    if (buffer->HasField(VERTEX_COLOR))
        wanted[ARRAY_COLOR] = stream(COGLVertexBuffer::STREAM_COLOR, 4);
    if (buffer->HasField(VERTEX_NORMAL))
        wanted[ARRAY_NORMAL] = stream(COGLVertexBuffer::STREAM_NORMAL, 3);
    if (buffer->HasField(VERTEX_POSITION))
        wanted[ARRAY_POSITION] = stream(COGLVertexBuffer::STREAM_POSITION, 3);
    for (unsigned unit = 0; unit < m_nMaxTextures && unit < kNumTextureUnits; ++unit) {
        // A unit uses its own coordinate set if the buffer has it, otherwise set 0, otherwise
        // none; kNumTexCoordSets stands for none. A buffer with only set 0 thus feeds the same
        // coordinates to every unit in the loop.
        const unsigned set =
            unit < kNumTexCoordSets && buffer->HasField(VertexTexCoordField(unit)) ? unit : kNumTexCoordSets;
        const unsigned chosen = set < kNumTexCoordSets ? set : (buffer->HasField(VERTEX_TEXCOORD0) ? 0 : set);
        if (chosen < kNumTexCoordSets)
            wanted[ARRAY_TEXCOORD0 + unit] = stream(COGLVertexBuffer::STREAM_TEXCOORD0 + chosen, 2);
    }
    // Indexed draws carry skinning data in the last two texture units, replacing any coordinates
    // chosen for them above. With eight units in use, bone indices go to unit 6 and weights to
    // unit 7. The lower bound of 2 keeps the unsigned subtraction from wrapping.
    if (indexed && m_nMaxTextures >= 2 && m_nMaxTextures <= kNumTextureUnits) {
        const struct {
            unsigned field, stream, unit;
        } skin[] = {{VERTEX_BONE_INDICES, COGLVertexBuffer::STREAM_BONE_INDICES, m_nMaxTextures - 2},
                    {VERTEX_WEIGHTS, COGLVertexBuffer::STREAM_WEIGHTS, m_nMaxTextures - 1}};
        for (const auto& s : skin)
            if (buffer->HasField(s.field))
                wanted[ARRAY_TEXCOORD0 + s.unit] = stream(s.stream, 4);
    }
    // Outside draws no array buffer is bound and client unit 0 is selected.
    unsigned bound = 0, clientUnit = 0;
    // bound and clientUnit carry the current GL selection from slot to slot, so slots sharing a
    // buffer bind it once.
    for (unsigned slot = 0; slot < NUM_ARRAYS; ++slot)
        SetArray(slot, wanted[slot], bound, clientUnit);
    // Each array remembers the buffer that was bound when its pointer was set, so unbinding now
    // does not affect the draw. It restores the starting point that the next call assumes.
    if (bound != 0)
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (clientUnit != 0)
        glClientActiveTexture(GL_TEXTURE0);
    return true;
}

void CFresco::SetArray(unsigned slot, const tArray& wanted, unsigned& bound, unsigned& clientUnit)
{
    tArray& current = m_Arrays[slot];
    // For a disabled slot only the enabled flag counts, because its old pointer no longer matters.
    // An enabled slot must match in full to be skipped.
    if (wanted.enabled ? current == wanted : !current.enabled)
        return;
    static const GLenum kArrays[] = {GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_VERTEX_ARRAY};
    const GLenum array = slot < ARRAY_TEXCOORD0 ? kArrays[slot] : GL_TEXTURE_COORD_ARRAY;
    // Texture coordinate arrays are enabled and set per client unit, so the unit must be selected
    // before either step. The other arrays do not depend on it.
    if (slot >= ARRAY_TEXCOORD0 && clientUnit != slot - ARRAY_TEXCOORD0) {
        clientUnit = slot - ARRAY_TEXCOORD0;
        glClientActiveTexture(GL_TEXTURE0 + clientUnit);
    }
    if (!wanted.enabled) {
        glDisableClientState(array);
        current = wanted;
        return;
    }
    if (!current.enabled)
        glEnableClientState(array);
    // The gl...Pointer calls below read the bound array buffer to decide whether their argument is
    // an offset or an address, so the binding has to be right first, including 0 for memory.
    if (bound != wanted.buffer) {
        glBindBuffer(GL_ARRAY_BUFFER, wanted.buffer);
        bound = wanted.buffer;
    }
    switch (slot) {
    // Stride 0 means tightly packed elements: each stream holds one attribute only. Colours are
    // four bytes, the other streams are floats.
    case ARRAY_COLOR: glColorPointer(4, GL_UNSIGNED_BYTE, 0, wanted.data); break;
    case ARRAY_NORMAL: glNormalPointer(GL_FLOAT, 0, wanted.data); break;
    case ARRAY_POSITION: glVertexPointer(3, GL_FLOAT, 0, wanted.data); break;
    default: glTexCoordPointer(wanted.components, GL_FLOAT, 0, wanted.data); break;
    }
    // Recorded only after GL has been changed, so the next draw compares against what is really
    // set.
    current = wanted;
}

// Puts the current context's arrays into a known state by disabling them all, then clears the
// record to match. Every array the next draw needs is then set again in full. It ends on client
// unit 0, as SetUpStreams expects.
void CFresco::ResetArrays()
{
    for (unsigned unit = 0; unit < kNumTextureUnits; ++unit) {
        glClientActiveTexture(GL_TEXTURE0 + unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glClientActiveTexture(GL_TEXTURE0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    for (tArray& array : m_Arrays)
        array = tArray{};
    m_bArraysKnown = true;
    m_nArraysDeletedBuffers = COGLVertexBuffer::GetDeletedBuffers();
}

bool CFresco::DrawPrimitive(IVertexBuffer* buffer, unsigned primitive)
{
    // Runs first because it also rejects a null buffer, which the draw call would otherwise
    // dereference. The draw covers all vertices from the first.
    if (!SetUpStreams(buffer, false))
        return false;
    glDrawArrays(Primitive(primitive), 0, static_cast<GLsizei>(buffer->GetNumVertices()));
    return true;
}

bool CFresco::DrawIndexedPrimitive(IIndexBuffer* indices, IVertexBuffer* buffer, unsigned primitive)
{
    const COGLIndexBuffer* index = dynamic_cast<const COGLIndexBuffer*>(indices);
    // The index buffer is checked first, so a refused draw leaves the vertex arrays alone.
    if (index == nullptr || index->GetNumIndices() == 0 || !SetUpStreams(buffer, true))
        return false;
    const bool device = index->GetCached() && index->GetBufferName() != 0;
    // Every indexed draw binds its element buffer, so it may stay bound after the draw;
    // binding the one already bound costs the driver nothing.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, device ? index->GetBufferName() : 0);
    // With an element buffer bound the last argument is an offset, here 0; otherwise it is the
    // address of the indices in memory.
    glDrawElements(Primitive(primitive), static_cast<GLsizei>(index->GetNumIndices()), GL_UNSIGNED_INT,
                   device ? nullptr : index->GetIndices());
    return true;
}

bool CFresco::DrawIndexedArray(const unsigned* indices, IVertexBuffer* buffer, unsigned primitive, int count)
{
    if (indices == nullptr || count <= 0 || !SetUpStreams(buffer, true))
        return false;
    // DrawIndexedPrimitive may have left an element buffer bound, and GL would then read the
    // indices pointer as an offset into it. The array must stay valid only until the call returns.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDrawElements(Primitive(primitive), count, GL_UNSIGNED_INT, indices);
    return true;
}
