// The renderer plug-in of the drawing benchmarks that measure the game's side of the
// work, not a device's: a renderer that keeps the base state cache and matrices but
// records nothing. Each benchmark's factory loads it from beside the program.

#include "CRecordingPainter.h"

namespace {

class CQuietPainter : public CRecordingPainter {
public:
    bool DrawIndexedArray(const unsigned*, IVertexBuffer* buffer, unsigned, int) override { return buffer != nullptr; }
    bool DrawIndexedPrimitive(IIndexBuffer* indices, IVertexBuffer* buffer, unsigned) override
    {
        return indices != nullptr && buffer != nullptr;
    }
    bool SetTexture(int, ITexture* texture) override { return texture != nullptr; }
    bool DisableTexture(int) override { return true; }
    bool SetMatrix(unsigned which, const tMatrix4x4& m) override { return IPainter::SetMatrix(which, m); }
    bool SetAlphaState(const CAlphaState& s, bool force) override { return IPainter::SetAlphaState(s, force); }
    bool SetCullState(const CCullState& s, bool force) override { return IPainter::SetCullState(s, force); }
    bool SetDepthState(const CDepthState& s, bool force) override { return IPainter::SetDepthState(s, force); }
    bool SetTextureState(int unit, const CTextureState& s, bool force) override
    {
        return IPainter::SetTextureState(unit, s, force);
    }
    bool SetTextureCombineState(int unit, const CTextureCombineState& s, bool force) override
    {
        return IPainter::SetTextureCombineState(unit, s, force);
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) IPainter* createRendererInterface()
{
    CQuietPainter* painter = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(painter, 1);
}

extern "C" __attribute__((visibility("default"))) void destroyRendererInterface(IPainter** renderer)
{
    if (renderer != nullptr)
        CMemManager::GetInstance()->DeleteObject(*renderer);
}
