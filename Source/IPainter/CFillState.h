/*
 * Holds the polygon fill mode as a plain value, tagged with its record type and compared by both.
 */
#pragma once
// How polygons are filled.

#include "IRenderState.h"

#include <cstdint>

class CFillState : public IRenderState {
public:
    CFillState() : IRenderState(RENDERSTATE_FILL) {}
    CFillState(const CFillState& other) = default;
    CFillState& operator=(const CFillState& other) = default;
    ~CFillState() override = default;

    uint32_t GetMode() const { return m_nMode; }
    // Takes any number unchecked; the meanings listed at the field are not enforced here.
    void SetMode(uint32_t value) { m_nMode = value; }

    bool operator==(const CFillState& other) const
    {
        return IRenderState::GetType() == other.IRenderState::GetType()
            && m_nMode == other.m_nMode;
    }
    bool operator!=(const CFillState& other) const { return !(*this == other); }

private:
    uint32_t m_nMode = 0u;  // 0 solid, 1 wire-frame
};
