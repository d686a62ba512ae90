/*
 * Measures frame and elapsed time from the steady clock, or from a counter moved by hand in
 * fixed-step mode. m_bFixedStep decides which source the other methods use.
 */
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
    if (m_bFixedStep)
        return;
    const Clock::time_point now = Clock::now();
    m_fTimeSinceLast = std::chrono::duration<float>(now - m_LastUpdate).count();
    m_LastUpdate = now;
}

float CTimer::GetAtomicTime() const
{
    if (m_bFixedStep)
        return m_fFixedTime;
    return std::chrono::duration<float>(Clock::now() - m_Start).count();
}

void CTimer::SetFixedStep(bool fixed)
{
    if (fixed == m_bFixedStep)
        return;
    if (fixed) {
        m_fFixedTime = 0.0f;
        m_fTimeSinceLast = 0.0f;
    } else {
        // The machine's clock resumes from the fixed time reached.
        const float machine = std::chrono::duration<float>(Clock::now() - m_Start).count();
        // Moving the start back raises the elapsed time: with 10 s stepped and 4 s on the machine,
        // it moves 6 s and the clock resumes at 10.
        if (m_fFixedTime > machine)
            m_Start -= std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(m_fFixedTime - machine));
        // Otherwise the next UpdateTimer would count the whole fixed-step period as one frame.
        m_LastUpdate = Clock::now();
    }
    m_bFixedStep = fixed;
}

void CTimer::Step(float seconds)
{
    if (!m_bFixedStep)
        return;
    m_fTimeSinceLast = seconds;
    m_fFixedTime += seconds;
}
