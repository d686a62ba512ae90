#pragma once
// The OpenGL back end of IPainter: drawing targets with their contexts (SDL OpenGL
// contexts on the platform's windows, GLEW loaded once the first exists), mode changes,
// frames, the resource factories, and the translation of the render-state records,
// matrices and vertex streams into OpenGL 1.5 state and draws. 4 lights, 4 texture
// units.

#include "IPainter.h"

#include <map>

struct tRenderTarget {
    WindowHandle window;
    int width;
    int height;
    PYX::tGLContext* context;
};

class CFresco : public IPainter {
public:
    static constexpr unsigned kNumLights = 4;
    static constexpr unsigned kNumTextureUnits = 4;

    CFresco();
    ~CFresco() override;

    using IPainter::Create;
    bool Create(WindowHandle window, int width, int height, bool windowed, const tBufferParams& params) override;
    bool AddTarget(WindowHandle window, int width, int height, const tBufferParams& params) override;
    bool RemoveTarget(WindowHandle window) override;
    bool SetTarget(WindowHandle window) override;
    bool Destroy() override;
    bool ChangeMode(WindowHandle& window, int width, int height, bool windowed, const tBufferParams& params) override;

    bool ClearDepthBuffer() override;
    bool ClearStencilBuffer() override;
    bool ClearColorBuffer() override;
    bool ClearAllBuffers() override;
    bool EnableMultisample() override;
    bool DisableMultisample() override;
    bool Present() override;

    bool DrawIndexedArray(const unsigned* indices, IVertexBuffer* buffer, unsigned primitive, int count) override;
    bool DrawIndexedPrimitive(IIndexBuffer* indices, IVertexBuffer* buffer, unsigned primitive) override;
    bool DrawPrimitive(IVertexBuffer* buffer, unsigned primitive) override;
    bool SetTexture(int unit, ITexture* texture) override;
    bool DisableTexture(int unit) override;

    bool SetAlphaState(const CAlphaState& state, bool force) override;
    bool SetCullState(const CCullState& state, bool force) override;
    bool SetDepthState(const CDepthState& state, bool force) override;
    bool SetFillState(const CFillState& state, bool force) override;
    bool SetShadeState(const CShadeState& state, bool force) override;
    bool SetLightingState(const CLightingState& state, bool force) override;
    bool SetPointSpriteState(const CPointSpriteState& state, bool force) override;
    bool SetStencilState(const CStencilState& state, bool force) override;
    bool SetMaterialState(const CMaterialState& state, bool force) override;
    bool SetTextureState(int unit, const CTextureState& state, bool force) override;
    bool SetTextureCombineState(int unit, const CTextureCombineState& state, bool force) override;
    bool SetLightState(int index, const CLightState& state, bool force) override;
    bool SetMatrix(unsigned which, const tMatrix4x4& matrix) override;

    IVertexBuffer* CreateVertexBuffer() override;
    IIndexBuffer* CreateIndexBuffer() override;
    ITexture* CreateTexture() override;
    IBaseShader* CreateShader() override;
    void SetClearColor(unsigned color) override;

    size_t GetNumTargets() const { return m_Targets.size(); }
    const tRenderTarget* GetCurrentTarget() const { return m_pCurrentTarget; }
    const tRenderTarget* GetFirstTarget() const { return m_pFirstTarget; }

protected:
    WindowHandle CreateOwnWindow(InstanceHandle instance, WindowProcedure procedure, const char* title, int width,
                                 int height, bool windowed, const tBufferParams& params) override;
    bool DestroyOwnWindow() override;

private:
    void FreeTarget(tRenderTarget*& target);
    void FreeAllTargets();
    // The client arrays of the current context: colour, normal, position, then the
    // texture coordinates of each unit. A draw leaves its arrays on, and the next changes
    // only what differs: switching arrays on and off and pointing them anew around every
    // draw makes the driver validate its vertex state again each time.
    enum : unsigned {
        ARRAY_COLOR,
        ARRAY_NORMAL,
        ARRAY_POSITION,
        ARRAY_TEXCOORD0,
        NUM_ARRAYS = ARRAY_TEXCOORD0 + kNumTextureUnits
    };
    struct tArray {
        bool enabled;
        unsigned buffer;   // device buffer, 0 for a memory array
        const void* data;  // the memory array, or null for the start of the device buffer
        int components;
        bool operator==(const tArray& other) const
        {
            return enabled == other.enabled && buffer == other.buffer && data == other.data &&
                   components == other.components;
        }
    };

    // Feeds the vertex buffer's streams to the arrays; indexed draws also feed the skin
    // streams to the last two units.
    bool SetUpStreams(IVertexBuffer* buffer, bool indexed);
    // Brings one array to the wanted state; bound is the array buffer now bound, clientUnit
    // the client texture unit now selected.
    void SetArray(unsigned slot, const tArray& wanted, unsigned& bound, unsigned& clientUnit);
    // Switches every array of the current context off: after a context change, and once
    // device buffers were deleted, whose names OpenGL may hand out again.
    void ResetArrays();
    void PrepareModelViewStack();
    // Brings a context made for a new window the clear colour, the matrices and every
    // state that the cache holds as current.
    void ReapplyCurrentState();

    std::map<WindowHandle, tRenderTarget*> m_Targets;
    tRenderTarget* m_pCurrentTarget;
    tRenderTarget* m_pFirstTarget;
    tArray m_Arrays[NUM_ARRAYS];
    bool m_bArraysKnown;
    unsigned m_nArraysDeletedBuffers;
    // What SetTextureState gives each texture; 0 leaves anisotropy alone.
    float m_fAnisotropy;
};
