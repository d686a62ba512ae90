#pragma once
// The frame timer: time between the last two frames, and a monotonic clock that
// counts from the timer's first use so a float keeps millisecond precision however
// long the machine has been up.

#include <chrono>

class CTimer {
public:
    static CTimer* GetInstance();
    static void DeleteInstance();

    // Called once at the start of every frame.
    void UpdateTimer();
    // Seconds between the last two UpdateTimer calls.
    float GetTimeSinceLast() const { return m_fTimeSinceLast; }
    // Seconds since the timer was made; never decreases.
    float GetAtomicTime() const;

    // Fixed-step mode, for reproducible simulations in tests (the game never uses
    // it): entering it sets both clocks to 0, so every run sees the same float
    // times; from then on UpdateTimer changes nothing and only Step moves them.
    // Leaving it goes back to the machine's clock, never behind the fixed time reached.
    void SetFixedStep(bool fixed);
    bool IsFixedStep() const { return m_bFixedStep; }
    // In fixed-step mode: the time since the last frame becomes seconds and the
    // atomic time grows by it. Nothing otherwise.
    void Step(float seconds);

private:
    using Clock = std::chrono::steady_clock;

    CTimer();
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    Clock::time_point m_Start;
    Clock::time_point m_LastUpdate;
    float m_fTimeSinceLast = 0.0f;
    bool m_bFixedStep = false;
    // The atomic time while in fixed-step mode.
    float m_fFixedTime = 0.0f;

    static CTimer* m_pInstance;
};
