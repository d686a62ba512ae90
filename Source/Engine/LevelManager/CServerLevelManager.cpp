/*
 * Keeps the server's side of a level: it builds tiles and static meshes from a layout, spawns and
 * removes players and creatures, launches skill objects and steps them all. Create stores the
 * layout before it spawns anything, because floor tiles and static meshes are refused without one.
 * Spawning floor tiles also records the entrance, the triggers and the enemy spawn tiles, which
 * SpawnCharacter and GetRandomEnemySpawnPosition later look up by tile key. Creatures draw their
 * ids from one shared counter and are held by both the scene and the entity manager, so a removal
 * has to reach both. Destroy takes the level apart while the scene manager still works, since
 * deleting a tile or mesh detaches its node.
 */
#include "CServerLevelManager.h"

#include "CLevelException.h"
#include "CLevelSettings.h"
#include "CLevelTileset.h"
#include "CMeshAppearance.h"
#include "CModelAppearanceResource.h"
#include "CModelInstance.h"
#include "CModelResource.h"
#include "CObjectiveFactory.h"
#include "CRendererFactory.h"
#include "CSceneEmitter.h"
#include "CSceneLight.h"
#include "CSceneQuadNode.h"
#include "CSceneSpatialEntity.h"
#include "CSceneTrail.h"
#include "CSkillObjectServer.h"
#include "CSkillSettingsResource.h"
#include "CreatureLogic.h"
#include "IBaseCharacter.h"
#include "IBaseEntity.h"
#include "IModel.h"
#include "IVertexBuffer.h"
#include "LevelTile.h"
#include "Random.h"
#include "ResourceTypes.h"
#include "Vector.h"
#include "core/MemManager.h"

#include <algorithm>
#include <deque>

namespace {

const char* const kFile = "CServerLevelManager";

// Does not return, so callers use the looked-up value straight after the check. The exception type
// matters: SpawnFloorTile and SpawnWallTile catch CLevelException to learn that a tile was still
// empty.
[[noreturn]] void Fail(const char* message, long line)
{
    throw PYX::CLevelException(message, kFile, line);
}

// A tile reaches from its corner towards positive x and negative z, hence the opposite signs of
// the two halves. With a tile size of 3, tile (2, 1) has its corner at (6, 3) and its centre at
// (7.5, 1.5).
tVector3 TileCentre(uint32_t key)
{
    return tVector3{PYX::TileKeyX(key) * PYX::TILE_SIZE + 1.5f, 0.0f, PYX::TileKeyZ(key) * PYX::TILE_SIZE - 1.5f};
}

// Rows 0 to 2 of a quarter turn about the vertical axis, with the translation.
tMatrix4x4 StaticPlacement(float x, float y, float z, int16_t direction)
{
    // Only the elements that are not zero get written below, so this relies on a new tMatrix4x4
    // starting out as all zeros.
    tMatrix4x4 m;
    m[5] = 1.0f;
    m[15] = 1.0f;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    // The mask keeps any direction within four quarter turns: 5 counts as 1, and -1 as 3. For
    // direction 1 the mesh's own x axis ends up along negative z and its z axis along positive x.
    switch (direction & 3) {
    case 0:
        m[0] = 1.0f;
        m[10] = 1.0f;
        break;
    case 1:
        m[8] = 1.0f;
        m[2] = -1.0f;
        break;
    case 2:
        m[0] = -1.0f;
        m[10] = -1.0f;
        break;
    default:
        m[8] = -1.0f;
        m[2] = 1.0f;
        break;
    }
    return m;
}

// The boxes of every quad node below the mesh's node follow its turn.
void ReorientSubtree(CSceneQuadNode* root)
{
    // Breadth first, starting with the root itself. Nodes of other kinds are not reoriented, but
    // their children are still visited, so a quad node below one of them is reached.
    std::deque<ISceneNode*> queue{root};
    while (!queue.empty()) {
        ISceneNode* node = queue.front();
        queue.pop_front();
        if (node->IsType(SCENE_NODE_QUAD))
            static_cast<CSceneQuadNode*>(node)->ReorientAABB();
        for (ISceneNode* child : node->GetChildren())
            queue.push_back(child);
    }
}

// Destroy runs first because it needs the object alive; the memory goes back to the manager
// afterwards. Null is accepted, so the delete functions can pass members that were never filled
// in.
template <typename T>
void DestroyAndDelete(T*& object)
{
    if (object == nullptr)
        return;
    object->Destroy();
    CMemManager::GetInstance()->DeleteObject(object);
}

}  // namespace

// Both player tiles start as NO_TILE, which makes SpawnCharacter refuse until an entrance tile has
// been spawned. The entity manager is handed the address of this object's skill manager, so the
// two share one list of skills.
CServerLevelManager::CServerLevelManager()
    : m_nNextStaticMeshID(0), m_pLevelSettings(nullptr), m_nPlayerEntrance(PYX::NO_TILE),
      m_nPlayerExit(PYX::NO_TILE), m_EntityManager(&m_SkillManager), m_nNextEntityID(kFirstEntityID),
      m_nNextSkillObjectID(0), m_pCharacters{}, m_nNextEmitterID(0), m_nNextTrailID(0), m_nNextLightID(0),
      m_pRenderer(nullptr), m_pBlackPlane(nullptr), m_bFriendlyFire(false)
{
}

