/*
 * Describes one light as a value record: its kind, colours, placement, attenuation, spot shape and
 * on/off switch. The setters store what they are given, without normalising directions or checking
 * ranges, and no setter changes another field. Fields that do not matter to the current kind of
 * light are kept and still take part in equality. A new record is a disabled, black directional
 * light pointing down negative Z.
 */
#pragma once
// One light source.

#include "IRenderState.h"
#include "tColorf.h"
#include "MathTypes.h"

#include <cstdint>

class CLightState : public IRenderState {
public:
    CLightState() : IRenderState(RENDERSTATE_LIGHT) {}
    CLightState(const CLightState& other) = default;
    CLightState& operator=(const CLightState& other) = default;
    ~CLightState() override = default;

    // The kind of light; it hides the record's type id, which IRenderState::GetType gives.
    uint32_t GetType() const { return m_nLightType; }
    // Changes the kind of light only; the type id given to the base by the constructor stays
    // RENDERSTATE_LIGHT.
    void SetType(uint32_t value) { m_nLightType = value; }
    // This and the other reference getters give a view into the record: a later setter call shows
    // through it, and it must not outlive the record.
    const tColorf& GetDiffuse() const { return m_Diffuse; }
    void SetDiffuse(const tColorf& color) { m_Diffuse = color; }
    void SetDiffuse(float r, float g, float b, float a) { m_Diffuse = tColorf{r, g, b, a}; }
    const tColorf& GetSpecular() const { return m_Specular; }
    void SetSpecular(const tColorf& color) { m_Specular = color; }
    void SetSpecular(float r, float g, float b, float a) { m_Specular = tColorf{r, g, b, a}; }
    const tColorf& GetAmbient() const { return m_Ambient; }
    void SetAmbient(const tColorf& color) { m_Ambient = color; }
    void SetAmbient(float r, float g, float b, float a) { m_Ambient = tColorf{r, g, b, a}; }
    const tVector3& GetPosition() const { return m_Position; }
    void SetPosition(const tVector3& v) { m_Position = v; }
    void SetPosition(float x, float y, float z) { m_Position = tVector3{x, y, z}; }
    const tVector3& GetDirection() const { return m_Direction; }
    // Stored as given, so a vector that is not of unit length stays that way.
    void SetDirection(const tVector3& v) { m_Direction = v; }
    void SetDirection(float x, float y, float z) { m_Direction = tVector3{x, y, z}; }
    float GetFalloff() const { return m_fFalloff; }
    void SetFalloff(float value) { m_fFalloff = value; }
    float GetConstantAttenuation() const { return m_fConstantAttenuation; }
    void SetConstantAttenuation(float value) { m_fConstantAttenuation = value; }
    float GetLinearAttenuation() const { return m_fLinearAttenuation; }
    void SetLinearAttenuation(float value) { m_fLinearAttenuation = value; }
    float GetQuadraticAttenuation() const { return m_fQuadraticAttenuation; }
    void SetQuadraticAttenuation(float value) { m_fQuadraticAttenuation = value; }
    float GetTheta() const { return m_fTheta; }
    void SetTheta(float value) { m_fTheta = value; }
    float GetPhi() const { return m_fPhi; }
    void SetPhi(float value) { m_fPhi = value; }
    bool GetEnabled() const { return m_bEnabled; }
    void SetEnabled(bool value) { m_bEnabled = value; }

    // The base is named explicitly because a plain GetType() here would give the kind of light.
    // Floats are compared exactly, with no tolerance, so a value that differs by rounding makes
    // the lights unequal, and a NaN in a float field makes a light unequal even to itself.
    bool operator==(const CLightState& other) const
    {
        return IRenderState::GetType() == other.IRenderState::GetType()
            && m_nLightType == other.m_nLightType
            && m_Diffuse == other.m_Diffuse
            && m_Specular == other.m_Specular
            && m_Ambient == other.m_Ambient
            && m_Position == other.m_Position
            && m_Direction == other.m_Direction
            && m_fFalloff == other.m_fFalloff
            && m_fConstantAttenuation == other.m_fConstantAttenuation
            && m_fLinearAttenuation == other.m_fLinearAttenuation
            && m_fQuadraticAttenuation == other.m_fQuadraticAttenuation
            && m_fTheta == other.m_fTheta
            && m_fPhi == other.m_fPhi
            && m_bEnabled == other.m_bEnabled;
    }
    bool operator!=(const CLightState& other) const { return !(*this == other); }

private:
    // Directional by default, so a point or spot light needs SetType as well as its position.
    uint32_t m_nLightType = 1u;  // 0 point, 1 directional, 2 spot
    tColorf m_Diffuse = tColorf{0.0f, 0.0f, 0.0f, 1.0f};
    tColorf m_Specular = tColorf{0.0f, 0.0f, 0.0f, 1.0f};
    tColorf m_Ambient = tColorf{0.0f, 0.0f, 0.0f, 1.0f};
    tVector3 m_Position = tVector3{0.0f, 0.0f, 1.0f};
    tVector3 m_Direction = tVector3{0.0f, 0.0f, -1.0f};
    float m_fFalloff = 0.0f;
    // With the usual factor 1 / (constant + linear * d + quadratic * d * d), the defaults give 1 /
    // (1 + 0 + 0) = 1 at every distance.
    float m_fConstantAttenuation = 1.0f;
    float m_fLinearAttenuation = 0.0f;
    float m_fQuadraticAttenuation = 0.0f;
    float m_fTheta = 3.14f;
    float m_fPhi = 0.0f;  // spot cut-off angle in radians
    // A light has to be switched on explicitly, whatever its colours.
    bool m_bEnabled = false;
};
