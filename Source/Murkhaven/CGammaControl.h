#pragma once
// The display gamma that the render page and the pause menu move in steps of 0.05
// within 0.2 to 2.0. The renderer keeps a gamma only where the display has a ramp
// (not under Xvfb, for one), so the control keeps its own copy for the run: it starts
// from the renderer's value, or from the configured one when there is no ramp.

class IPainter;

class CGammaControl {
public:
    static constexpr float kMin = 0.2f;
    static constexpr float kMax = 2.0f;
    static constexpr float kStep = 0.05f;

    static float Get(const IPainter* renderer);
    // dir +1 raises the gamma (darker), -1 lowers it; applied at once. Returns the value.
    static float Step(IPainter* renderer, int dir);
    // The knob's place along the bar: 1 at the lowest gamma, 0 at the highest.
    static float SliderValue(float gamma) { return 1.0f - (gamma - kMin) / (kMax - kMin); }
    // Forgets the copy (a new run, or a test).
    static void Reset() { m_bKnown = false; }

private:
    static float m_fGamma;
    static bool m_bKnown;
};
