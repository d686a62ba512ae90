/*
 * Ties a client creature to its owner's character; the tie is cut either by telling the owner or,
 * in KillYourself, silently.
 */
#include "CPetClient.h"

#include "IBaseCharacter.h"

CPetClient::CPetClient() : m_pOwner(nullptr) {}

CPetClient::~CPetClient()
{
    DetachFromOwner();
}

void CPetClient::DetachFromOwner()
{
    if (m_pOwner != nullptr)
        m_pOwner->RemovePet();
    // Cleared so that the destructor, running after Kill, does not call RemovePet again.
    m_pOwner = nullptr;
}

void CPetClient::Kill()
{
    CEntityClient::Kill();
    DetachFromOwner();
}

uint16_t CPetClient::GetKillID() const
{
    const IBaseEntity* body = m_pOwner != nullptr ? m_pOwner->GetEntity() : nullptr;
    return body != nullptr ? body->GetID() : PYX::NO_ENTITY;
}

void CPetClient::SetOwner(IBaseCharacter* owner)
{
    m_pOwner = owner;
    if (owner != nullptr)
        owner->SetPet(this);
}

void CPetClient::KillYourself()
{
    KillEntity();
    m_pOwner = nullptr;
}
