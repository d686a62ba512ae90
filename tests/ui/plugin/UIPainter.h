#pragma once
// The recording renderer of the widget tests: beside the call list it notes every quad
// drawn (view translation, vertex buffer, texture, blending) and every string the
// bitmap font writes (its text, the origin of its first glyph and its scale).

#include "CRecordingPainter.h"

#include <string>
#include <vector>

struct tDrawnQuad {
    float x, y;
    const IVertexBuffer* vertices;
    const ITexture* texture;
    bool blending;
};

struct tWrittenText {
    std::string text;
    float firstGlyphX, y, scale;
};

class CUIPainter : public CRecordingPainter {
public:
    bool SetTexture(int unit, ITexture* texture) override
    {
        if (unit == 0)
            m_pBound = texture;
        return CRecordingPainter::SetTexture(unit, texture);
    }
    bool DrawIndexedPrimitive(IIndexBuffer* indices, IVertexBuffer* buffer, unsigned primitive) override
    {
        const tMatrix4x4& view = GetMatrix(MATRIX_VIEW);
        m_Quads.push_back({view[12], view[13], buffer, m_pBound, GetAlphaState()->GetEnabled()});
        return CRecordingPainter::DrawIndexedPrimitive(indices, buffer, primitive);
    }
    // The font sets its modulating texture state once per line it writes.
    bool SetTextureState(int unit, const CTextureState& state, bool force) override
    {
        if (state.GetApplyMode() == 5)
            m_Texts.push_back({"", 0.0f, 0.0f, 0.0f});
        return CRecordingPainter::SetTextureState(unit, state, force);
    }
    bool DrawIndexedArray(const unsigned* indices, IVertexBuffer* buffer, unsigned primitive, int count) override
    {
        const tMatrix4x4& view = GetMatrix(MATRIX_VIEW);
        if (!m_Texts.empty() && indices != nullptr) {
            tWrittenText& text = m_Texts.back();
            if (text.text.empty())
                text = {"", view[12], view[13], view[0]};
            text.text += static_cast<char>(indices[0] / 4);
        }
        return CRecordingPainter::DrawIndexedArray(indices, buffer, primitive, count);
    }
    void Forget()
    {
        ClearCalls();
        m_Quads.clear();
        m_Texts.clear();
    }

    std::vector<tDrawnQuad> m_Quads;
    std::vector<tWrittenText> m_Texts;

private:
    ITexture* m_pBound = nullptr;
};
