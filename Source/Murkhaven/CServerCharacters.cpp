/*
 * Builds and tears down the server-side characters, one per slot. Create loads the settings,
 * builds a body from them and wraps it in a character, and stores the result only when each step
 * worked, so an occupied slot holds an initialised character. Remove is the single way out of a
 * slot; Create, RemoveAll and the destructor go through it.
 */
#include "CServerCharacters.h"

#include "CCharacterServer.h"
#include "CEntityCharacterServer.h"
#include "CEntitySettingsResource.h"
#include "core/CException.h"
#include "CResourceBucket.h"
#include "core/MemManager.h"

namespace {

constexpr uint8_t kLives = 3;
constexpr float kSightRange = 5.0f;
constexpr float kFieldOfView = 180.0f;

bool IsSlot(int slot) { return slot >= 0 && slot < IGameState::kNumSlots; }

const CEntitySettings* LoadSettings(CResourceBucket& bucket, const char* classEntry)
{
    // Settings that do not load leave the slot empty: the player joins without a body.
    try {
        const IResource* resource = bucket.LoadResource(classEntry, RESOURCE_ENTITY_SETTINGS);
        return resource != nullptr ? static_cast<const CEntitySettingsResource*>(resource)->GetEntitySettings()
                                   : nullptr;
    } catch (PYX::CException&) {
        return nullptr;
    }
}

}  // namespace

CServerCharacters::CServerCharacters() : m_pCharacters{} {}

CServerCharacters::~CServerCharacters() { RemoveAll(); }

void CServerCharacters::Create(CResourceBucket& bucket, const char* classEntry, const char* playerName, int slot)
{
    if (!IsSlot(slot) || classEntry == nullptr)
        return;
    // The settings are loaded before the slot is emptied, so a class that does not load leaves the
    // present character where it is.
    const CEntitySettings* settings = LoadSettings(bucket, classEntry);
    if (settings == nullptr)
        return;
    Remove(slot);
    CMemManager* memory = CMemManager::GetInstance();
    CEntityCharacterServer* body = nullptr;
    memory->AllocateObjectDirect(body, 1);
    CCharacterServer* character = nullptr;
    CWeapon* weapons[2] = {nullptr, nullptr};
    // The character is made only around an initialised body. A slot from 0 to 3 fits both narrow
    // types it is cast to.
    if (body->Init(settings, static_cast<uint16_t>(slot), kSightRange, kFieldOfView) != nullptr) {
        memory->AllocateObjectDirect(character, 1);
        if (!character->Init(body, kLives, static_cast<char>(slot), 0, 0, weapons, nullptr, nullptr, nullptr))
            memory->DeleteObject(character);
    }
    // Reached with null when either Init failed; this relies on DeleteObject clearing the pointer
    // it is given. No character took over the body then, so it is killed and freed here, and the
    // slot stays empty.
    if (character == nullptr) {
        body->Kill();
        memory->DeleteObject(body);
        return;
    }
    character->SetPlayerName(playerName);
    m_pCharacters[slot] = character;
}

void CServerCharacters::Remove(int slot)
{
    if (!IsSlot(slot) || m_pCharacters[slot] == nullptr)
        return;
    // Destroy needs the live object, so it comes before the memory is given back. A later Remove
    // or Create finds the slot empty because DeleteObject clears the entry.
    m_pCharacters[slot]->Destroy();
    CMemManager::GetInstance()->DeleteObject(m_pCharacters[slot]);
}

void CServerCharacters::RemoveAll()
{
    for (int slot = 0; slot < IGameState::kNumSlots; ++slot)
        Remove(slot);
}
