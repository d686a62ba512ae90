/*
 * Holds the face-culling mode as a plain value: the constructor tags the record's type, the setter
 * stores its byte unchecked, and equality compares both.
 */
#pragma once
// Face culling.

#include "IRenderState.h"

#include <cstdint>

class CCullState : public IRenderState {
public:
    CCullState() : IRenderState(RENDERSTATE_CULL) {}
    CCullState(const CCullState& other) = default;
    CCullState& operator=(const CCullState& other) = default;
    ~CCullState() override = default;

    uint8_t GetCullMode() const { return m_nCullMode; }
    void SetCullMode(uint8_t value) { m_nCullMode = value; }

    // A new field must be added here by hand; the defaulted copies pick it up by themselves.
    bool operator==(const CCullState& other) const
    {
        return IRenderState::GetType() == other.IRenderState::GetType()
            && m_nCullMode == other.m_nCullMode;
    }
    bool operator!=(const CCullState& other) const { return !(*this == other); }

private:
    uint8_t m_nCullMode = 0;  // 0 cull back faces with counter-clockwise fronts, 1 with clockwise fronts, 2 no culling
};
