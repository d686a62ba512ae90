#pragma once
// The abstract renderer that the Engine and the game draw through. One instance exists
// per process: the plug-in makes it and CRendererFactory holds it. This base owns what
// every back end shares: the game window and the desktop gamma ramp, the cache of the
// current render states, the three matrices and the accessors. A back end overrides
// the device operations and calls the base first where a base body exists.
//
// Every state setter follows one rule: unless forced, a record equal to the cached one
// is skipped and the setter returns false; otherwise the record is copied into the
// cache and the setter returns true, and only then does the back end touch the device.

#include "MathTypes.h"
#include "PainterTypes.h"
#include "RenderStates.h"

#include <cstdint>

class ITexture;
class IVertexBuffer;
class IIndexBuffer;
class IBaseShader;

// The frame-buffer parameters of Create and ChangeMode. Word 0 picks the colour depth of
// a full-screen mode: 0 gives 32 bits, 1 gives 24, 2 to 4 give 16. No code reads the rest.
struct tBufferParams {
    uint32_t words[5] = {0, 0, 0, 0, 0};
};

class IPainter {
public:
    IPainter();
    // Runs the base Destroy: frees the states and removes the own window.
    virtual ~IPainter();
    // Copies would share the states and the window and free them twice.
    IPainter(const IPainter&) = delete;
    IPainter& operator=(const IPainter&) = delete;

    // --- Start-up and targets
    // The game's start-up call: makes the own window, then the second Create on it.
    virtual bool Create(WindowHandle& window, InstanceHandle instance, WindowProcedure procedure, const char* title,
                        int width, int height, bool windowed, const tBufferParams& params);
    // Back end first, then this base body: states made and applied, gamma ramp read.
    virtual bool Create(WindowHandle window, int width, int height, bool windowed, const tBufferParams& params) = 0;
    virtual bool AddTarget(WindowHandle window, int width, int height, const tBufferParams& params) = 0;
    virtual bool RemoveTarget(WindowHandle window) = 0;
    virtual bool SetTarget(WindowHandle window) = 0;
    // Base body: frees the states and arrays and removes the own window.
    virtual bool Destroy() = 0;
    // Base body stores the size, the flag and the parameters.
    virtual bool ChangeMode(WindowHandle& window, int width, int height, bool windowed,
                            const tBufferParams& params) = 0;

    // --- Frames: every game frame opens with ClearAllBuffers, EnableMultisample and
    // closes with DisableMultisample, Present.
    virtual bool ClearDepthBuffer() = 0;
    virtual bool ClearStencilBuffer() = 0;
    virtual bool ClearColorBuffer() = 0;
    virtual bool ClearAllBuffers() = 0;
    virtual bool EnableMultisample() = 0;
    virtual bool DisableMultisample() = 0;
    // False when the frame could not be shown.
    virtual bool Present() = 0;

    // --- Drawing (primitive codes PRIMITIVE_*; other values draw triangles)
    virtual bool DrawIndexedArray(const unsigned* indices, IVertexBuffer* buffer, unsigned primitive, int count) = 0;
    virtual bool DrawIndexedPrimitive(IIndexBuffer* indices, IVertexBuffer* buffer, unsigned primitive) = 0;
    virtual bool DrawPrimitive(IVertexBuffer* buffer, unsigned primitive) = 0;
    // False for null or a texture without a device texture.
    virtual bool SetTexture(int unit, ITexture* texture) = 0;
    virtual bool DisableTexture(int unit) = 0;

    // --- Render states (the caching rule above). Indexed states take a unit below
    // GetMaxTextures or a light below GetMaxLights; others are refused with false.
    virtual bool SetAlphaState(const CAlphaState& state, bool force);
    virtual bool SetCullState(const CCullState& state, bool force);
    virtual bool SetDepthState(const CDepthState& state, bool force);
    virtual bool SetFillState(const CFillState& state, bool force);
    virtual bool SetShadeState(const CShadeState& state, bool force);
    virtual bool SetLightingState(const CLightingState& state, bool force);
    virtual bool SetPointSpriteState(const CPointSpriteState& state, bool force);
    virtual bool SetStencilState(const CStencilState& state, bool force);
    virtual bool SetMaterialState(const CMaterialState& state, bool force);
    virtual bool SetTextureState(int unit, const CTextureState& state, bool force);
    virtual bool SetTextureCombineState(int unit, const CTextureCombineState& state, bool force);
    virtual bool SetLightState(int index, const CLightState& state, bool force);
    // SetLightState with a default light.
    virtual bool ClearLightState(int index);

