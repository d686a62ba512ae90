#pragma once
// The recording renderer of the font tests: it also notes, for every indexed draw, the
// view matrix and the texture-combine colour in force, enough to read back where each
// glyph went and in which colour.

#include "CRecordingPainter.h"

#include <vector>

struct tDrawnGlyph {
    unsigned code;  // first index / 4
    float x, y, sx, sy;
    tColorf colour;
    int count;
};

class CGlyphPainter : public CRecordingPainter {
public:
    bool DrawIndexedArray(const unsigned* indices, IVertexBuffer* buffer, unsigned primitive, int count) override
    {
        const tMatrix4x4& view = GetMatrix(MATRIX_VIEW);
        const tColorf colour = GetTextureCombineState(0)->GetBlendColor();
        m_Glyphs.push_back(tDrawnGlyph{indices ? indices[0] / 4 : 0, view[12], view[13], view[0], view[5], colour, count});
        if (indices != nullptr && count == 4)
            m_Strips.push_back({indices[0], indices[1], indices[2], indices[3]});
        return CRecordingPainter::DrawIndexedArray(indices, buffer, primitive, count);
    }
    bool DrawIndexedPrimitive(IIndexBuffer* indices, IVertexBuffer* buffer, unsigned primitive) override
    {
        m_QuadViewY.push_back(GetMatrix(MATRIX_VIEW)[13]);
        return CRecordingPainter::DrawIndexedPrimitive(indices, buffer, primitive);
    }
    std::vector<tDrawnGlyph> m_Glyphs;
    std::vector<std::vector<unsigned>> m_Strips;
    std::vector<float> m_QuadViewY;
};
