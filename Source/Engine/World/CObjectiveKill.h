#pragma once
// Kill a number of creatures of one kind: every frame the objective walks the
// level's corpses of the last entity-manager frame and counts those its player
// killed whose name is the entity type, whatever the case.

#include "IBaseObjective.h"

class CObjectiveKill : public IBaseObjective {
public:
    static constexpr size_t kEntityTypeSize = 32;

    CObjectiveKill();

    // Loads the script, then keeps the entity type (cut to 31 characters) and the count.
    bool Init(const char* entityType, uint16_t needed);
    // Complete once the count reaches the need; a need of 0 completes at once.
    void Update() override;
    uint16_t GetNetworkCreateBuffer(char* buffer) override;
    uint16_t GetNetworkCreateBuffer(char* buffer, size_t capacity) override;

    const char* GetEntityType() const { return m_szEntityType; }
    uint16_t GetCount() const { return m_nCount; }
    uint16_t GetNeeded() const { return m_nNeeded; }

private:
    // True when the count has reached the need and the objective is now complete.
    bool CheckComplete();

    char m_szEntityType[kEntityTypeSize];
    uint16_t m_nCount;
    uint16_t m_nNeeded;
};
