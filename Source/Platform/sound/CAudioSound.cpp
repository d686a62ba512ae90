/*
 * Answers from the flag bits how a sound is played, and on destruction detaches it from its
 * system, unless the system went first.
 */
#include "CAudioSound.h"

#include "AudioTypes.h"
#include "CAudioSystem.h"

namespace PYX {

CAudioSound::CAudioSound(CAudioSystem* pSystem, unsigned flags) : m_pSystem(pSystem), m_nFlags(flags) {}

CAudioSound::~CAudioSound()
{
    if (m_pSystem != nullptr)
        m_pSystem->ForgetSound(this);
}

bool CAudioSound::IsStream() const { return (m_nFlags & AUDIO_STREAM) != 0; }

bool CAudioSound::Is3D() const { return (m_nFlags & AUDIO_3D) != 0; }

}  // namespace PYX
