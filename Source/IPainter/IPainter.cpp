/*
 * Holds the device-independent half of the renderer: the cached state records, the matrices, the
 * gamma ramp and the game window. The start-up Create makes a window and passes it to the virtual
 * second Create, whose base body builds default records and sends them through the virtual
 * setters. From then on each setter compares against its record and reports whether anything
 * changed. Destroy frees the records first and then the window, which goes only if this object
 * made it. The texture and light arrays are sized by limits that must be set before the base
 * Create runs.
 */
#include "IPainter.h"

#include "Matrix.h"
#include "core/MemManager.h"

#include <cmath>
#include <cstring>

namespace {

template <typename T>
T* MakeRecord()
{
    T* record = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(record, 1);
}

// The caching rule of every state setter.
template <typename T>
bool Cache(T* cached, const T& state, bool force)
{
    // The null test comes before force, so even a forced set is refused until Create has made the
    // record.
    if (cached == nullptr || (!force && *cached == state))
        return false;
    *cached = state;
    return true;
}

// Takes a signed index so that a negative one is refused before the cast; with a count of 8,
// indices 0 to 7 pass.
bool InRange(int index, unsigned count)
{
    return index >= 0 && static_cast<unsigned>(index) < count;
}

int ColorBits(const tBufferParams& params)
{
    switch (params.words[0]) {
    case 1: return 24;
    case 2:
    case 3:
    case 4: return 16;
    default: return 32;
    }
}

}  // namespace

// Both limits start at 0. Unless a derived class raises them before the base Create, no texture or
// light records are made and the indexed setters refuse every index.
IPainter::IPainter()
    : m_nWidth(0), m_nHeight(0), m_nMaxLights(0), m_nMaxTextures(0), m_nClearColor(0), m_hInstance(nullptr),
      m_bOwnWindow(false), m_pTitle(nullptr), m_pWindow(nullptr), m_bWindowed(false), m_pWindowProcedure(nullptr),
      m_nSavedRamp(), m_bRampSaved(false), m_fGamma(1.0f), m_pShaderContext(nullptr),
      m_nVertexProfile(PYX::SHADER_PROFILE_UNKNOWN), m_nFragmentProfile(PYX::SHADER_PROFILE_UNKNOWN),
      m_pAlphaState(nullptr), m_pCullState(nullptr), m_pDepthState(nullptr), m_pFillState(nullptr),
      m_pShadeState(nullptr), m_pMaterialState(nullptr), m_pLightingState(nullptr), m_pPointSpriteState(nullptr),
      m_pStencilState(nullptr), m_pTextureStates(nullptr), m_pTextureCombineStates(nullptr), m_pLightStates(nullptr)
{
    for (tMatrix4x4& matrix : m_Matrices)
        MatrixIdentity(matrix);
}

IPainter::~IPainter()
{
    // The qualified name is needed because Destroy is pure virtual: it calls the base body
    // directly. The derived part is already gone here, so DestroyOwnWindow also runs in its base
    // version.
    IPainter::Destroy();
}

bool IPainter::Create(WindowHandle& window, InstanceHandle instance, WindowProcedure procedure, const char* title,
                      int width, int height, bool windowed, const tBufferParams& params)
{
    // The caller's handle is overwritten even on failure, when it becomes null.
    window = CreateOwnWindow(instance, procedure, title, width, height, windowed, params);
    if (window == nullptr)
        return false;
    // A virtual call, so the back end's override runs and reaches the base body from there.
    return Create(window, width, height, windowed, params);
}

bool IPainter::Create(WindowHandle window, int width, int height, bool windowed, const tBufferParams& params)
{
    m_nWidth = width;
    m_nHeight = height;
    m_pWindow = window;
    m_bWindowed = windowed;

    CMemManager* memory = CMemManager::GetInstance();
    // Each old record is freed before its replacement is made, so that a second Create does not
    // leak the first set.
    memory->DeleteObject(m_pFillState);
    // The member is assigned first and the same record is then passed to the setter. Compared with
    // itself it would count as unchanged, so force is needed to get true back and let an override
    // apply the defaults to the device.
    SetFillState(*(m_pFillState = MakeRecord<CFillState>()), true);
    memory->DeleteObject(m_pDepthState);
    SetDepthState(*(m_pDepthState = MakeRecord<CDepthState>()), true);
    memory->DeleteObject(m_pCullState);
    SetCullState(*(m_pCullState = MakeRecord<CCullState>()), true);
    memory->DeleteObject(m_pAlphaState);
    SetAlphaState(*(m_pAlphaState = MakeRecord<CAlphaState>()), true);
    memory->DeleteObject(m_pShadeState);
    SetShadeState(*(m_pShadeState = MakeRecord<CShadeState>()), true);
    memory->DeleteObject(m_pMaterialState);
    SetMaterialState(*(m_pMaterialState = MakeRecord<CMaterialState>()), true);
    memory->DeleteObject(m_pLightingState);
    SetLightingState(*(m_pLightingState = MakeRecord<CLightingState>()), true);
    memory->DeleteObject(m_pPointSpriteState);
    SetPointSpriteState(*(m_pPointSpriteState = MakeRecord<CPointSpriteState>()), true);
    memory->DeleteObject(m_pStencilState);
    SetStencilState(*(m_pStencilState = MakeRecord<CStencilState>()), true);

    memory->DeleteObject(m_pTextureStates);
    memory->DeleteObject(m_pTextureCombineStates);
    if (m_nMaxTextures > 0) {
        memory->AllocateObjectDirect(m_pTextureStates, static_cast<int>(m_nMaxTextures));
        memory->AllocateObjectDirect(m_pTextureCombineStates, static_cast<int>(m_nMaxTextures));
        for (unsigned i = 0; i < m_nMaxTextures; ++i) {
            // Gives record i the unit number i, matching its place in the array.
            m_pTextureStates[i].SetTextureUnit(i);
            m_pTextureCombineStates[i].SetTextureUnit(i);
        }
    }

    // The result decides whether SetBrightness may act and whether DestroyOwnWindow has a ramp to
    // restore.
    m_bRampSaved = PYX::GetGammaRamp(m_pWindow, m_nSavedRamp[0], m_nSavedRamp[1], m_nSavedRamp[2]);

    memory->DeleteObject(m_pLightStates);
    if (m_nMaxLights > 0) {
        memory->AllocateObjectDirect(m_pLightStates, static_cast<int>(m_nMaxLights));
        for (unsigned i = 0; i < m_nMaxLights; ++i)
            SetLightState(static_cast<int>(i), m_pLightStates[i], false);
    }

    m_BufferParams = params;
    return true;
}