// The qualified name fixes the call to this class's Destroy, as virtual dispatch reaches no
// derived class from a destructor. It also runs after an explicit Destroy, when the maps are
// already empty.
CServerLevelManager::~CServerLevelManager()
{
    CServerLevelManager::Destroy();
}

// The layout is borrowed: Destroy only forgets the pointer, so it must outlive the level. A null
// layout gives an empty level without an entrance, in which characters can be added but not
// placed.
void CServerLevelManager::Create(const CLevelSettings* layout, unsigned)
{
    m_pLevelSettings = layout;
    m_SceneManager.Create();
    if (layout != nullptr) {
        for (const auto& entry : layout->GetFloorTiles()) {
            const CLevelSettings::tFloorTile& tile = *entry.second;
            SpawnFloorTile(PYX::TileKeyX(entry.first), PYX::TileKeyZ(entry.first), tile.Textures[0], tile.Textures[1],
                           tile.SpawnType, tile.pEntity, &tile.Orientation);
        }
        for (const auto& entry : layout->GetWallTiles())
            SpawnWallTile(PYX::TileKeyX(entry.first), PYX::TileKeyZ(entry.first), entry.second->RailTexture);
        // Each mesh ends up with two ids: entry.first, its id in the layout, and a running one
        // from m_nNextStaticMeshID. The running id is kept in the mesh's record, so the copy
        // returned in scratch can be dropped.
        for (const auto& entry : layout->GetStaticMeshes()) {
            const CLevelSettings::tStatic& mesh = *entry.second;
            uint32_t scratch = 0;
            SpawnStaticMesh(mesh.Position.x, mesh.Position.y, mesh.Position.z, mesh.Direction, entry.first, scratch);
        }
    }
    CObjectiveFactory::GetInstance()->SetServerLevelManager(this);
    m_pRenderer = CRendererFactory::GetInstance()->GetRenderer();
}

// The order matters: whatever has a node in the scene is taken down before the scene manager, and
// the resource bucket goes after the tiles that point into it.
void CServerLevelManager::Destroy()
{
    CMemManager* memory = CMemManager::GetInstance();
    m_SkillObjectManager.Destroy();
    m_SkillManager.Destroy();
    m_EntityManager.Kill();

    for (auto& entry : m_Triggers)
        memory->DeleteObject(entry.second);
    m_Triggers.clear();

    // The characters themselves are not deleted. KillCharacter takes the body's node out of the
    // scene and the body's skills off the skill manager's list, so a character can be added to
    // another level afterwards.
    for (unsigned slot = 0; slot < kNumPlayers; ++slot) {
        if (m_pCharacters[slot] != nullptr)
            KillCharacter(slot);
        m_pCharacters[slot] = nullptr;
    }
    m_pLevelSettings = nullptr;

    for (auto& entry : m_Emitters)
        memory->DeleteObject(entry.second);
    m_Emitters.clear();
    for (auto& entry : m_Trails)
        memory->DeleteObject(entry.second);
    m_Trails.clear();

    for (auto& entry : m_FloorTiles)
        DeleteFloorTile(entry.second);
    m_FloorTiles.clear();
    for (auto& entry : m_WallTiles)
        DeleteWallTile(entry.second);
    m_WallTiles.clear();
    for (auto& entry : m_StaticMeshes)
        DeleteStatic(entry.second);
    m_StaticMeshes.clear();
    for (auto& entry : m_Lights) {
        memory->DeleteObject(entry.second->pNode);
        memory->DeleteObject(entry.second);
    }
    m_Lights.clear();
    // Render fills these with nodes that are gone now.
    m_RenderPass.ClearDrawLists();

    m_SceneManager.Destroy();
    DestroyAndDelete(m_pBlackPlane);
    // A named enemy tile's pEntity comes from this bucket and DeleteFloorTile does not release it,
    // so the bucket may only go once the tiles are gone.
    m_ResourceBucket.Destroy();

    // Every key of these named a tile of the level just taken down.
    m_EnemySpawns.clear();
    // Without this reset SpawnCharacter would look for the old entrance in the next layout. The id
    // counters are not reset, so numbering carries on if Create is called again.
    m_nPlayerEntrance = PYX::NO_TILE;
    m_nPlayerExit = PYX::NO_TILE;
}

void CServerLevelManager::Render()
{
    m_RenderPass.Render(m_SceneManager, m_pRenderer, m_CameraCenter, m_pBlackPlane);
}

