#pragma once
// One level of the running game on the host: the tiles of a level layout, the
// collision blocks of its walls, its static meshes, the creatures and groups (through
// the entity manager), the skills and skill objects in flight, the four player
// characters and the per-frame output lists (damage, new objectives, objective
// updates), which the game program reads after every Update and turns into messages.
// It decides no game rule itself.
//
// The client level manager derives from it and fills the members that only a client
// draws (emitters, trails, lights, draw lists, black plane); on the server they stay
// empty. The game program builds a fresh manager for every level.
//
// Tile (x, z) is keyed by PYX::TileKey; it is 3 units square with its corner at
// (3x, 0, 3z) and its centre at (3x + 1.5, 0, 3z - 1.5).

#include "CEntityManager.h"
#include "CLevelRenderPass.h"
#include "CResourceBucket.h"
#include "CSceneManager.h"
#include "CSkillManager.h"
#include "CSkillObjectManager.h"
#include "MathTypes.h"
#include "tDamage.h"
#include "tObjectiveData.h"

#include <cstdint>
#include <list>
#include <map>
#include <vector>

class CLevelSettings;
class CLightState;
class CMeshAppearance;
class CModelInstance;
class CSceneEmitter;
class CSceneFrame;
class CSceneLight;
class CSceneQuadNode;
class CSceneTrail;
class IBaseCharacter;
class IBaseObjective;
class IBaseSkill;
class IPainter;
class IResource;
class ISceneNode;
class IVertexBuffer;
struct tColorf;

class CServerLevelManager {
public:
    static constexpr unsigned kNumPlayers = 4;
    static constexpr unsigned kNumDrawLists = 9;
    static constexpr uint32_t kFirstEntityID = 10;

    struct tFloorTile {
        ISceneNode* pNode = nullptr;
        uint32_t SpawnType = 0;
        tVector3 Orientation = {0.0f, 0.0f, 1.0f};
        // The enemy settings of the tile's fixed creature.
        const IResource* pEntity = nullptr;
        CModelInstance* pModelInstance = nullptr;
        CMeshAppearance* pAppearance = nullptr;
    };

    struct tWallPart {
        CModelInstance* pModelInstance = nullptr;
        CMeshAppearance* pAppearance = nullptr;
    };

    struct tCapPart {
        CModelInstance* pModelInstance = nullptr;
    };

    struct tWallTile {
        // On the server the tile's collision block.
        ISceneNode* pNode = nullptr;
        CMeshAppearance* pAppearance = nullptr;
        tWallPart* pWalls[4] = {};
        tCapPart* pCaps[4] = {};
    };

    struct tStatic {
        uint32_t LayoutID = 0;
        uint32_t ID = 0;
        CSceneQuadNode* pNode = nullptr;
        CModelInstance* pModelInstance = nullptr;
    };

    struct tLight {
        CSceneLight* pNode = nullptr;
        uint32_t Number = 0;
        uint32_t ID = 0;
    };

    struct tTriggerTile {
        uint32_t Key = 0;
        uint8_t Flags[4] = {};
    };

    typedef std::map<uint32_t, tFloorTile*> tFloorTileMap;
    typedef std::map<uint32_t, tWallTile*> tWallTileMap;
    typedef std::map<uint32_t, tStatic*> tStaticMap;
    typedef std::map<uint32_t, tTriggerTile*> tTriggerMap;
    typedef std::map<uint32_t, tLight*> tLightMap;

    CServerLevelManager();
    // Runs this class's Destroy.
    virtual ~CServerLevelManager();
    CServerLevelManager(const CServerLevelManager&) = delete;
    CServerLevelManager& operator=(const CServerLevelManager&) = delete;

