/*
 * Holds the depth-buffer settings as one comparable value. The compare function, depth writes and
 * the depth test are stored separately, so changing one leaves the others as they are.
 */
#pragma once
// The depth buffer.

#include "IRenderState.h"

#include <cstdint>

class CDepthState : public IRenderState {
public:
    CDepthState() : IRenderState(RENDERSTATE_DEPTH) {}
    CDepthState(const CDepthState& other) = default;
    CDepthState& operator=(const CDepthState& other) = default;
    ~CDepthState() override = default;

    uint32_t GetCompare() const { return m_nCompare; }
    // Stores the value unchecked, including those outside 0 to 7.
    void SetCompare(uint32_t value) { m_nCompare = value; }
    bool GetZWrite() const { return m_bZWrite; }
    void SetZWrite(bool value) { m_bZWrite = value; }
    bool GetDepthTest() const { return m_bDepthTest; }
    void SetDepthTest(bool value) { m_bDepthTest = value; }

    // Compares stored settings, not their effect: two records with the test off still differ if
    // their compare functions differ.
    bool operator==(const CDepthState& other) const
    {
        return IRenderState::GetType() == other.IRenderState::GetType()
            && m_nCompare == other.m_nCompare
            && m_bZWrite == other.m_bZWrite
            && m_bDepthTest == other.m_bDepthTest;
    }
    bool operator!=(const CDepthState& other) const { return !(*this == other); }

private:
    // The default lets a fragment pass when it is nearer than the stored depth, once the test is
    // turned on.
    uint32_t m_nCompare = 4u;  // 0 never, 1 always, 2 equal, 3 not-equal, 4 less, 5 less-or-equal, 6 greater, 7 greater-or-equal; other values keep the function
    bool m_bZWrite = true;
    bool m_bDepthTest = false;
};
