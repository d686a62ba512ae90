#include "CTimer.h"

CTimer* CTimer::m_pInstance = nullptr;

CTimer* CTimer::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CTimer;
    return m_pInstance;
}

void CTimer::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

CTimer::CTimer() : m_Start(Clock::now()), m_LastUpdate(m_Start) {}

void CTimer::UpdateTimer()
{
    const Clock::time_point now = Clock::now();
    m_fTimeSinceLast = std::chrono::duration<float>(now - m_LastUpdate).count();
    m_LastUpdate = now;
}

float CTimer::GetAtomicTime() const
{
    return std::chrono::duration<float>(Clock::now() - m_Start).count();
}
