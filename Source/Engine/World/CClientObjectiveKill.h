#pragma once
// A client's mirror of a kill objective: it counts its player's kills of one creature
// type as the host reports them.

#include "IClientObjective.h"

#include <cstddef>

class CClientObjectiveKill : public IClientObjective {
public:
    static constexpr size_t kEntityTypeSize = 32;

    CClientObjectiveKill() = default;

    // Keeps the entity type (cut to 31 characters) and the need.
    void Init(const char* entityType, uint16_t needed);
    // One more kill until complete; complete once the count reaches the need.
    void OnProgress() override;
    // "<type>s killed: <count>/<needed>".
    const char* GetStatusText() override;

    const char* GetEntityType() const { return m_szEntityType; }
    uint16_t GetCount() const { return m_nCount; }
    uint16_t GetNeeded() const { return m_nNeeded; }

private:
    char m_szEntityType[kEntityTypeSize] = {};
    uint16_t m_nCount = 0;
    uint16_t m_nNeeded = 0;
};