// The scene is updated last, so it works on the positions and nodes that entities, skills and
// skill objects left behind in this same step.
void CServerLevelManager::Update()
{
    m_EntityManager.Update(this);
    m_SkillManager.Update(this);
    m_SkillObjectManager.Update(this);
    m_SceneManager.Update();
}

// The node leaves the scene before its memory is freed, or the scene would keep a pointer to a
// dead node. Null is normal here: SpawnFloorTile gives its tiles no node.
void CServerLevelManager::RemoveAndDelete(ISceneNode*& node)
{
    if (node == nullptr)
        return;
    m_SceneManager.RemoveNode(node);
    CMemManager::GetInstance()->DeleteObject(node);
}

void CServerLevelManager::DeleteFloorTile(tFloorTile* tile)
{
    DestroyAndDelete(tile->pModelInstance);
    DestroyAndDelete(tile->pAppearance);
    RemoveAndDelete(tile->pNode);
    CMemManager::GetInstance()->DeleteObject(tile);
}

// Each side's model instance and appearance go before the record that holds them, and the tile's
// own node and record go last. SpawnWallTile fills in only the node, so its tiles skip the loop's
// work.
void CServerLevelManager::DeleteWallTile(tWallTile* tile)
{
    CMemManager* memory = CMemManager::GetInstance();
    DestroyAndDelete(tile->pAppearance);
    for (unsigned side = 0; side < PYX::NUM_SIDES; ++side) {
        if (tile->pWalls[side] != nullptr) {
            DestroyAndDelete(tile->pWalls[side]->pModelInstance);
            DestroyAndDelete(tile->pWalls[side]->pAppearance);
            memory->DeleteObject(tile->pWalls[side]);
        }
        if (tile->pCaps[side] != nullptr) {
            DestroyAndDelete(tile->pCaps[side]->pModelInstance);
            memory->DeleteObject(tile->pCaps[side]);
        }
    }
    RemoveAndDelete(tile->pNode);
    memory->DeleteObject(tile);
}

// SpawnStaticMesh also calls this for a half-made record, so the instance or the node can still be
// null and the node need not be in the scene yet. The instance goes first because it was created
// on that node.
void CServerLevelManager::DeleteStatic(tStatic* mesh)
{
    DestroyAndDelete(mesh->pModelInstance);
    if (mesh->pNode != nullptr) {
        m_SceneManager.RemoveNode(mesh->pNode);
        CMemManager::GetInstance()->DeleteObject(mesh->pNode);
    }
    CMemManager::GetInstance()->DeleteObject(mesh);
}

// Throws when the tile is empty. The tile's key stays in m_EnemySpawns and in the entrance and
// exit fields, so users of those look the tile up again before relying on it.
void CServerLevelManager::KillFloorTile(int16_t x, int16_t z)
{
    const auto found = m_FloorTiles.find(PYX::TileKey(x, z));
    if (found == m_FloorTiles.end())
        Fail("CServerLevelManager.KillFloorTile: No tile found!", 557);
    DeleteFloorTile(found->second);
    m_FloorTiles.erase(found);
}

// Replaces whatever tile stood at this place. The settings check comes before the kill, so a call
// without a layout leaves the old tile alone.
void CServerLevelManager::SpawnFloorTile(int16_t x, int16_t z, uint32_t, uint32_t, uint32_t spawnType,
                                         const char* entity, const tVector3* orientation)
{
    if (m_pLevelSettings == nullptr)
        Fail("CServerLevelManager.SpawnFloorTile: Invalid Settings!", 598);
    try {
        KillFloorTile(x, z);
    } catch (const PYX::CLevelException&) {
        // No tile there yet.
    }
    const uint32_t key = PYX::TileKey(x, z);
    // Enemy tiles come in two kinds: one without a name joins the list that
    // GetRandomEnemySpawnPosition draws from, while one with a name loads its own enemy settings
    // further down and stays off that list.
    const bool named = entity != nullptr && entity[0] != '\0';
    if (spawnType == PYX::FLOOR_SPAWN_ENEMY && !named)
        m_EnemySpawns.push_back(key);

    CMemManager* memory = CMemManager::GetInstance();
    tFloorTile* tile = nullptr;
    memory->AllocateObjectDirect(tile, 1);
    tile->SpawnType = spawnType;
    if (orientation != nullptr)
        tile->Orientation = *orientation;

    // A level has a single entrance and a single exit here: if several tiles claim the role, the
    // one spawned last wins.
    if (spawnType == PYX::FLOOR_SPAWN_ENTRANCE) {
        m_nPlayerEntrance = key;
    } else if (spawnType == PYX::FLOOR_SPAWN_EXIT) {
        m_nPlayerExit = key;
    } else if (spawnType == PYX::FLOOR_SPAWN_TRIGGER) {
        // Indexing the map adds a null entry for a new key, while a respawned tile finds its old
        // trigger there. Deleting before allocating keeps the old record from leaking.
        tTriggerTile*& trigger = m_Triggers[key];
        memory->DeleteObject(trigger);
        memory->AllocateObjectDirect(trigger, 1);
        trigger->Key = key;
    } else if (spawnType == PYX::FLOOR_SPAWN_ENEMY && named) {
        // Enemy settings: the level's random groups load the same names as type 12
        // through this bucket, which refuses one name under two types.
        try {
            tile->pEntity = m_ResourceBucket.LoadResource(entity, RESOURCE_ENEMY_SETTINGS);
        } catch (const PYX::CException&) {
            // A name that cannot be loaded costs only this tile its settings; letting the
            // exception out would stop Create halfway through the layout.
            tile->pEntity = nullptr;
        }
    }
    // Plain assignment loses nothing, because the kill at the top has already deleted and erased
    // any tile under this key.
    m_FloorTiles[key] = tile;
}

