/*
 * Holds the shading mode as a plain number that can be copied and compared with another record.
 * The setter checks nothing.
 */
#pragma once
// The shading model.

#include "IRenderState.h"

#include <cstdint>

class CShadeState : public IRenderState {
public:
    CShadeState() : IRenderState(RENDERSTATE_SHADE) {}
    CShadeState(const CShadeState& other) = default;
    CShadeState& operator=(const CShadeState& other) = default;
    ~CShadeState() override = default;

    uint32_t GetMode() const { return m_nMode; }
    void SetMode(uint32_t value) { m_nMode = value; }

    bool operator==(const CShadeState& other) const
    {
        // Compares the stored codes as they are; a new field must be added here or changes to it
        // go unnoticed.
        return IRenderState::GetType() == other.IRenderState::GetType()
            && m_nMode == other.m_nMode;
    }
    bool operator!=(const CShadeState& other) const { return !(*this == other); }

private:
    uint32_t m_nMode = 1u;  // 0 flat, 1 smooth
};
