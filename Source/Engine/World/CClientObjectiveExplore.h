#pragma once
// A client's mirror of an explore objective: each progress the host reports marks the
// trigger tile under the player's body with an effect in the player's colour, and
// counts until the objective is complete. The effect shows also after completion.

#include "IClientObjective.h"

struct tColorf;

class CClientObjectiveExplore : public IClientObjective {
public:
    CClientObjectiveExplore() = default;

    void Init(uint16_t needed);
    // The effect on the player's tile, then one more until complete; complete once the
    // count reaches the need.
    void OnProgress() override;
    // "Areas found: <count>/<needed>".
    const char* GetStatusText() override;

    uint16_t GetCount() const { return m_nCount; }
    uint16_t GetNeeded() const { return m_nNeeded; }

    // The effect's colour for a player slot: red, blue, green, magenta; white otherwise.
    static tColorf EffectColour(uint16_t player);

private:
    void MarkTile();

    uint16_t m_nCount = 0;
    uint16_t m_nNeeded = 0;
};