void CServerLevelManager::KillWallTile(int16_t x, int16_t z)
{
    const auto found = m_WallTiles.find(PYX::TileKey(x, z));
    if (found == m_WallTiles.end())
        Fail("CServerLevelManager.KillWallTile: No tile found!", 694);
    DeleteWallTile(found->second);
    m_WallTiles.erase(found);
}

// The server's wall tile is one solid block without separate walls or caps. The node sits on the
// tile's corner and the box reaches towards positive x and negative z: with a tile size of 3, tile
// (2, 1) covers x 6 to 9, y 0 to 3 and z 0 to 3, centred where TileCentre puts it.
void CServerLevelManager::SpawnWallTile(int16_t x, int16_t z, uint32_t)
{
    try {
        KillWallTile(x, z);
    } catch (const PYX::CLevelException&) {
        // No tile there yet.
    }
    CMemManager* memory = CMemManager::GetInstance();
    tWallTile* tile = nullptr;
    memory->AllocateObjectDirect(tile, 1);
    CSceneSpatial* block = nullptr;
    memory->AllocateObjectDirect(block, 1);
    block->SetLocalPosition(tVector3{x * PYX::TILE_SIZE, 0.0f, z * PYX::TILE_SIZE});
    block->SetDirty(true);
    block->SetupAABB(tVector3{0.0f, 0.0f, -PYX::TILE_SIZE}, tVector3{PYX::TILE_SIZE, PYX::TILE_SIZE, 0.0f});
    tile->pNode = block;
    m_SceneManager.AttachNode(block);
    m_WallTiles[PYX::TileKey(x, z)] = tile;
}

void CServerLevelManager::KillEmitter(uint32_t) {}

void CServerLevelManager::SpawnEmitter(const char*, const tMatrix4x4&, uint32_t& id, float, float, const tColorf*,
                                       const tColorf*, CSceneFrame*)
{
    // No emitter is made, so the caller gets an id of all ones and m_nNextEmitterID does not move.
    // SpawnTrail answers the same way.
    id = 0xFFFFFFFFu;
}

void CServerLevelManager::KillTrail(uint32_t) {}

void CServerLevelManager::SpawnTrail(CSceneFrame*, CSceneFrame*, tColorf&, tColorf&, tColorf&, tColorf&, uint32_t& id,
                                     float, float, float, uint32_t, CSceneFrame*)
{
    id = 0xFFFFFFFFu;
}

void CServerLevelManager::KillWall(int16_t, int16_t, int16_t) {}

void CServerLevelManager::SpawnWall(int16_t, int16_t, int16_t, uint32_t, uint32_t) {}

void CServerLevelManager::KillWallCap(int16_t, int16_t, int16_t) {}

void CServerLevelManager::SpawnWallCap(int16_t, int16_t, int16_t, uint32_t) {}

// Builds the mesh completely before the scene or the map learns of it. The id is written only on
// success: a model index outside the tileset returns quietly with id untouched, while a missing
// layout or tileset throws.
void CServerLevelManager::SpawnStaticMesh(float x, float y, float z, int16_t direction, uint32_t layoutID,
                                          uint32_t& id)
{
    if (m_pLevelSettings == nullptr)
        Fail("CServerLevelManager.SpawnStaticMesh: Invalid Settings!", 863);
    const CLevelTileset* tileset = m_pLevelSettings->GetLevelTileset();
    if (tileset == nullptr)
        Fail("CServerLevelManager.SpawnStaticMesh: Invalid Tileset!", 866);

    CMemManager* memory = CMemManager::GetInstance();
    tStatic* mesh = nullptr;
    memory->AllocateObjectDirect(mesh, 1);
    try {
        memory->AllocateObjectDirect(mesh->pNode, 1);
        mesh->pNode->SetLocal(StaticPlacement(x, y, z, direction));
        // layoutID must name a static mesh of the current layout, as the result is dereferenced at
        // once. The model number found there indexes the tileset, so with 10 meshes the values 0
        // to 9 pass and 10 is dropped.
        const uint32_t model = m_pLevelSettings->GetStaticMesh(layoutID)->Model;
        if (model >= tileset->GetNumStaticMeshes()) {
            DeleteStatic(mesh);
            return;
        }
        const CLevelTileset::tStaticMesh& entry = *tileset->GetStaticMesh(model);
        const auto* modelResource = static_cast<const CModelResource*>(entry.pModel);
        const auto* appearanceResource = static_cast<const CModelAppearanceResource*>(entry.pAppearance);
        // An entry without a model still becomes a static mesh, with just a bare placed node. A
        // missing appearance is passed on as null.
        if (modelResource != nullptr && modelResource->GetModel() != nullptr) {
            mesh->pModelInstance = modelResource->GetModel()->CreateInstance(
                mesh->pNode, appearanceResource != nullptr ? appearanceResource->GetModelAppearance() : nullptr, 1,
                false);
        }
        // This has to follow CreateInstance, which is given the node to build on; an earlier walk
        // would miss any nodes hung below it.
        ReorientSubtree(mesh->pNode);
    } catch (...) {
        // The node and the record are this call's until they are stored.
        DeleteStatic(mesh);
        throw;
    }
    // From here on the scene and the map know the mesh, and Destroy deletes it. The id is drawn
    // only now, so a refused mesh uses up no number.
    m_SceneManager.AttachNode(mesh->pNode);
    id = m_nNextStaticMeshID++;
    mesh->ID = id;
    mesh->LayoutID = layoutID;
    m_StaticMeshes[id] = mesh;
}

