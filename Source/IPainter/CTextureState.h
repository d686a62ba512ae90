#pragma once
// Sampling and application of the texture on one unit.

#include "IRenderState.h"

#include <cstdint>

class CTextureState : public IRenderState {
public:
    CTextureState() : IRenderState(RENDERSTATE_TEXTURE) {}
    CTextureState(const CTextureState& other) = default;
    CTextureState& operator=(const CTextureState& other) = default;
    ~CTextureState() override = default;

    uint32_t GetTextureUnit() const { return m_nTextureUnit; }
    void SetTextureUnit(uint32_t value) { m_nTextureUnit = value; }
    uint32_t GetFilter() const { return m_nFilter; }
    void SetFilter(uint32_t value) { m_nFilter = value; }
    uint32_t GetMipFilter() const { return m_nMipFilter; }
    void SetMipFilter(uint32_t value) { m_nMipFilter = value; }
    uint32_t GetCoordModeU() const { return m_nCoordModeU; }
    void SetCoordModeU(uint32_t value) { m_nCoordModeU = value; }
    uint32_t GetCoordModeV() const { return m_nCoordModeV; }
    void SetCoordModeV(uint32_t value) { m_nCoordModeV = value; }
    uint32_t GetApplyMode() const { return m_nApplyMode; }
    void SetApplyMode(uint32_t value) { m_nApplyMode = value; }
    uint32_t GetTexGen() const { return m_nTexGen; }
    void SetTexGen(uint32_t value) { m_nTexGen = value; }
    uint32_t GetBorderColor() const { return m_nBorderColor; }
    void SetBorderColor(uint32_t value) { m_nBorderColor = value; }

    bool operator==(const CTextureState& other) const
    {
        return IRenderState::GetType() == other.IRenderState::GetType()
            && m_nTextureUnit == other.m_nTextureUnit
            && m_nFilter == other.m_nFilter
            && m_nMipFilter == other.m_nMipFilter
            && m_nCoordModeU == other.m_nCoordModeU
            && m_nCoordModeV == other.m_nCoordModeV
            && m_nApplyMode == other.m_nApplyMode
            && m_nTexGen == other.m_nTexGen
            && m_nBorderColor == other.m_nBorderColor;
    }
    bool operator!=(const CTextureState& other) const { return !(*this == other); }

private:
    uint32_t m_nTextureUnit = 0u;  // set by the renderer to the slot that holds the record
    uint32_t m_nFilter = 1u;  // magnification: 0 nearest, others linear
    uint32_t m_nMipFilter = 5u;  // minification: 0 nearest, 1 linear, 2 nearest-mipmap-nearest, 3 nearest-mipmap-linear (and above 5), 4 linear-mipmap-nearest, 5 linear-mipmap-linear
    uint32_t m_nCoordModeU = 1u;  // 0 clamp, 1 repeat (and above 3), 2 clamp to border, 3 clamp to edge
    uint32_t m_nCoordModeV = 1u;
    uint32_t m_nApplyMode = 2u;  // 0 replace, 1 decal, 2 modulate (and above 5), 3 blend, 4 add, 5 combine
    uint32_t m_nTexGen = 0u;  // kept and compared; no renderer applies it
    uint32_t m_nBorderColor = 0u;  // handed to the back end as an integer border colour
};