    // --- Matrices: MATRIX_VIEW, MATRIX_PROJECTION, MATRIX_WORLD. Another slot is refused.
    virtual bool SetMatrix(unsigned which, const tMatrix4x4& matrix);
    virtual const tMatrix4x4& GetMatrix(unsigned which) const;
    virtual bool ClearMatrix(unsigned which);

    // --- Resources: new empty objects made through the memory manager; the caller owns them.
    virtual IVertexBuffer* CreateVertexBuffer() = 0;
    virtual IIndexBuffer* CreateIndexBuffer() = 0;
    virtual ITexture* CreateTexture() = 0;
    virtual IBaseShader* CreateShader() = 0;

    // Bits 0-7 red, 8-15 green, 16-23 blue.
    virtual void SetClearColor(unsigned color);

    // Sets the gamma ramp ((k + 1) / 256)^gamma of the window's display; nothing unless
    // the desktop ramp was read at Create.
    void SetBrightness(float gamma);

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    unsigned GetMaxLights() const { return m_nMaxLights; }
    unsigned GetMaxTextures() const { return m_nMaxTextures; }
    unsigned GetClearColor() const { return m_nClearColor; }
    WindowHandle GetHWND() const { return m_pWindow; }
    bool GetWindowed() const { return m_bWindowed; }
    bool GetOwnWindow() const { return m_bOwnWindow; }
    float GetGammaValue() const { return m_fGamma; }
    bool GetRampSaved() const { return m_bRampSaved; }
    const uint16_t* GetSavedRamp(unsigned channel) const { return channel < 3 ? m_nSavedRamp[channel] : nullptr; }
    ShaderContext GetCGContext() const { return m_pShaderContext; }
    ShaderProfile GetCGVertexProfile() const { return m_nVertexProfile; }
    ShaderProfile GetCGFragmentProfile() const { return m_nFragmentProfile; }
    const tBufferParams& GetBufferParams() const { return m_BufferParams; }

    // The cached records; null before Create (and out of range for the indexed ones).
    const CAlphaState* GetAlphaState() const { return m_pAlphaState; }
    const CCullState* GetCullState() const { return m_pCullState; }
    const CDepthState* GetDepthState() const { return m_pDepthState; }
    const CFillState* GetFillState() const { return m_pFillState; }
    const CShadeState* GetShadeState() const { return m_pShadeState; }
    const CMaterialState* GetMaterialState() const { return m_pMaterialState; }
    const CLightingState* GetLightingState() const { return m_pLightingState; }
    const CPointSpriteState* GetPointSpriteState() const { return m_pPointSpriteState; }
    const CStencilState* GetStencilState() const { return m_pStencilState; }
    const CTextureState* GetTextureState(int unit) const;
    const CTextureCombineState* GetTextureCombineState(int unit) const;
    const CLightState* GetLightState(int index) const;

protected:
    // Makes the own window; a back end switches the display first when not windowed.
    virtual WindowHandle CreateOwnWindow(InstanceHandle instance, WindowProcedure procedure, const char* title,
                                         int width, int height, bool windowed, const tBufferParams& params);
    // Restores the desktop ramp and removes the own window.
    virtual bool DestroyOwnWindow();
    // Keeps the window's top-left corner; own windowed windows only.
    virtual bool ResizeOwnWindow(int width, int height);

    int m_nWidth;
    int m_nHeight;
    unsigned m_nMaxLights;
    unsigned m_nMaxTextures;
    unsigned m_nClearColor;
    InstanceHandle m_hInstance;
    bool m_bOwnWindow;
    char* m_pTitle;
    WindowHandle m_pWindow;
    bool m_bWindowed;
    WindowProcedure m_pWindowProcedure;
    uint16_t m_nSavedRamp[3][256];
    bool m_bRampSaved;
    float m_fGamma;
    ShaderContext m_pShaderContext;
    ShaderProfile m_nVertexProfile;
    ShaderProfile m_nFragmentProfile;
    tBufferParams m_BufferParams;

    CAlphaState* m_pAlphaState;
    CCullState* m_pCullState;
    CDepthState* m_pDepthState;
    CFillState* m_pFillState;
    CShadeState* m_pShadeState;
    CMaterialState* m_pMaterialState;
    CLightingState* m_pLightingState;
    CPointSpriteState* m_pPointSpriteState;
    CStencilState* m_pStencilState;
    CTextureState* m_pTextureStates;
    CTextureCombineState* m_pTextureCombineStates;
    CLightState* m_pLightStates;

    tMatrix4x4 m_Matrices[NUM_MATRICES];
};