void CServerLevelManager::KillStaticMesh(uint32_t) {}

const CServerLevelManager::tStatic* CServerLevelManager::GetStaticMesh(uint32_t id) const
{
    const auto found = m_StaticMeshes.find(id);
    if (found == m_StaticMeshes.end())
        Fail("CServerLevelManager.GetStaticMesh: Static Mesh not found!", 969);
    return found->second;
}

void CServerLevelManager::KillLight(uint32_t) {}

void CServerLevelManager::SpawnLight(uint32_t&, const CLightState&, uint32_t) {}

void CServerLevelManager::SetLight(uint32_t id, const CLightState& light)
{
    const auto found = m_Lights.find(id);
    if (found == m_Lights.end())
        Fail("CServerLevelManager.SetLight: Light not found!", 1048);
    found->second->pNode->SetLight(light);
}

const CServerLevelManager::tLight* CServerLevelManager::GetLight(uint32_t id) const
{
    const auto found = m_Lights.find(id);
    if (found == m_Lights.end())
        Fail("CServerLevelManager.GetLight: Light not found!", 1067);
    return found->second;
}

// Draws one of the unnamed enemy tiles and gives its centre and the level part of its orientation.
// On false the four outputs are untouched, so the caller must check the result before using them.
bool CServerLevelManager::GetRandomEnemySpawnPosition(float& x, float& z, float& facingX, float& facingZ)
{
    if (m_EnemySpawns.empty())
        return false;
    // The cast to an unsigned type before the remainder keeps the index between 0 and size minus 1
    // whatever Rand returns; the empty list was ruled out above, so there is no division by zero.
    const uint32_t key = m_EnemySpawns[static_cast<size_t>(PYX::Rand()) % m_EnemySpawns.size()];
    const auto found = m_FloorTiles.find(key);
    // A tile killed since it was listed.
    if (found == m_FloorTiles.end())
        return false;
    const tVector3 centre = TileCentre(key);
    x = centre.x;
    z = centre.z;
    facingX = found->second->Orientation.x;
    facingZ = found->second->Orientation.z;
    return true;
}

// Answers null for an empty place, where GetStaticMesh and GetLight throw. The pointer is good
// only until the tile is killed or spawned again.
const CServerLevelManager::tFloorTile* CServerLevelManager::GetFloorTile(int16_t x, int16_t z) const
{
    const auto found = m_FloorTiles.find(PYX::TileKey(x, z));
    return found != m_FloorTiles.end() ? found->second : nullptr;
}

// Detaches the character without deleting it. Its skills come off the list as well, since the
// skill manager would otherwise go on updating skills of a body that has left the level.
bool CServerLevelManager::KillCharacter(unsigned slot)
{
    if (slot >= kNumPlayers || m_pCharacters[slot] == nullptr)
        return false;
    IBaseEntity* body = m_pCharacters[slot]->GetEntity();
    if (body != nullptr && body->GetSpatialNode() != nullptr)
        m_SceneManager.RemoveNode(body->GetSpatialNode());
    UnlistSkillsOf(body);
    m_pCharacters[slot] = nullptr;
    return true;
}

// Unlike KillCharacter, this leaves the scene alone: a body's node that was attached stays
// attached.
void CServerLevelManager::RemoveCharacter(unsigned slot)
{
    if (slot >= kNumPlayers)
        return;
    if (m_pCharacters[slot] != nullptr)
        UnlistSkillsOf(m_pCharacters[slot]->GetEntity());
    m_pCharacters[slot] = nullptr;
}

void CServerLevelManager::AddSkill(IBaseSkill* skill)
{
    m_SkillManager.AddSkill(skill);
}

