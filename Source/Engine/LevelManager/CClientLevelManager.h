#pragma once
// One machine's view of the current level. It rebuilds the level from the same layout
// the server generated, as drawable scene content (floor models, wall blocks with their
// walls and caps, props, lights, marker effects), bakes its lightmaps, and draws it every
// frame through the level render pass. It decides no game rule: the game program calls
// its spawn and kill operations on the server's messages.
//
// Constructed once with the game program's level sub-state; each level is built by
// Create and taken down by Destroy, so one manager builds level after level. Create, the
// spawners and the kill operations call one another through the virtual table.

#include "CLightmapBaker.h"
#include "CServerLevelManager.h"

class CMeshAppearance;
class CSceneFrame;
class CSceneMesh;

class CClientLevelManager : public CServerLevelManager {
public:
    CClientLevelManager();
    // Runs the client's Destroy, so the lightmaps go even when the owner did not call it.
    ~CClientLevelManager() override;

    // Builds the level of the layout (null: an empty scene), registers with the objective
    // factory, takes the renderer, bakes the lightmaps and makes the black plane. A level
    // still held is taken down first. A spawn's exception leaves at once, with what was
    // built until Destroy.
    void Create(const CLevelSettings* layout, unsigned dungeonLevel) override;
    // The lightmaps, then everything the base holds.
    void Destroy() override;
    // One client frame: emitters, the particle buffer, trails, the players pushed out of
    // walls, skills, skill objects, actors, then the scene's moved nodes.
    void Update() override;

    // Level geometry. Sides and corners outside 0 to 3 are no slot: those calls do nothing.
    void SpawnFloorTile(int16_t x, int16_t z, uint32_t texture0, uint32_t texture1, uint32_t spawnType,
                        const char* entity, const tVector3* orientation) override;
    void KillWallTile(int16_t x, int16_t z) override;
    void SpawnWallTile(int16_t x, int16_t z, uint32_t railTexture) override;
    void KillWall(int16_t x, int16_t z, int16_t side) override;
    void SpawnWall(int16_t x, int16_t z, int16_t side, uint32_t texture0, uint32_t texture1) override;
    void KillWallCap(int16_t x, int16_t z, int16_t corner) override;
    void SpawnWallCap(int16_t x, int16_t z, int16_t corner, uint32_t type) override;
    void SpawnStaticMesh(float x, float y, float z, int16_t direction, uint32_t layoutID, uint32_t& id) override;
    void KillStaticMesh(uint32_t id) override;
    void KillLight(uint32_t id) override;
    void SpawnLight(uint32_t& id, const CLightState& light, uint32_t number) override;

    // Effects; ids the maps do not hold are ignored by the kills.
    void KillEmitter(uint32_t id) override;
    void SpawnEmitter(const char* file, const tMatrix4x4& placement, uint32_t& id, float lifetime, float scale,
                      const tColorf* colourA, const tColorf* colourB, CSceneFrame* parent) override;
    void KillTrail(uint32_t id) override;
    void SpawnTrail(CSceneFrame* a, CSceneFrame* b, tColorf& c0, tColorf& c1, tColorf& c2, tColorf& c3,
                    uint32_t& id, float life, float f0, float f1, uint32_t points, CSceneFrame* parent) override;

    // Takes the actor's node out of the scene, then deletes it through the entity
    // manager; false for an id that names no live actor. The base's overload (any
    // unsigned id) stays callable on a client too.
    using CServerLevelManager::KillEntity;
    virtual bool KillEntity(uint16_t id);

    // Lightmaps.
    virtual void GenerateLightmap(CSceneMesh* mesh, CMeshAppearance* appearance, CSceneFrame* frame);
    virtual void GenerateLevelLightmaps();
    virtual void DeleteLightmaps();

    const CLightmapBaker& GetLightmaps() const { return m_Lightmaps; }
    // After Render, draw list 8 holds the visible hit numbers.
    CSceneManager::tVisibleSet& GetDrawList(unsigned set) { return m_RenderPass.GetDrawList(set); }
    IVertexBuffer* GetBlackPlane() const { return m_pBlackPlane; }
    const std::map<uint32_t, CSceneEmitter*>& GetEmitters() const { return m_Emitters; }
    const std::map<uint32_t, CSceneTrail*>& GetTrails() const { return m_Trails; }
    const tLightMap& GetLights() const { return m_Lights; }

private:
    void CheckLayout(const char* invalidSettings, const char* invalidTileset, long line) const;
    tWallTile* FindWallTile(int16_t x, int16_t z, const char* noTile, long line) const;
    void SpawnLayout(const CLevelSettings& layout);
    void CreateBlackPlane();

    CLightmapBaker m_Lightmaps;

public:
    // Projectiles
    // The longest skill file name the projectile message carries.
    static constexpr size_t kMaxSkillFileName = 256;
    // Flies the host's skill object with its id from the owner (a player slot below 4,
    // else an actor id). The file name comes from the network: one that is empty, longer
    // than its field, or holds "/", a backslash or ".." is refused; a file that does not
    // load is logged. Either, and an owner id that names no actor, spawns nothing.
    void SpawnProjectile(unsigned id, float multiplier, unsigned ownerID, const char* skill) override;
    // Whether a skill file name from the network may be loaded.
    static bool IsSafeSkillFileName(const char* name);
};
