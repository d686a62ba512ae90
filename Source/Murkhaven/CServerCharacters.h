#pragma once
// The four server characters of a hosting play state, by slot: made from a class's
// entity settings when the level starts, deleted with the game.

#include "IGameState.h"

class CResourceBucket;

class CServerCharacters {
public:
    CServerCharacters();
    ~CServerCharacters();
    CServerCharacters(const CServerCharacters&) = delete;
    CServerCharacters& operator=(const CServerCharacters&) = delete;

    // Nothing for a slot outside 0-3 or settings that do not load; a character
    // already in the slot goes first.
    void Create(CResourceBucket& bucket, const char* classEntry, const char* playerName, int slot);
    void Remove(int slot);
    void RemoveAll();
    CCharacterServer** Get() { return m_pCharacters; }

private:
    CCharacterServer* m_pCharacters[IGameState::kNumSlots];
};
