/*
 * Loads one sound through the manager's device and releases it through the memory manager. Create
 * turns the kind into the device's stream, sample and 3D flags after dropping an earlier sound, so
 * one object can be loaded again.
 */
#include "CSound.h"

#include <cstring>

#include "CAudioSound.h"
#include "CAudioSystem.h"
#include "CSoundManager.h"
#include "core/MemManager.h"

CSound::CSound() : m_nKind(0), m_pSound(nullptr) { m_szFileName[0] = '\0'; }

CSound::~CSound() { Destroy(); }

bool CSound::Create(const char* file, int kind, unsigned length)
{
    // Checked before Destroy, so that a call without a device keeps the earlier sound, name and
    // kind.
    PYX::CAudioSystem* system = CSoundManager::GetInstance()->GetSystem();
    if (system == nullptr)
        return false;
    Destroy();
    // A memory stream's file points to sound data, not to text, and must not be copied as a name.
    if (kind != KIND_MEMORY_STREAM && file != nullptr) {
        std::strncpy(m_szFileName, file, sizeof m_szFileName - 1);
        // strncpy writes no terminator when it cuts a name, here after 255 characters.
        m_szFileName[sizeof m_szFileName - 1] = '\0';
    }
    m_nKind = kind;
    switch (kind) {
    case KIND_2D_STREAM: m_pSound = system->CreateSound(file, PYX::AUDIO_STREAM); break;
    case KIND_2D_SAMPLE: m_pSound = system->CreateSound(file, PYX::AUDIO_SAMPLE); break;
    case KIND_3D_STREAM: m_pSound = system->CreateSound(file, PYX::AUDIO_STREAM | PYX::AUDIO_3D); break;
    case KIND_3D_SAMPLE: m_pSound = system->CreateSound(file, PYX::AUDIO_SAMPLE | PYX::AUDIO_3D); break;
    case KIND_MEMORY_STREAM: m_pSound = system->CreateStreamFromMemory(file, length, PYX::AUDIO_STREAM); break;
    default: return true;
    }
    return m_pSound != nullptr;
}

bool CSound::Destroy()
{
    if (m_pSound != nullptr)
        CMemManager::GetInstance()->DeleteObject(m_pSound);
    return true;
}
