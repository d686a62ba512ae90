/*
 * Holds the surface colours and shininess used under lighting, as one value that can be copied and
 * compared. Each colour can be set whole or from four floats in red, green, blue, alpha order, and
 * both ways replace all four components. Nothing is clamped.
 */
#pragma once
// The material that lit surfaces reflect with.

#include "IRenderState.h"
#include "tColorf.h"

class CMaterialState : public IRenderState {
public:
    CMaterialState() : IRenderState(RENDERSTATE_MATERIAL) {}
    CMaterialState(const CMaterialState& other) = default;
    CMaterialState& operator=(const CMaterialState& other) = default;
    ~CMaterialState() override = default;

    // The colour getters return references into the record, so copy the colour if it must survive
    // a later setter call or the record itself.
    const tColorf& GetAmbient() const { return m_Ambient; }
    void SetAmbient(const tColorf& color) { m_Ambient = color; }
    void SetAmbient(float r, float g, float b, float a) { m_Ambient = tColorf{r, g, b, a}; }
    const tColorf& GetDiffuse() const { return m_Diffuse; }
    void SetDiffuse(const tColorf& color) { m_Diffuse = color; }
    void SetDiffuse(float r, float g, float b, float a) { m_Diffuse = tColorf{r, g, b, a}; }
    const tColorf& GetSpecular() const { return m_Specular; }
    void SetSpecular(const tColorf& color) { m_Specular = color; }
    void SetSpecular(float r, float g, float b, float a) { m_Specular = tColorf{r, g, b, a}; }
    const tColorf& GetEmissive() const { return m_Emissive; }
    void SetEmissive(const tColorf& color) { m_Emissive = color; }
    void SetEmissive(float r, float g, float b, float a) { m_Emissive = tColorf{r, g, b, a}; }
    int GetShininess() const { return m_nShininess; }
    // Accepts any int, negative ones included; keeping to the range a renderer allows is up to the
    // caller.
    void SetShininess(int value) { m_nShininess = value; }

    // All four colours and the shininess must match, even where a black specular colour leaves the
    // shininess without visible effect.
    bool operator==(const CMaterialState& other) const
    {
        return IRenderState::GetType() == other.IRenderState::GetType()
            && m_Ambient == other.m_Ambient
            && m_Diffuse == other.m_Diffuse
            && m_Specular == other.m_Specular
            && m_Emissive == other.m_Emissive
            && m_nShininess == other.m_nShininess;
    }
    bool operator!=(const CMaterialState& other) const { return !(*this == other); }

private:
    // The defaults give a light grey matte surface: dim ambient, strong diffuse, no highlight and
    // no glow, with every alpha at 1.
    tColorf m_Ambient = tColorf{0.2f, 0.2f, 0.2f, 1.0f};
    tColorf m_Diffuse = tColorf{0.8f, 0.8f, 0.8f, 1.0f};
    tColorf m_Specular = tColorf{0.0f, 0.0f, 0.0f, 1.0f};
    tColorf m_Emissive = tColorf{0.0f, 0.0f, 0.0f, 1.0f};
    int m_nShininess = 0;
};
