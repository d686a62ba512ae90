#pragma once
// A textured, coloured rectangle: one cached quad of four vertices drawn as a strip
// through four indices. The buffers are made once by Create and rewritten only when
// the rectangle or the colour changes.

#include "CResourceBucket.h"
#include "CUIElement.h"

class IIndexBuffer;
class IVertexBuffer;

class CUIImage : public CUIElement {
public:
    CUIImage();
    ~CUIImage() override;

    // Makes the quad through the factory's renderer (white, alpha 1) and loads the
    // texture; a second Create replaces the first quad. Resource errors propagate.
    void Create(const tVector3& pos, const tVector3& max, const char* texture);
    // The previous texture stays in the image's bucket.
    void SetTexture(const char* texture);
    // Each component is clamped to 0..1 (NaN counts as 0) and packed as bytes red,
    // green, blue, alpha in memory order.
    void SetColor(float r, float g, float b, float a);
    // Moves the image onto the rectangle with a quad 4 units narrower than it (the
    // highlight bar inside a list entry). Nothing is rewritten when it is already there.
    void FitToRect(const tVector3& pos, const tVector3& max);

    void Render(IPainter* renderer, tMatrix4x4& m) override;
    void Release() override;

    bool IsCreated() const { return m_pVertexBuffer != nullptr; }
    const IResource* GetTexture() const { return m_pTexture; }
    IVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }

    static uint32_t PackColor(float r, float g, float b, float a);

private:
    void WriteQuad(float width, float height);

    CResourceBucket m_Bucket;
    IVertexBuffer* m_pVertexBuffer;
    IIndexBuffer* m_pIndexBuffer;
    const IResource* m_pTexture;
    // The quad holds the narrowed rectangle of the last FitToRect.
    bool m_bFitted;
};
