#pragma once
// The world benchmarks' generated level layout, with the clock on fixed steps for
// as long as it lives.

#include "CLevelSettings.h"
#include "CTimer.h"

class CFixedStepLayout {
public:
    CFixedStepLayout(unsigned seed, unsigned rooms)
    {
        CTimer::GetInstance()->SetFixedStep(true);
        m_Layout.GenerateRandom("random.cfg.xml", seed, rooms);
    }
    ~CFixedStepLayout()
    {
        m_Layout.Destroy();
        CTimer::GetInstance()->SetFixedStep(false);
    }
    CFixedStepLayout(const CFixedStepLayout&) = delete;
    CFixedStepLayout& operator=(const CFixedStepLayout&) = delete;
    CLevelSettings& Get() { return m_Layout; }

private:
    CLevelSettings m_Layout;
};
