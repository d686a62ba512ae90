/*
 * Reads the display gamma and moves it by one step, preferring the renderer's value while it holds
 * a saved ramp.
 */
#include "CGammaControl.h"

#include "CRenderConfig.h"
#include "IPainter.h"

#include <algorithm>

float CGammaControl::m_fGamma = 1.0f;
bool CGammaControl::m_bKnown = false;

float CGammaControl::Get(const IPainter* renderer)
{
    if (renderer != nullptr && renderer->GetRampSaved())
        return renderer->GetGammaValue();
    if (!m_bKnown) {
        m_fGamma = CRenderConfig::GetInstance()->GetGamma();
        m_bKnown = true;
    }
    return m_fGamma;
}

float CGammaControl::Step(IPainter* renderer, int dir)
{
    const float gamma = Get(renderer);
    // The limits cut the last step short: from 1.98 a raise gives 2.0, not 2.03.
    m_fGamma = dir > 0 ? std::min(kMax, gamma + kStep) : std::max(kMin, gamma - kStep);
    m_bKnown = true;
    if (renderer != nullptr)
        renderer->SetBrightness(m_fGamma);
    return m_fGamma;
}
