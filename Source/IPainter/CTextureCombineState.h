/*
 * Describes how one texture unit mixes its inputs: a function for colour and one for alpha, each
 * with three sources, three operands and a scale. A source picks the input, the operand at the
 * same position picks which part of it is used, the function combines the results and the scale
 * multiplies the outcome. The record only stores and compares codes; the setters check no range,
 * and out-of-range codes get their meaning where the record is applied.
 */
#pragma once
// The combiner of one texture unit.

#include "IRenderState.h"
#include "tColorf.h"

#include <cstdint>

class CTextureCombineState : public IRenderState {
public:
    CTextureCombineState() : IRenderState(RENDERSTATE_TEXTURECOMBINE) {}
    CTextureCombineState(const CTextureCombineState& other) = default;
    CTextureCombineState& operator=(const CTextureCombineState& other) = default;
    ~CTextureCombineState() override = default;

    uint32_t GetTextureUnit() const { return m_nTextureUnit; }
    void SetTextureUnit(uint32_t value) { m_nTextureUnit = value; }
    const tColorf& GetBlendColor() const { return m_BlendColor; }
    void SetBlendColor(const tColorf& color) { m_BlendColor = color; }
    void SetBlendColor(float r, float g, float b, float a) { m_BlendColor = tColorf{r, g, b, a}; }
    uint32_t GetFuncRGB() const { return m_nFuncRGB; }
    void SetFuncRGB(uint32_t value) { m_nFuncRGB = value; }
    uint32_t GetFuncAlpha() const { return m_nFuncAlpha; }
    void SetFuncAlpha(uint32_t value) { m_nFuncAlpha = value; }
    uint32_t GetSrc0RGB() const { return m_nSrc0RGB; }
    void SetSrc0RGB(uint32_t value) { m_nSrc0RGB = value; }
    uint32_t GetSrc1RGB() const { return m_nSrc1RGB; }
    void SetSrc1RGB(uint32_t value) { m_nSrc1RGB = value; }
    uint32_t GetSrc2RGB() const { return m_nSrc2RGB; }
    void SetSrc2RGB(uint32_t value) { m_nSrc2RGB = value; }
    uint32_t GetSrc0Alpha() const { return m_nSrc0Alpha; }
    void SetSrc0Alpha(uint32_t value) { m_nSrc0Alpha = value; }
    uint32_t GetSrc1Alpha() const { return m_nSrc1Alpha; }
    void SetSrc1Alpha(uint32_t value) { m_nSrc1Alpha = value; }
    uint32_t GetSrc2Alpha() const { return m_nSrc2Alpha; }
    void SetSrc2Alpha(uint32_t value) { m_nSrc2Alpha = value; }
    uint32_t GetOp0RGB() const { return m_nOp0RGB; }
    void SetOp0RGB(uint32_t value) { m_nOp0RGB = value; }
    uint32_t GetOp1RGB() const { return m_nOp1RGB; }
    void SetOp1RGB(uint32_t value) { m_nOp1RGB = value; }
    uint32_t GetOp2RGB() const { return m_nOp2RGB; }
    void SetOp2RGB(uint32_t value) { m_nOp2RGB = value; }
    uint32_t GetOp0Alpha() const { return m_nOp0Alpha; }
    void SetOp0Alpha(uint32_t value) { m_nOp0Alpha = value; }
    uint32_t GetOp1Alpha() const { return m_nOp1Alpha; }
    void SetOp1Alpha(uint32_t value) { m_nOp1Alpha = value; }
    uint32_t GetOp2Alpha() const { return m_nOp2Alpha; }
    void SetOp2Alpha(uint32_t value) { m_nOp2Alpha = value; }
    uint32_t GetScaleRGB() const { return m_nScaleRGB; }
    void SetScaleRGB(uint32_t value) { m_nScaleRGB = value; }
    uint32_t GetScaleAlpha() const { return m_nScaleAlpha; }
    void SetScaleAlpha(uint32_t value) { m_nScaleAlpha = value; }