void CServerLevelManager::RemoveSkill(IBaseSkill* skill)
{
    m_SkillManager.RemoveSkill(skill);
}

void CServerLevelManager::AddNewObjective(IBaseObjective* objective)
{
    m_NewObjectives.push_back(objective);
}

void CServerLevelManager::AddObjectiveUpdate(tObjectiveData update)
{
    m_ObjectiveUpdates.push_back(update);
}

// The character keeps the slot even when SpawnCharacter refuses, for instance because no entrance
// exists yet; calling SpawnCharacter for that slot later can still place it.
void CServerLevelManager::AddCharacter(IBaseCharacter* character, int slot)
{
    if (slot < 0 || static_cast<unsigned>(slot) >= kNumPlayers)
        return;
    m_pCharacters[slot] = character;
    SpawnCharacter(static_cast<unsigned>(slot));
}

// Puts the slot's body on the entrance tile, facing the way the tile is oriented. It needs a
// character, a body with a node and an entrance tile that still exists, and changes nothing when
// one is lacking.
bool CServerLevelManager::SpawnCharacter(unsigned slot)
{
    if (slot >= kNumPlayers || m_pCharacters[slot] == nullptr || m_nPlayerEntrance == PYX::NO_TILE)
        return false;
    IBaseEntity* body = m_pCharacters[slot]->GetEntity();
    const auto entrance = m_FloorTiles.find(m_nPlayerEntrance);
    if (body == nullptr || body->GetSpatialNode() == nullptr || entrance == m_FloorTiles.end())
        return false;
    CSceneSpatialEntity* node = body->GetSpatialNode();
    const tVector3 position{PYX::TileKeyX(m_nPlayerEntrance) * 3.0f + 1.5f, 0.0f,
                            PYX::TileKeyZ(m_nPlayerEntrance) * 3.0f - 1.5f};
    // The three axes become the matrix rows. A tile facing (0, 0, 1) gives right as (1, 0, 0),
    // which is no turn at all; facing (1, 0, 0) gives (0, 0, -1), the same turn as direction 1 in
    // StaticPlacement. Right is not normalised, so the orientation should be level and not zero.
    tVector3 forward;
    Vect3Normalize(forward, entrance->second->Orientation);
    const tVector3 up{0.0f, 1.0f, 0.0f};
    tVector3 right;
    Vect3Cross(right, up, forward);
    node->SetLocal(tMatrix4x4{{right.x, right.y, right.z, 0.0f, up.x, up.y, up.z, 0.0f, forward.x, forward.y,
                               forward.z, 0.0f, position.x, position.y, position.z, 1.0f}});
    // Added again (a second level start, or in two slots): the scene must hold it once.
    if (node->GetParent() != nullptr)
        m_SceneManager.RemoveNode(node);
    node->SetDrawSet(5, true);
    m_SceneManager.AttachNode(node);
    return true;
}

// Takes the body's skills, the active one included, off the skill manager's list. Null is accepted
// because a character may have no body.
void CServerLevelManager::UnlistSkillsOf(IBaseEntity* body)
{
    if (body == nullptr)
        return;
    // The manager's list is held by reference, so each search sees earlier removals. The body's
    // skills are copied, which lets the active skill be appended without changing the body.
    const std::list<IBaseSkill*>& listed = m_SkillManager.GetSkills();
    std::vector<IBaseSkill*> skills = body->GetSkills();
    skills.push_back(body->GetActiveSkill());
    for (IBaseSkill* skill : skills) {
        // A skill may be listed more than once, hence a loop and not a single removal. It ends
        // because each RemoveSkill call shortens the list; a RemoveSkill that only marked the
        // skill would hang here.
        while (skill != nullptr && std::find(listed.begin(), listed.end(), skill) != listed.end())
            m_SkillManager.RemoveSkill(skill);
    }
}

// Creatures

#include "CBossServer.h"
#include "CBossSettingsResource.h"
#include "CEnemyServer.h"
#include "CEnemySettingsResource.h"
#include "CEntitySettingsResource.h"
#include "CGroupEntityServer.h"
#include "CGroupServer.h"
#include "CPetServer.h"
#include "Matrix.h"
#include "Vector.h"

