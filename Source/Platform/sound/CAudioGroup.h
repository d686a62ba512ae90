#pragma once
// A named set of channels with one volume that scales every channel in it (the
// game's "Music" and "Effects"). Made and owned by CAudioSystem.

#include <string>

namespace PYX {

class CAudioSystem;

class CAudioGroup {
public:
    CAudioGroup(CAudioSystem* pSystem, const char* name);

    const std::string& GetName() const { return m_Name; }
    float GetVolume() const { return m_fVolume; }
    // Clamped to 0..1; applies at once to the channels of the group.
    void SetVolume(float volume);

private:
    CAudioSystem* m_pSystem;
    std::string m_Name;
    float m_fVolume = 1.0f;
};

}  // namespace PYX
