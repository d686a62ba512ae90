/*
 * Holds the stencil settings and the colour-write switch as one value that can be copied and
 * compared. The setters store whatever number they get; the meaning of out-of-range codes is
 * settled where the record is applied. A default record has the test off, colour writes on,
 * comparison "always" and "keep" for all three operations.
 */
#pragma once
// The stencil buffer and colour writes.

#include "IRenderState.h"

#include <cstdint>

class CStencilState : public IRenderState {
public:
    CStencilState() : IRenderState(RENDERSTATE_STENCIL) {}
    CStencilState(const CStencilState& other) = default;
    CStencilState& operator=(const CStencilState& other) = default;
    ~CStencilState() override = default;

    bool GetEnabled() const { return m_bEnabled; }
    void SetEnabled(bool value) { m_bEnabled = value; }
    bool GetColorEnabled() const { return m_bColorEnabled; }
    void SetColorEnabled(bool value) { m_bColorEnabled = value; }
    uint32_t GetComparrison() const { return m_nComparrison; }
    void SetComparrison(uint32_t value) { m_nComparrison = value; }
    uint32_t GetRef() const { return m_nRef; }
    void SetRef(uint32_t value) { m_nRef = value; }
    uint32_t GetMask() const { return m_nMask; }
    void SetMask(uint32_t value) { m_nMask = value; }
    uint32_t GetFailOp() const { return m_nFailOp; }
    void SetFailOp(uint32_t value) { m_nFailOp = value; }
    uint32_t GetZFailOp() const { return m_nZFailOp; }
    void SetZFailOp(uint32_t value) { m_nZFailOp = value; }
    uint32_t GetZPassOp() const { return m_nZPassOp; }
    void SetZPassOp(uint32_t value) { m_nZPassOp = value; }

    bool operator==(const CStencilState& other) const
    {
        // Compares raw values, not their effect: comparison codes 7 and 8 both mean "always" but
        // make two records unequal. The other fields count even while the test is disabled. A new
        // field must be added here too.
        return IRenderState::GetType() == other.IRenderState::GetType()
            && m_bEnabled == other.m_bEnabled
            && m_bColorEnabled == other.m_bColorEnabled
            && m_nComparrison == other.m_nComparrison
            && m_nRef == other.m_nRef
            && m_nMask == other.m_nMask
            && m_nFailOp == other.m_nFailOp
            && m_nZFailOp == other.m_nZFailOp
            && m_nZPassOp == other.m_nZPassOp;
    }
    bool operator!=(const CStencilState& other) const { return !(*this == other); }

private:
    bool m_bEnabled = false;  // the stencil test
    bool m_bColorEnabled = true;  // colour writes
    uint32_t m_nComparrison = 7u;  // 0 never, 1 less, 2 less-or-equal, 3 greater, 4 greater-or-equal, 5 equal, 6 not-equal, 7 and others always
    uint32_t m_nRef = 0u;
    // All 32 bits are set, so by default the mask excludes no stencil bit.
    uint32_t m_nMask = 0xFFFFFFFFu;
    uint32_t m_nFailOp = 0u;  // operations: 0 keep, 1 zero, 2 replace, 3 increment, 4 decrement, 5 invert, others keep
    // Uses the operation codes of m_nFailOp, as does m_nZPassOp.
    uint32_t m_nZFailOp = 0u;
    uint32_t m_nZPassOp = 0u;
};
