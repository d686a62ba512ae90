#pragma once
// The recording renderer of the HUD and minimap tests: beside the call list it notes
// every buffer drawn (with the texture bound on unit 0, the view and world matrices,
// blending and the stencil test) and every line the bitmap font writes.

#include "CRecordingPainter.h"

#include <string>
#include <vector>

struct tDrawn {
    const IVertexBuffer* vertices;
    bool indexed;
    const ITexture* texture;
    tMatrix4x4 view, world;
    bool blending;
    bool stencil;
    bool colourWrites;
    unsigned stencilCompare;
    unsigned colour;  // of the first vertex, as drawn
};

struct tWrittenLine {
    std::string text;
    float x, y;
};

class CHudPainter : public CRecordingPainter {
public:
    bool SetTexture(int unit, ITexture* texture) override
    {
        if (unit == 0)
            m_pBound = texture;
        return CRecordingPainter::SetTexture(unit, texture);
    }
    bool DisableTexture(int unit) override
    {
        if (unit == 0)
            m_pBound = nullptr;
        return CRecordingPainter::DisableTexture(unit);
    }
    bool DrawPrimitive(IVertexBuffer* buffer, unsigned primitive) override
    {
        Note(buffer, false);
        return CRecordingPainter::DrawPrimitive(buffer, primitive);
    }
    bool DrawIndexedPrimitive(IIndexBuffer* indices, IVertexBuffer* buffer, unsigned primitive) override
    {
        Note(buffer, true);
        return CRecordingPainter::DrawIndexedPrimitive(indices, buffer, primitive);
    }
    // The font sets its modulating texture state once per line it writes.
    bool SetTextureState(int unit, const CTextureState& state, bool force) override
    {
        if (state.GetApplyMode() == 5)
            m_Lines.push_back({"", 0.0f, 0.0f});
        return CRecordingPainter::SetTextureState(unit, state, force);
    }
    bool DrawIndexedArray(const unsigned* indices, IVertexBuffer* buffer, unsigned primitive, int count) override
    {
        if (!m_Lines.empty() && indices != nullptr) {
            tWrittenLine& line = m_Lines.back();
            if (line.text.empty()) {
                line.x = GetMatrix(MATRIX_VIEW)[12];
                line.y = GetMatrix(MATRIX_VIEW)[13];
            }
            line.text += static_cast<char>(indices[0] / 4);
        }
        return CRecordingPainter::DrawIndexedArray(indices, buffer, primitive, count);
    }
    void Forget()
    {
        ClearCalls();
        m_Drawn.clear();
        m_Lines.clear();
    }

    std::vector<tDrawn> m_Drawn;
    std::vector<tWrittenLine> m_Lines;

private:
    void Note(IVertexBuffer* buffer, bool indexed)
    {
        const CStencilState* stencil = GetStencilState();
        m_Drawn.push_back({buffer, indexed, m_pBound, GetMatrix(MATRIX_VIEW), GetMatrix(MATRIX_WORLD),
                           GetAlphaState()->GetEnabled(), stencil->GetEnabled(), stencil->GetColorEnabled(),
                           stencil->GetComparrison(), buffer != nullptr ? buffer->GetColor(0) : 0u});
    }

    const ITexture* m_pBound = nullptr;
};
