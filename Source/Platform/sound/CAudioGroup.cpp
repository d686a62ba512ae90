#include "CAudioGroup.h"

#include <algorithm>

#include "CAudioSystem.h"

namespace PYX {

CAudioGroup::CAudioGroup(CAudioSystem* pSystem, const char* name) : m_pSystem(pSystem), m_Name(name ? name : "") {}

void CAudioGroup::SetVolume(float volume)
{
    m_fVolume = std::clamp(volume, 0.0f, 1.0f);
    m_pSystem->ApplyGroupVolume(this);
}

}  // namespace PYX