namespace {

constexpr float kCreatureSightRange = 5.0f;
constexpr float kCreatureFieldOfView = 180.0f;
constexpr float kPetSightRange = 3.0f;
// The number of values a 16-bit id can take, so TakeEntityID tries each one once before it gives
// up.
constexpr uint32_t kIDSpace = 0x10000;

// The counter's next usable id. Once its low 16 bits have wrapped, ids of live actors
// are skipped too. False, with the counter as it was, when no id is free.
bool TakeEntityID(uint32_t& counter, const CEntityManager& entities, uint16_t& id)
{
    const uint32_t start = counter;
    for (uint32_t tries = 0; tries < kIDSpace; ++tries) {
        const uint32_t value = counter++;
        const auto candidate = static_cast<uint16_t>(value);
        // Ids below kFirstEntityID are kept free because SpawnProjectile reads the lowest numbers
        // as player slots, and NO_ENTITY has to go on meaning no actor.
        if (candidate < CServerLevelManager::kFirstEntityID || candidate == PYX::NO_ENTITY)
            continue;
        // On the first lap every number is new and the lookup can be skipped. Later the counter's
        // high bits fall away: 0x10123 becomes id 0x0123, which an old actor may still hold.
        if (value >= kIDSpace && entities.GetEntity(candidate) != nullptr)
            continue;
        id = candidate;
        return true;
    }
    counter = start;
    return false;
}

// The cast is sound because the bucket is asked for this very resource type. Exceptions are not
// caught as they are in SpawnFloorTile, so one from LoadResource reaches the caller of SpawnEnemy
// or SpawnGroup.
const CEnemySettings* LoadEnemyDefinition(CResourceBucket& bucket, const char* name)
{
    const auto* resource =
        static_cast<const CEnemySettingsResource*>(bucket.LoadResource(name, RESOURCE_ENEMY_SETTINGS));
    return resource != nullptr ? resource->GetEnemySettings() : nullptr;
}

const CBossSettings* LoadBossDefinition(CResourceBucket& bucket, const char* name)
{
    const auto* resource = static_cast<const CBossSettingsResource*>(bucket.LoadResource(name, RESOURCE_BOSS_SETTINGS));
    return resource != nullptr ? resource->GetBossSettings() : nullptr;
}

// Pets use plain entity settings. As the bucket refuses one name under two types, a pet's
// definition cannot share its name with an enemy's.
const CEntitySettings* LoadPetDefinition(CResourceBucket& bucket, const char* name)
{
    const auto* resource =
        static_cast<const CEntitySettingsResource*>(bucket.LoadResource(name, RESOURCE_ENTITY_SETTINGS));
    return resource != nullptr ? resource->GetEntitySettings() : nullptr;
}

// Makes the actor and its node; null, with nothing left, when Init refuses.
template <typename TActor, typename TSettings>
TActor* MakeCreature(const TSettings* settings, uint16_t id, float sightRange)
{
    CMemManager* memory = CMemManager::GetInstance();
    TActor* actor = nullptr;
    memory->AllocateObjectDirect(actor, 1);
    // The null result on refusal depends on DeleteObject clearing the pointer it is given, since
    // actor is returned right after.
    if (actor->Init(settings, id, sightRange, kCreatureFieldOfView) == nullptr)
        memory->DeleteObject(actor);
    return actor;
}

// The common path of enemies and bosses. The settings are checked before an id is drawn, so a bad
// definition uses up no number, and the caller's id is written only once the actor is in the scene
// and the entity manager.
template <typename TActor, typename TSettings>
bool SpawnSingle(CServerLevelManager& level, uint32_t& counter, const TSettings* settings, float x, float z,
                 uint16_t& id, float fx, float fz, uint8_t toLevel)
{
    uint16_t newID = 0;
    if (settings == nullptr || !settings->GetValid() || !TakeEntityID(counter, level.GetEntityManager(), newID))
        return false;
    TActor* actor = MakeCreature<TActor>(settings, newID, kCreatureSightRange);
    if (actor == nullptr)
        return false;
    // The node is placed before it joins the scene, so the creature never shows up there at the
    // origin.
    PYX::PlaceCreatureNode(*actor->GetSpatialNode(), x, z, fx, fz);
    actor->LevelTo(toLevel);
    level.GetSceneManager().AttachNode(actor->GetSpatialNode());
    level.GetEntityManager().AddEntity(actor);
    id = newID;
    return true;
}

}  // namespace

bool CServerLevelManager::SpawnEnemy(float x, float z, const char* definition, uint16_t& id, float fx, float fz,
                                     uint8_t level)
{
    const CEnemySettings* settings =
        LoadEnemyDefinition(m_ResourceBucket, definition);
    return SpawnSingle<CEnemyServer>(*this, m_nNextEntityID, settings, x, z, id, fx, fz, level);
}

bool CServerLevelManager::SpawnBoss(float x, float z, const char* definition, uint16_t& id, float fx, float fz,
                                    uint8_t level)
{
    const CBossSettings* settings =
        LoadBossDefinition(m_ResourceBucket, definition);
    return SpawnSingle<CBossServer>(*this, m_nNextEntityID, settings, x, z, id, fx, fz, level);
}