    // Builds the level of the layout (null: an empty scene) and registers with the
    // objective factory. A spawn's exception leaves at once, with what was built.
    virtual void Create(const CLevelSettings* layout, unsigned dungeonLevel);
    // Takes the level down: skill objects, skills, actors, tiles, meshes, the scene and
    // the loaded settings. The counters, the friendly-fire flag and the output lists stay.
    virtual void Destroy();
    // One server frame: actors, skills, skill objects, then the scene's moved nodes.
    virtual void Update();
    // Draws the level's scene with the renderer's current matrices (the level render
    // pass). The server never calls it; every client runs it unchanged.
    virtual void Render();
    // Throw a PYX::CLevelException when the tile has no record.
    virtual void KillFloorTile(int16_t x, int16_t z);
    virtual void SpawnFloorTile(int16_t x, int16_t z, uint32_t texture0, uint32_t texture1, uint32_t spawnType,
                                const char* entity, const tVector3* orientation);
    virtual void KillWallTile(int16_t x, int16_t z);
    virtual void SpawnWallTile(int16_t x, int16_t z, uint32_t railTexture);
    // The drawn content: nothing on the server; the ids written are 0xFFFFFFFF.
    virtual void KillEmitter(uint32_t id);
    virtual void SpawnEmitter(const char* file, const tMatrix4x4& placement, uint32_t& id, float lifetime, float scale,
                              const tColorf* startColour, const tColorf* endColour, CSceneFrame* parent);
    virtual void KillTrail(uint32_t id);
    virtual void SpawnTrail(CSceneFrame* a, CSceneFrame* b, tColorf& c0, tColorf& c1, tColorf& c2, tColorf& c3,
                            uint32_t& id, float life, float f0, float f1, uint32_t points, CSceneFrame* parent);
    virtual void KillWall(int16_t x, int16_t z, int16_t side);
    virtual void SpawnWall(int16_t x, int16_t z, int16_t side, uint32_t texture0, uint32_t texture1);
    virtual void KillWallCap(int16_t x, int16_t z, int16_t corner);
    virtual void SpawnWallCap(int16_t x, int16_t z, int16_t corner, uint32_t type);
    // Places the layout's static mesh at (x, y, z) turned by direction quarter turns.
    virtual void SpawnStaticMesh(float x, float y, float z, int16_t direction, uint32_t layoutID, uint32_t& id);
    virtual void KillStaticMesh(uint32_t id);
    // Throws a PYX::CLevelException when there is no such record.
    virtual const tStatic* GetStaticMesh(uint32_t id) const;
    virtual void KillLight(uint32_t id);
    virtual void SpawnLight(uint32_t& id, const CLightState& light, uint32_t number);
    virtual void SetLight(uint32_t id, const CLightState& light);
    virtual const tLight* GetLight(uint32_t id) const;
    // The centre and facing of a random enemy-spawn tile; false when there is none.
    virtual bool GetRandomEnemySpawnPosition(float& x, float& z, float& facingX, float& facingZ);

    // Creatures. The spawns load their definition through the bucket (a missing file
    // throws the resource exception with nothing made) and return false, with nothing
    // made and no id taken, for a definition that is not valid. Each actor takes the
    // next entity id (10, 11, ...; after the counter's low 16 bits wrap, ids below 10,
    // 0xFFFF and ids of live actors are skipped), stands at (x, 0, z) facing (fx, 0, fz)
    // ((0, 0, 1) for a zero facing), is levelled to level, attached to the scene and
    // handed to the entity manager; group members only through their group.
    // ids: a new array of count ids made through the memory manager, which the caller
    // deletes; null for a count of 0.
    virtual bool SpawnGroup(float x, float z, const char* definition, IGroup*& group, uint16_t*& ids,
                            uint16_t& groupID, unsigned count, float fx, float fz, uint8_t level);
    virtual bool SpawnEnemy(float x, float z, const char* definition, uint16_t& id, float fx, float fz,
                            uint8_t level);
    virtual bool SpawnBoss(float x, float z, const char* definition, uint16_t& id, float fx, float fz,
                           uint8_t level);
    // A pet of the slot's character, placed on its body; false for a slot above 3, an
    // empty slot or a character without a body or body node.
    virtual bool SpawnPet(unsigned slot, const char* definition, uint16_t& id, uint8_t level);
    // Takes the actor's node out of the scene and deletes the actor (its skills leave
    // the skill manager first). False when no actor has the id; a group member is
    // found, taken out of the scene, but not deleted (false).
    virtual bool KillEntity(unsigned id);

    // Skill objects
    // Fires the skill's projectile from the owner (a player slot for 0 to 3, else an
    // actor) and queues it as a new skill object with the next skill-object id. The id
    // argument is the client's; the server does not read it. Nothing, and no id taken,
    // when the owner names nothing or a character without a body.
    virtual void SpawnProjectile(unsigned id, float multiplier, unsigned ownerID, const char* skill);

    // Null when the tile has no record.
    const tFloorTile* GetFloorTile(int16_t x, int16_t z) const;
    // Clears the slot; the character stays where it is and is not deleted.
    void RemoveCharacter(unsigned slot);
    // Skills in flight; the manager owns none of them.
    void AddSkill(IBaseSkill* skill);
    void RemoveSkill(IBaseSkill* skill);
    void AddNewObjective(IBaseObjective* objective);
    void AddObjectiveUpdate(tObjectiveData update);