    bool operator==(const CTextureCombineState& other) const
    {
        // Compares raw codes, so function codes 1 and 8 both mean modulate yet make records
        // unequal. The unit counts as well: identical settings on units 0 and 1 differ. A new
        // field must be added here, or a change to it would go unnoticed.
        return IRenderState::GetType() == other.IRenderState::GetType()
            && m_nTextureUnit == other.m_nTextureUnit
            && m_BlendColor == other.m_BlendColor
            && m_nFuncRGB == other.m_nFuncRGB
            && m_nFuncAlpha == other.m_nFuncAlpha
            && m_nSrc0RGB == other.m_nSrc0RGB
            && m_nSrc1RGB == other.m_nSrc1RGB
            && m_nSrc2RGB == other.m_nSrc2RGB
            && m_nSrc0Alpha == other.m_nSrc0Alpha
            && m_nSrc1Alpha == other.m_nSrc1Alpha
            && m_nSrc2Alpha == other.m_nSrc2Alpha
            && m_nOp0RGB == other.m_nOp0RGB
            && m_nOp1RGB == other.m_nOp1RGB
            && m_nOp2RGB == other.m_nOp2RGB
            && m_nOp0Alpha == other.m_nOp0Alpha
            && m_nOp1Alpha == other.m_nOp1Alpha
            && m_nOp2Alpha == other.m_nOp2Alpha
            && m_nScaleRGB == other.m_nScaleRGB
            && m_nScaleAlpha == other.m_nScaleAlpha;
    }
    bool operator!=(const CTextureCombineState& other) const { return !(*this == other); }

private:
    uint32_t m_nTextureUnit = 0u;  // set by the renderer to the slot that holds the record
    tColorf m_BlendColor = tColorf{0.0f, 0.0f, 0.0f, 0.0f};  // the constant source
    // With the defaults the unit multiplies texture by previous colour: a texture value of 0.5 and
    // a previous value of 0.8 give 0.4, times scale 1.
    uint32_t m_nFuncRGB = 1u;  // 0 replace, 1 modulate (and above 7), 2 add, 3 add signed, 4 subtract, 5 interpolate, 6 dot3 RGB, 7 dot3 RGBA
    // Takes the codes of m_nFuncRGB and starts as modulate too, so alpha is also texture times
    // previous.
    uint32_t m_nFuncAlpha = 1u;
    uint32_t m_nSrc0RGB = 0u;  // sources: 0 texture, 1 primary colour, 2 constant, 3 previous
    // In OpenGL, "previous" on the first unit is the primary colour, so the default there
    // modulates the texture with the vertex colour.
    uint32_t m_nSrc1RGB = 3u;
    // The third source matters to interpolate, where OpenGL uses it as the weight between the
    // first two; modulate ignores it.
    uint32_t m_nSrc2RGB = 2u;
    uint32_t m_nSrc0Alpha = 0u;
    uint32_t m_nSrc1Alpha = 3u;
    uint32_t m_nSrc2Alpha = 2u;
    uint32_t m_nOp0RGB = 0u;  // operands: 0 source colour, 1 one minus source colour, 2 source alpha, 3 one minus source alpha
    uint32_t m_nOp1RGB = 0u;
    // Source alpha, unlike the other two colour operands: the default weight for interpolate is
    // the alpha of the constant colour.
    uint32_t m_nOp2RGB = 2u;
    // The alpha operands share the colour operands' codes, but OpenGL accepts only the two alpha
    // choices here, 2 and 3.
    uint32_t m_nOp0Alpha = 2u;
    uint32_t m_nOp1Alpha = 2u;
    uint32_t m_nOp2Alpha = 2u;
    // A code, not the factor: storing 2 asks for ×4, and storing 4 falls back to ×1.
    uint32_t m_nScaleRGB = 0u;  // 0 x1, 1 x2, 2 x4, others x1
    uint32_t m_nScaleAlpha = 0u;
};