bool IPainter::Destroy()
{
    CMemManager* memory = CMemManager::GetInstance();
    memory->DeleteObject(m_pAlphaState);
    memory->DeleteObject(m_pCullState);
    memory->DeleteObject(m_pDepthState);
    memory->DeleteObject(m_pFillState);
    memory->DeleteObject(m_pShadeState);
    memory->DeleteObject(m_pMaterialState);
    memory->DeleteObject(m_pLightingState);
    memory->DeleteObject(m_pPointSpriteState);
    memory->DeleteObject(m_pStencilState);
    memory->DeleteObject(m_pTextureStates);
    memory->DeleteObject(m_pTextureCombineStates);
    memory->DeleteObject(m_pLightStates);
    // Returns false for a window supplied by the caller, which stays open; Destroy still succeeds.
    DestroyOwnWindow();
    return true;
}

// Records the new mode only. The window handle is ignored, and neither the window nor the cached
// states are touched.
bool IPainter::ChangeMode(WindowHandle&, int width, int height, bool windowed, const tBufferParams& params)
{
    m_nWidth = width;
    m_nHeight = height;
    m_bWindowed = windowed;
    m_BufferParams = params;
    return true;
}

bool IPainter::SetAlphaState(const CAlphaState& state, bool force)
{
    return Cache(m_pAlphaState, state, force);
}

bool IPainter::SetCullState(const CCullState& state, bool force)
{
    return Cache(m_pCullState, state, force);
}

bool IPainter::SetDepthState(const CDepthState& state, bool force)
{
    return Cache(m_pDepthState, state, force);
}

bool IPainter::SetFillState(const CFillState& state, bool force)
{
    return Cache(m_pFillState, state, force);
}

bool IPainter::SetShadeState(const CShadeState& state, bool force)
{
    return Cache(m_pShadeState, state, force);
}

bool IPainter::SetLightingState(const CLightingState& state, bool force)
{
    return Cache(m_pLightingState, state, force);
}

bool IPainter::SetPointSpriteState(const CPointSpriteState& state, bool force)
{
    return Cache(m_pPointSpriteState, state, force);
}

bool IPainter::SetStencilState(const CStencilState& state, bool force)
{
    return Cache(m_pStencilState, state, force);
}

bool IPainter::SetMaterialState(const CMaterialState& state, bool force)
{
    return Cache(m_pMaterialState, state, force);
}

bool IPainter::SetTextureState(int unit, const CTextureState& state, bool force)
{
    // The array is tested here because Cache could not catch it: the address of element 3 of a
    // null array is not itself null.
    if (!InRange(unit, m_nMaxTextures) || m_pTextureStates == nullptr)
        return false;
    return Cache(&m_pTextureStates[unit], state, force);
}

bool IPainter::SetTextureCombineState(int unit, const CTextureCombineState& state, bool force)
{
    if (!InRange(unit, m_nMaxTextures) || m_pTextureCombineStates == nullptr)
        return false;
    return Cache(&m_pTextureCombineStates[unit], state, force);
}

bool IPainter::SetLightState(int index, const CLightState& state, bool force)
{
    if (!InRange(index, m_nMaxLights) || m_pLightStates == nullptr)
        return false;
    return Cache(&m_pLightStates[index], state, force);
}

bool IPainter::ClearLightState(int index)
{
    // Unforced, so a light whose cached record already equals the default gives false, as does an
    // index out of range.
    return SetLightState(index, CLightState(), false);
}

