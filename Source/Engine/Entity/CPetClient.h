#pragma once
// A pet on a client: a creature view that belongs to a player's character. Its kills
// are credited to the owner's body. The owner is not owned; it learns of the pet
// through SetPet and forgets it through RemovePet when the pet is killed.

#include "CCreatureClient.h"

class IBaseCharacter;

class CPetClient : public CCreatureClient {
public:
    CPetClient();
    // Detaches from the owner as Kill does.
    ~CPetClient() override;

    // The client actor's Kill, then the owner forgets the pet.
    void Kill() override;
    // Levels come from the server's messages.
    virtual void LevelUp() {}
    // The owner's body id, or PYX::NO_ENTITY without an owner or body.
    virtual uint16_t GetKillID() const;

    // Stores the owner and makes this its pet; null detaches without telling anyone.
    void SetOwner(IBaseCharacter* owner);
    IBaseCharacter* GetOwner() const { return m_pOwner; }
    // Dies and forgets the owner without telling it: the owner is replacing or
    // dropping the pet.
    void KillYourself();

private:
    void DetachFromOwner();

    IBaseCharacter* m_pOwner;
};
