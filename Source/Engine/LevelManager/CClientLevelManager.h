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
#include "tHitText.h"

class CMeshAppearance;
class CSceneFrame;
class CSceneMesh;
class CSkillSetting;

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

private:
    static void LogProjectileError(const char* what, const char* skill);
    // Null, logged, when the file does not load.
    const CSkillSetting* LoadProjectileSkill(const char* skill);

public:
    // Creatures and hit numbers
    // The longest definition name a creature spawn accepts (the definition's file-name
    // field) and the longest effect name an emitter accepts (the effect request's field).
    static constexpr size_t kMaxDefinitionName = 255;
    static constexpr size_t kMaxEffectName = 129;

    // The creatures the server announces, with the server's ids: an enemy or boss at
    // (x, 0, z) facing (fx, 0, fz), in draw set 5 (its emitters in set 7), an enemy or
    // member with an element carrying that element's effect, levelled to level, in the
    // scene and the entity manager. Each returns false with nothing made when the name
    // comes from the network in a form no resource has ("/", a backslash, "..", empty,
    // too long), when the file does not load (logged) or is not valid, or when an id is
    // below 10, 0xFFFF or already held by a live actor (twice in one group included).
    // ids: the count member ids the caller keeps; group: the new group, which the
    // entity manager owns; a group of 0 members is made and registered.
    bool SpawnGroup(float x, float z, const char* definition, IGroup*& group, uint16_t*& ids, uint16_t& groupID,
                    unsigned count, float fx, float fz, uint8_t level) override;
    bool SpawnEnemy(float x, float z, const char* definition, uint16_t& id, float fx, float fz,
                    uint8_t level) override;
    // As SpawnEnemy, without an element effect.
    bool SpawnBoss(float x, float z, const char* definition, uint16_t& id, float fx, float fz,
                   uint8_t level) override;
    // The pet of the slot's character at its body's x and z, at height 0; also false for
    // a slot above 3, an empty slot or a character without a body.
    bool SpawnPet(unsigned slot, const char* definition, uint16_t& id, uint8_t level) override;
    // Floats the number above (x, z): its colour, scale and sign by source and kind
    // bits; a source above 3 (a hit on a player) also plays the hurt sound there.
    void SpawnHit(float x, float z, uint16_t value, uint16_t source, uint8_t flags);
    // Draws the hit numbers the last Render found visible, then forgets them: called
    // after Render in the same frame.
    void RenderHits(const tMatrix4x4& view, const tMatrix4x4& projection);
    // A spare record, or a new one; the caller files it in the live list.
    tHitText* AllocHit();
    // Ages, raises and fades the live numbers; one older than the lifetime leaves the
    // scene for the spare list.
    void UpdateHits(float dt);
    // Deletes every record, live and spare, and forgets the visible ones.
    void ClearHits();
    const tHitTextList& GetHitTexts() const { return m_HitTexts; }
    // Whether a resource name from the network may be loaded: not empty, at most
    // maxLength characters, no "/", backslash or "..".
    static bool IsSafeResourceName(const char* name, size_t maxLength);

private:
    // Below 10, 0xFFFF and the ids of live actors are refused.
    bool IsFreeEntityID(uint16_t id) const;
    // Draw set 5 with emitters in set 7, the element's effect when asked, the level,
    // then into the scene.
    void PlaceCreature(IBaseEntity& creature, uint8_t level, bool withElement);
    template <typename TActor, typename TSettings>
    bool SpawnSingle(const TSettings* settings, float x, float z, uint16_t id, float fx, float fz, uint8_t level,
                     bool withElement);

    tHitTextList m_HitTexts;
};