// Makes one group of up to count members from a single enemy definition. The ids array is
// allocated here and left to the caller; with a count of 0 it is null, yet an empty group is still
// made and the result is true.
bool CServerLevelManager::SpawnGroup(float x, float z, const char* definition, IGroup*& group, uint16_t*& ids,
                                     uint16_t& groupID, unsigned count, float fx, float fz, uint8_t level)
{
    const CEnemySettings* settings =
        LoadEnemyDefinition(m_ResourceBucket, definition);
    if (settings == nullptr || !settings->GetValid())
        return false;
    CMemManager* memory = CMemManager::GetInstance();
    CGroupServer* made = nullptr;
    memory->AllocateObjectDirect(made, 1);
    made->SetSkillManager(&m_SkillManager);
    tVector3 position{x, 0.0f, z};
    made->Init(position, groupID);
    ids = nullptr;
    if (count > 0)
        memory->AllocateObjectDirect(ids, static_cast<int>(count));
    for (unsigned i = 0; i < count; ++i) {
        ids[i] = PYX::NO_ENTITY;
        CGroupEntityServer* member = nullptr;
        // The id has to come first, and the short circuit skips making an actor when none is free;
        // that entry then stays NO_ENTITY. The loop goes on with the next member, so the group can
        // end up smaller than count.
        if (!TakeEntityID(m_nNextEntityID, m_EntityManager, ids[i]) ||
            (member = MakeCreature<CGroupEntityServer>(settings, ids[i], kCreatureSightRange)) == nullptr)
            continue;
        PYX::PlaceCreatureNode(*member->GetSpatialNode(), x, z, fx, fz);
        m_SceneManager.AttachNode(member->GetSpatialNode());
        member->LevelTo(level);
        // Members join the group and are not passed to AddEntity one by one; AddGroup below hands
        // the entity manager the whole group at once.
        made->AddEntity(member);
    }
    m_EntityManager.AddGroup(made);
    group = made;
    return true;
}

// The pet appears where its owner stands, so the owner needs a body with a node. Its height is set
// to 0 whatever the owner's is, and its facing stays as Init left it.
bool CServerLevelManager::SpawnPet(unsigned slot, const char* definition, uint16_t& id, uint8_t level)
{
    if (slot >= kNumPlayers || m_pCharacters[slot] == nullptr)
        return false;
    IBaseCharacter* owner = m_pCharacters[slot];
    const IBaseEntity* body = owner->GetEntity();
    if (body == nullptr || body->GetSpatialNode() == nullptr)
        return false;
    const CEntitySettings* settings =
        LoadPetDefinition(m_ResourceBucket, definition);
    uint16_t newID = 0;
    if (settings == nullptr || !settings->GetValid() || !TakeEntityID(m_nNextEntityID, m_EntityManager, newID))
        return false;
    CPetServer* pet = MakeCreature<CPetServer>(settings, newID, kPetSightRange);
    if (pet == nullptr)
        return false;
    pet->SetOwner(owner);
    const tVector3 at = body->GetSpatialNode()->GetLocalPosition();
    pet->GetSpatialNode()->SetLocalPosition(tVector3{at.x, 0.0f, at.z});
    pet->GetSpatialNode()->SetDirty(true);
    pet->LevelTo(level);
    m_SceneManager.AttachNode(pet->GetSpatialNode());
    m_EntityManager.AddEntity(pet);
    id = newID;
    return true;
}

bool CServerLevelManager::KillEntity(unsigned id)
{
    // The check comes before the cast to 16 bits, which would otherwise turn 0x10123 into 0x0123
    // and remove some other actor.
    if (id > PYX::NO_ENTITY)
        return false;
    IBaseEntity* actor = m_EntityManager.GetEntity(static_cast<uint16_t>(id));
    if (actor == nullptr)
        return false;
    // The node must leave the scene while the actor still exists, because DeleteEntity takes the
    // actor away and the scene would be left with its node.
    if (actor->GetSpatialNode() != nullptr)
        m_SceneManager.RemoveNode(actor->GetSpatialNode());
    return m_EntityManager.DeleteEntity(static_cast<uint16_t>(id));
}

// Skill objects

void CServerLevelManager::SpawnProjectile(unsigned, float multiplier, unsigned ownerID, const char* skill)
{
    const IResource* resource = m_ResourceBucket.LoadResource(skill, RESOURCE_SKILL_SETTINGS);
    const CSkillSetting* setting = static_cast<const CSkillSettingsResource*>(resource)->GetSkillSettings();
    IBaseEntity* owner = nullptr;
    // One number covers both kinds of owner: values below kNumPlayers are player slots and higher
    // ones are entity ids. The upper limit keeps the cast from cutting a large value down to
    // another actor's id.
    if (ownerID < kNumPlayers)
        owner = m_pCharacters[ownerID] != nullptr ? m_pCharacters[ownerID]->GetEntity() : nullptr;
    else if (ownerID <= 0xFFFFu)
        owner = m_EntityManager.GetEntity(static_cast<uint16_t>(ownerID));
    if (owner == nullptr || owner->GetSpatialNode() == nullptr)
        return;
    CSkillObjectServer* object = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(object, 1);
    // Skill objects count on their own, apart from entity ids, and a number is used only once an
    // owner with a node was found. The object is set up completely before the manager gets it, so
    // Update never meets a half-made one.
    object->SetID(m_nNextSkillObjectID++);
    object->Create(setting, owner, multiplier, this);
    m_SkillObjectManager.AddSkillObject(object);
}
