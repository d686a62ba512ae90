#include "CAudioGroup.h"

#include <algorithm>

#include "CAudioSystem.h"

namespace PYX {

CAudioGroup::CAudioGroup(CAudioSystem* pSystem, const char* name) : m_pSystem(pSystem), m_Name(name ? name : "") {}

void CAudioGroup::SetVolume(float volume)
{
    const float clamped = std::clamp(volume, 0.0f, 1.0f);
    // The game sets both groups' volumes on every start: only a change reaches the channels.
    if (clamped == m_fVolume)
        return;
    m_fVolume = clamped;
    m_pSystem->ApplyGroupVolume(this);
}

}  // namespace PYX