    CResourceBucket& GetResourceBucket() { return m_ResourceBucket; }
    CSceneManager& GetSceneManager() { return m_SceneManager; }
    CEntityManager& GetEntityManager() { return m_EntityManager; }
    CSkillManager& GetSkillManager() { return m_SkillManager; }
    CSkillObjectManager& GetSkillObjectManager() { return m_SkillObjectManager; }
    const CLevelSettings* GetLevelSettings() const { return m_pLevelSettings; }
    const tFloorTileMap& GetFloorTiles() const { return m_FloorTiles; }
    const tWallTileMap& GetWallTiles() const { return m_WallTiles; }
    const tStaticMap& GetStaticMeshes() const { return m_StaticMeshes; }
    const std::vector<uint32_t>& GetEnemySpawns() const { return m_EnemySpawns; }
    const tTriggerMap& GetTriggers() const { return m_Triggers; }
    std::list<tDamage>& GetDamageList() { return m_DamageList; }
    std::list<IBaseObjective*>& GetNewObjectives() { return m_NewObjectives; }
    std::list<tObjectiveData>& GetObjectiveUpdates() { return m_ObjectiveUpdates; }
    uint32_t GetPlayerEntrance() const { return m_nPlayerEntrance; }
    uint32_t GetPlayerExit() const { return m_nPlayerExit; }
    IBaseCharacter** GetCharacters() { return m_pCharacters; }
    const tVector3& GetCameraCenter() const { return m_CameraCenter; }
    void SetCameraCenter(const tVector3& centre) { m_CameraCenter = centre; }
    IPainter* GetRenderer() const { return m_pRenderer; }
    bool IsFriendlyFire() const { return m_bFriendlyFire; }
    void SetFriendlyFire(bool friendlyFire) { m_bFriendlyFire = friendlyFire; }

protected:
    // Takes the slot's body out of the scene and clears the slot; false for an empty slot.
    virtual bool KillCharacter(unsigned slot);

    void DeleteFloorTile(tFloorTile* tile);
    void DeleteWallTile(tWallTile* tile);
    void DeleteStatic(tStatic* mesh);
    void RemoveAndDelete(ISceneNode*& node);

    uint32_t m_nNextStaticMeshID;
    CResourceBucket m_ResourceBucket;
    const CLevelSettings* m_pLevelSettings;
    CSceneManager m_SceneManager;
    tFloorTileMap m_FloorTiles;
    tWallTileMap m_WallTiles;
    tStaticMap m_StaticMeshes;
    std::vector<uint32_t> m_EnemySpawns;
    tTriggerMap m_Triggers;
    std::list<tDamage> m_DamageList;
    std::list<IBaseObjective*> m_NewObjectives;
    std::list<tObjectiveData> m_ObjectiveUpdates;
    uint32_t m_nPlayerEntrance;
    uint32_t m_nPlayerExit;
    CEntityManager m_EntityManager;
    uint32_t m_nNextEntityID;
    uint32_t m_nNextSkillObjectID;
    IBaseCharacter* m_pCharacters[kNumPlayers];
    uint32_t m_nNextEmitterID;
    std::map<uint32_t, CSceneEmitter*> m_Emitters;
    uint32_t m_nNextTrailID;
    std::map<uint32_t, CSceneTrail*> m_Trails;
    uint32_t m_nNextLightID;
    tLightMap m_Lights;
    tVector3 m_CameraCenter;
    IPainter* m_pRenderer;
    CLevelRenderPass m_RenderPass;
    CSkillManager m_SkillManager;
    CSkillObjectManager m_SkillObjectManager;
    IVertexBuffer* m_pBlackPlane;
    bool m_bFriendlyFire;

    // Player characters
public:
    // For slot 0 to 3: stores the character, which the game program keeps owning, and
    // spawns its body; any other slot is ignored.
    void AddCharacter(IBaseCharacter* character, int slot);

protected:
    // Stands the slot's body at the centre of the entrance tile, facing the tile's
    // orientation, in draw set 5. False without a character, body, node or entrance.
    virtual bool SpawnCharacter(unsigned slot);
    // Takes every skill of the body out of the skill manager, however often listed.
    void UnlistSkillsOf(IBaseEntity* body);
};
