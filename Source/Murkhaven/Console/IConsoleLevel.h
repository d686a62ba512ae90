#pragma once
// What the console commands need of the running server level: spawning, killing and
// finding its entities, handing out items and ending it. The server level state
// implements it and announces itself with SetRunning while its level runs; with none
// announced, the commands that need a level report that the server is in the wrong
// stage.

#include <cstdint>

class IBaseEntity;
class IItem;

class IConsoleLevel {
public:
    virtual ~IConsoleLevel() = default;

    // False when the configuration cannot be spawned; id is then not set.
    virtual bool SpawnEntity(float x, float z, const char* config, uint16_t& id, uint8_t level, float faceX,
                             float faceZ) = 0;
    virtual bool SpawnBoss(float x, float z, const char* config, uint16_t& id, uint8_t level, float faceX,
                           float faceZ) = 0;
    virtual bool SpawnPet(uint16_t player, const char* config, uint16_t& id, uint8_t level) = 0;
    virtual bool KillEntity(uint16_t id) = 0;
    // The level's entity with that id (10 and up); null when there is none.
    virtual IBaseEntity* FindEntity(int id) = 0;
    // True when the level took the item (sent and added to the character); false
    // leaves it with the caller.
    virtual bool GiveItem(int player, IItem* item) = 0;
    // The steps of a completed level: characters stopped and cleared, the stage change
    // sent, the server switched to the shop.
    virtual void CompleteLevel() = 0;

    // The level that runs now; null between levels.
    static IConsoleLevel* GetRunning() { return m_pRunning; }
    static void SetRunning(IConsoleLevel* level) { m_pRunning = level; }

private:
    static IConsoleLevel* m_pRunning;
};
