/*
 * Holds the point-sprite switch, the point size with its limits, the fade threshold and the
 * distance attenuation as one comparable value. The setters are independent of each other and
 * store their input unchanged, so a consistent set of sizes is the caller's task.
 */
#pragma once
// Point sprites and their sizes.

#include "IRenderState.h"
#include "MathTypes.h"

class CPointSpriteState : public IRenderState {
public:
    CPointSpriteState() : IRenderState(RENDERSTATE_POINTSPRITE) {}
    CPointSpriteState(const CPointSpriteState& other) = default;
    CPointSpriteState& operator=(const CPointSpriteState& other) = default;
    ~CPointSpriteState() override = default;

    bool GetEnabled() const { return m_bEnabled; }
    void SetEnabled(bool value) { m_bEnabled = value; }
    float GetCurrSize() const { return m_fCurrSize; }
    // Does not clamp to the minimum and maximum, and setting those later does not alter this size.
    void SetCurrSize(float value) { m_fCurrSize = value; }
    float GetSizeMin() const { return m_fSizeMin; }
    void SetSizeMin(float value) { m_fSizeMin = value; }
    float GetSizeMax() const { return m_fSizeMax; }
    void SetSizeMax(float value) { m_fSizeMax = value; }
    float GetFade() const { return m_fFade; }
    void SetFade(float value) { m_fFade = value; }
    tVector3 GetAttenuation() const { return m_Attenuation; }
    void SetAttenuation(const tVector3& v) { m_Attenuation = v; }
    // x, y and z are the constant, linear and quadratic terms, not a position: (1, 0, 0) means no
    // change with distance.
    void SetAttenuation(float x, float y, float z) { m_Attenuation = tVector3{x, y, z}; }

    // Sizes and fade are compared exactly, so even a tiny difference makes two records unequal.
    bool operator==(const CPointSpriteState& other) const
    {
        return IRenderState::GetType() == other.IRenderState::GetType()
            && m_bEnabled == other.m_bEnabled
            && m_fCurrSize == other.m_fCurrSize
            && m_fSizeMin == other.m_fSizeMin
            && m_fSizeMax == other.m_fSizeMax
            && m_fFade == other.m_fFade
            && m_Attenuation == other.m_Attenuation;
    }
    bool operator!=(const CPointSpriteState& other) const { return !(*this == other); }

private:
    bool m_bEnabled = false;
    float m_fCurrSize = 1.0f;  // the point size; one pixel until a caller sets it
    float m_fSizeMin = 0.0f;
    float m_fSizeMax = 0.0f;
    float m_fFade = 0.0f;  // the fade threshold
    tVector3 m_Attenuation = tVector3{0.0f, 0.0f, 0.0f};  // distance attenuation: constant, linear, quadratic
};
