/*
 * Draws a slider from two prebuilt quads, placing each by overwriting the translation in the
 * renderer's view matrix. Create must come first, or the draw calls do nothing. The view stays
 * moved after a draw, so Finish has to follow the last one before anything else relies on it.
 */
#include "CSliderDrawer.h"

#include "CResourceBucket.h"
#include "CTextureResource.h"
#include "IPainter.h"
#include "ScreenQuad.h"

void CSliderDrawer::Create(IPainter* renderer, CResourceBucket& bucket)
{
    // Frees the quads of an earlier Create, whose pointers are overwritten below.
    Destroy();
    m_pRenderer = renderer;
    // The corners go round the edge in order, as the triangle fan in DrawPart needs; swapping two
    // would fold the quad.
    const tQuadCorner bar[4] = {{0, 3, 0, 0.9f}, {0, 0, 0, 0}, {24, 0, 1, 0}, {24, 3, 1, 0.9f}};
    const tQuadCorner knob[4] = {{0, 3.5f, 0, 1}, {0, 0, 0, 0}, {3.5f, 0, 1, 0}, {3.5f, 3.5f, 1, 1}};
    m_pBar = MakeScreenQuad(renderer, bar, true, false, 0);
    m_pKnob = MakeScreenQuad(renderer, knob, true, false, 0);
    m_pBarTexture = static_cast<const CTextureResource*>(bucket.LoadResource("MenuSlider.tga", RESOURCE_TEXTURE));
    m_pKnobTexture = static_cast<const CTextureResource*>(bucket.LoadResource("MenuShield.tga", RESOURCE_TEXTURE));
}

void CSliderDrawer::Destroy()
{
    DestroyQuad(m_pBar);
    DestroyQuad(m_pKnob);
    // The textures belong to the bucket, so they are only forgotten here, while the quads are this
    // object's own.
    m_pBarTexture = nullptr;
    m_pKnobTexture = nullptr;
}

void CSliderDrawer::DrawPart(IVertexBuffer* quad, const CTextureResource* texture, float x, float y) const
{
    if (m_pRenderer == nullptr || quad == nullptr)
        return;
    tMatrix4x4 view = m_pRenderer->GetMatrix(MATRIX_VIEW);
    // Elements 12 and 13 are the x and y translation. They are set, not added to, so the knob's
    // place does not depend on where the bar was drawn.
    view[12] = x;
    view[13] = y;
    m_pRenderer->SetMatrix(MATRIX_VIEW, view);
    if (texture != nullptr)
        m_pRenderer->SetTexture(0, const_cast<ITexture*>(texture->GetTexture()));
    m_pRenderer->DrawPrimitive(quad, PRIMITIVE_TRIANGLE_FAN);
}

void CSliderDrawer::DrawBar(float x, float y) const
{
    DrawPart(m_pBar, m_pBarTexture, x, y);
}

void CSliderDrawer::DrawKnob(float x, float y) const
{
    DrawPart(m_pKnob, m_pKnobTexture, x, y);
}

void CSliderDrawer::DrawSlider(float x, float y, float value) const
{
    DrawBar(x, y);
    // Half the knob's width, 1.75, is taken off so that its centre marks the value. With x = 10
    // and value = 0.5 the knob starts at 10 - 1.75 + 24 * 0.5 = 20.25 and its centre is at 22, the
    // middle of the bar.
    DrawKnob(x - 1.75f + kBarLength * value, y - 1.0f);
}

void CSliderDrawer::Finish() const
{
    if (m_pRenderer != nullptr) {
        m_pRenderer->ClearMatrix(MATRIX_VIEW);
        m_pRenderer->DisableTexture(0);
    }
}
