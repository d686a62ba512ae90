#pragma once
// Blending and the alpha test.

#include "IRenderState.h"

#include <cstdint>

class CAlphaState : public IRenderState {
public:
    CAlphaState() : IRenderState(RENDERSTATE_ALPHA) {}
    CAlphaState(const CAlphaState& other) = default;
    CAlphaState& operator=(const CAlphaState& other) = default;
    ~CAlphaState() override = default;

    bool GetEnabled() const { return m_bEnabled; }
    void SetEnabled(bool value) { m_bEnabled = value; }
    bool GetTest() const { return m_bTest; }
    void SetTest(bool value) { m_bTest = value; }
    uint8_t GetFunction() const { return m_nFunction; }
    void SetFunction(uint8_t value) { m_nFunction = value; }
    uint8_t GetRef() const { return m_nRef; }
    void SetRef(uint8_t value) { m_nRef = value; }
    uint8_t GetSrcCoeff() const { return m_nSrcCoeff; }
    void SetSrcCoeff(uint8_t value) { m_nSrcCoeff = value; }
    uint8_t GetDestCoeff() const { return m_nDestCoeff; }
    void SetDestCoeff(uint8_t value) { m_nDestCoeff = value; }

    bool operator==(const CAlphaState& other) const
    {
        return IRenderState::GetType() == other.IRenderState::GetType()
            && m_bEnabled == other.m_bEnabled
            && m_bTest == other.m_bTest
            && m_nFunction == other.m_nFunction
            && m_nRef == other.m_nRef
            && m_nSrcCoeff == other.m_nSrcCoeff
            && m_nDestCoeff == other.m_nDestCoeff;
    }
    bool operator!=(const CAlphaState& other) const { return !(*this == other); }

private:
    bool m_bEnabled = false;  // blending
    bool m_bTest = true;  // the alpha test
    uint8_t m_nFunction = 0;  // alpha test: 0 always, 1 never, 2 less, 3 less-or-equal, 4 greater, 5 greater-or-equal, 6 equal, 7 not-equal
    uint8_t m_nRef = 0;  // alpha reference 0 to 255, compared as Ref / 255
    uint8_t m_nSrcCoeff = 2;  // blend factors 0 to 9: one, zero, source alpha, source colour, one minus source alpha, one minus source colour, destination alpha, destination colour, one minus destination alpha, one minus destination colour
    uint8_t m_nDestCoeff = 4;
};