bool IPainter::SetMatrix(unsigned which, const tMatrix4x4& matrix)
{
    if (which >= NUM_MATRICES)
        return false;
    m_Matrices[which] = matrix;
    return true;
}

const tMatrix4x4& IPainter::GetMatrix(unsigned which) const
{
    // Built once, on the first call, so the reference returned for a bad slot stays valid after
    // the call. For a good slot the reference is to the live matrix, and a later SetMatrix shows
    // through it.
    static const tMatrix4x4 identity = [] {
        tMatrix4x4 m;
        return MatrixIdentity(m);
    }();
    return which < NUM_MATRICES ? m_Matrices[which] : identity;
}

bool IPainter::ClearMatrix(unsigned which)
{
    tMatrix4x4 identity;
    return SetMatrix(which, MatrixIdentity(identity));
}

void IPainter::SetClearColor(unsigned color)
{
    m_nClearColor = color;
}

void IPainter::SetBrightness(float gamma)
{
    // Without a saved ramp the desktop could not be restored, so the gamma value is not stored
    // either.
    if (!m_bRampSaved)
        return;
    m_fGamma = gamma;
    uint16_t ramp[256];
    for (int k = 0; k < 256; ++k) {
        // Maps entry k to a 16-bit level, adding 0.5 to round. With gamma 2, entry 127 gives 0.5
        // squared, 0.25, and so 16384; entry 255 reaches 65535. A gamma above 1 darkens the middle
        // levels.
        double v = std::pow((k + 1) / 256.0, static_cast<double>(gamma)) * 65535.0 + 0.5;
        // Must come before the cast, since converting a double beyond the 16-bit range is
        // undefined. A gamma of -1 would give entry 0 a value 256 times the maximum.
        v = v < 0.0 ? 0.0 : (v > 65535.0 ? 65535.0 : v);
        ramp[k] = static_cast<uint16_t>(v);
    }
    // One ramp serves all three channels, so greys stay neutral.
    PYX::SetGammaRamp(m_pWindow, ramp, ramp, ramp);
}

const CTextureState* IPainter::GetTextureState(int unit) const
{
    return m_pTextureStates != nullptr && InRange(unit, m_nMaxTextures) ? &m_pTextureStates[unit] : nullptr;
}

const CTextureCombineState* IPainter::GetTextureCombineState(int unit) const
{
    return m_pTextureCombineStates != nullptr && InRange(unit, m_nMaxTextures) ? &m_pTextureCombineStates[unit]
                                                                                : nullptr;
}

const CLightState* IPainter::GetLightState(int index) const
{
    return m_pLightStates != nullptr && InRange(index, m_nMaxLights) ? &m_pLightStates[index] : nullptr;
}

WindowHandle IPainter::CreateOwnWindow(InstanceHandle instance, WindowProcedure procedure, const char* title,
                                       int width, int height, bool windowed, const tBufferParams& params)
{
    CMemManager* memory = CMemManager::GetInstance();
    const char* name = title ? title : "";
    // The title is copied before the old one is freed, so passing the current title again works. A
    // null title becomes an empty string, which still needs one byte for its terminator.
    char* copy = nullptr;
    memory->AllocateObjectDirect(copy, static_cast<int>(std::strlen(name) + 1));
    std::memcpy(copy, name, std::strlen(name) + 1);
    memory->DeleteObject(m_pTitle);
    m_pTitle = copy;
    // Set before the window exists, so that DestroyOwnWindow also releases the title after a
    // failed creation.
    m_bOwnWindow = true;
    m_hInstance = instance;
    m_pWindowProcedure = procedure;

    PYX::tWindowDesc desc;
    desc.title = m_pTitle;
    desc.width = width;
    desc.height = height;
    desc.windowed = windowed;
    desc.colorBits = ColorBits(params);
    desc.procedure = procedure;
    WindowHandle window = PYX::CreateGameWindow(desc);
    if (window == nullptr)
        return nullptr;
    m_pWindow = window;  // owned from here, even if the back end then fails to draw on it
    PYX::ShowCursorStep(windowed);
    return window;
}

bool IPainter::DestroyOwnWindow()
{
    if (!m_bOwnWindow)
        return false;
    // The ramp goes back while the window handle is still valid, because the call finds the
    // display through it.
    if (m_bRampSaved)
        PYX::SetGammaRamp(m_pWindow, m_nSavedRamp[0], m_nSavedRamp[1], m_nSavedRamp[2]);
    if (m_pTitle != nullptr) {
        PYX::DestroyGameWindow(m_pWindow);
        CMemManager::GetInstance()->DeleteObject(m_pTitle);
    }
    // Clearing these flags makes a second call return false and stops SetBrightness from acting on
    // a window that is gone.
    m_bRampSaved = false;
    m_bOwnWindow = false;
    m_pWindow = nullptr;
    m_hInstance = nullptr;
    return true;
}

bool IPainter::ResizeOwnWindow(int width, int height)
{
    // A full-screen window is refused, as is one supplied by the caller.
    if (!m_bOwnWindow || !m_bWindowed)
        return false;
    return PYX::ResizeGameWindow(m_pWindow, width, height);
}
