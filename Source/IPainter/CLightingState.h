/*
 * Holds the lighting switch and the global ambient colour as one comparable value, apart from the
 * records of single lights. The two are independent: setting the colour does not turn lighting on.
 */
#pragma once
// Lighting as a whole.

#include "IRenderState.h"
#include "tColorf.h"

class CLightingState : public IRenderState {
public:
    CLightingState() : IRenderState(RENDERSTATE_LIGHTING) {}
    CLightingState(const CLightingState& other) = default;
    CLightingState& operator=(const CLightingState& other) = default;
    ~CLightingState() override = default;

    bool GetEnabled() const { return m_bEnabled; }
    void SetEnabled(bool value) { m_bEnabled = value; }
    // Returns a copy, so a caller's colour is not affected by a later SetAmbient.
    tColorf GetAmbient() const { return m_Ambient; }
    void SetAmbient(const tColorf& color) { m_Ambient = color; }
    void SetAmbient(float r, float g, float b, float a) { m_Ambient = tColorf{r, g, b, a}; }
    // rgba: four floats, red first.
    void SetAmbient(const float* rgba) { m_Ambient = tColorf{rgba[0], rgba[1], rgba[2], rgba[3]}; }

    // The ambient colour counts even while lighting is off, so such records can still be unequal.
    bool operator==(const CLightingState& other) const
    {
        return IRenderState::GetType() == other.IRenderState::GetType()
            && m_bEnabled == other.m_bEnabled
            && m_Ambient == other.m_Ambient;
    }
    bool operator!=(const CLightingState& other) const { return !(*this == other); }

private:
    bool m_bEnabled = false;  // lighting
    tColorf m_Ambient = tColorf{0.2f, 0.2f, 0.2f, 1.0f};  // the global ambient colour
};
