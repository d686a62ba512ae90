/*
 * Builds a client's level from its layout and keeps it running: tiles, walls, props, lights,
 * effects, creatures, projectiles and hit numbers. Create stores the layout, spawns its records
 * and then bakes lightmaps over them; Update advances what is alive each frame, and Destroy takes
 * everything down. Spawners pair a record in a map with a node in the scene, and the matching kill
 * methods must release both. Names and ids for effects, creatures and projectiles are checked
 * before they are used, and a refused one costs that spawn alone.
 */
#include "CClientLevelManager.h"

#include "CBossClient.h"
#include "CBossSettingsResource.h"
#include "CClientEffectNodes.h"
#include "CClientLevelGeometry.h"
#include "CEnemyClient.h"
#include "CEnemySettingsResource.h"
#include "CEntitySettingsResource.h"
#include "CFontResource.h"
#include "CGroupClient.h"
#include "CGroupEntityClient.h"
#include "CLevelException.h"
#include "CLevelSettings.h"
#include "CLevelTileset.h"
#include "CLog.h"
#include "CMeshAppearance.h"
#include "CModelInstance.h"
#include "CObjectiveFactory.h"
#include "CParticleFactory.h"
#include "CPetClient.h"
#include "CRendererFactory.h"
#include "CResourceException.h"
#include "CSceneEmitter.h"
#include "CSceneLight.h"
#include "CSceneMesh.h"
#include "CSceneSpatial.h"
#include "CSceneSpatialEntity.h"
#include "CSceneStatic.h"
#include "CSceneTrail.h"
#include "CSkillObjectClient.h"
#include "CSkillSettingsResource.h"
#include "CSoundManager.h"
#include "CSoundResource.h"
#include "CTimer.h"
#include "CTrailEffect.h"
#include "CreatureLogic.h"
#include "IBaseCharacter.h"
#include "IBaseEntity.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "LevelTile.h"
#include "Matrix.h"
#include "ResourceTypes.h"
#include "Vector.h"
#include "core/MemManager.h"
#include "tColorf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

namespace {

const char* const kFile = "CClientLevelManager";

[[noreturn]] void Fail(const char* message, long line)
{
    // The line is the fixed number a caller hands in, not a position in this source, so it does
    // not move when code is added.
    throw PYX::CLevelException(message, kFile, line);
}

template <typename T>
T* MakeObject()
{
    T* object = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(object, 1);
}

CSceneFrame* AsFrame(ISceneNode* node)
{
    // Gives null for a null node as well as for one that is not a frame, so the result can be
    // passed on as an optional parent.
    return node && node->IsType(SCENE_NODE_FRAME) ? static_cast<CSceneFrame*>(node) : nullptr;
}

// At most limit characters of the name go to the log.
void LogRefusedName(const char* what, const char* name, size_t limit)
{
    // strnlen stops at the limit, so a name without a terminator within it is not read any
    // further.
    const std::string text = std::string(what) + (name != nullptr ? std::string(name, strnlen(name, limit)) : "");
    CLog::GetInstance()->CreateNode("NameError", text.c_str(), nullptr);
}

}  // namespace

CClientLevelManager::CClientLevelManager() = default;

CClientLevelManager::~CClientLevelManager()
{
    // Virtual calls in a destructor stop at this class anyway; the qualified name says so. The
    // hits, lightmaps and draw lists are members of this class and must go before the base
    // destructor runs.
    CClientLevelManager::Destroy();
}

void CClientLevelManager::CheckLayout(const char* invalidSettings, const char* invalidTileset, long line) const
{
    if (m_pLevelSettings == nullptr)
        Fail(invalidSettings, line);
    // The tileset failure is reported one line further than the settings failure: SpawnFloorTile
    // passes 120, so a missing tileset gives 121.
    if (m_pLevelSettings->GetLevelTileset() == nullptr)
        Fail(invalidTileset, line + 1);
}

CServerLevelManager::tWallTile* CClientLevelManager::FindWallTile(int16_t x, int16_t z, const char* noTile,
                                                                  long line) const
{
    // The lookup that both removes and checks: callers get a tile that exists or an exception with
    // their own text and number.
    const auto found = m_WallTiles.find(PYX::TileKey(x, z));
    if (found == m_WallTiles.end())
        Fail(noTile, line);
    return found->second;
}

// ---- lifecycle

void CClientLevelManager::Create(const CLevelSettings* layout, unsigned)
{
    // A level made with a null layout has no settings but does have a scene root, so both are
    // tested to find out whether an earlier level still stands.
    if (m_pLevelSettings != nullptr || m_SceneManager.GetSceneRoot() != nullptr)
        Destroy();
    // Set before SpawnLayout, because the tile and mesh spawners call CheckLayout, which throws
    // without it.
    m_pLevelSettings = layout;
    m_SceneManager.Create();
    // Static mesh ids start again at 0 with each level and are handed out in the order of the
    // layout's map.
    m_nNextStaticMeshID = 0;
    if (layout != nullptr)
        SpawnLayout(*layout);
    CObjectiveFactory::GetInstance()->SetClientLevelManager(this);
    m_pRenderer = CRendererFactory::GetInstance()->GetRenderer();
    // Has to follow both SpawnLayout, which fills the tile maps it walks, and the fetch of the
    // renderer it passes on.
    GenerateLevelLightmaps();
    CreateBlackPlane();
}

void CClientLevelManager::SpawnLayout(const CLevelSettings& layout)
{
    for (const auto& entry : layout.GetFloorTiles()) {
        const CLevelSettings::tFloorTile& tile = *entry.second;
        // The key is the only place where a layout tile keeps its coordinates, so they are
        // unpacked from it.
        SpawnFloorTile(PYX::TileKeyX(entry.first), PYX::TileKeyZ(entry.first), tile.Textures[0], tile.Textures[1],
                       tile.SpawnType, tile.pEntity, &tile.Orientation);
    }
    for (const auto& entry : layout.GetWallTiles()) {
        const int16_t x = PYX::TileKeyX(entry.first), z = PYX::TileKeyZ(entry.first);
        const CLevelSettings::tWallTile& tile = *entry.second;
        // The tile comes before its walls: SpawnWall would otherwise make one itself, with no rail
        // texture, and the layout's RailTexture would be lost.
        SpawnWallTile(x, z, tile.RailTexture);
        for (int16_t side = 0; side < 4; ++side) {
            // Sides and corners share the index 0 to 3. Absent walls are skipped here, while cap
            // type 0 is passed on and sorted out by SpawnWallCap.
            if (const CLevelSettings::tWall* wall = tile.pWalls[side])
                SpawnWall(x, z, side, wall->Textures[0], wall->Textures[1]);
            SpawnWallCap(x, z, side, tile.Caps[side]);
        }
    }
    for (const auto& entry : layout.GetLights()) {
        // The id assigned by SpawnLight is not needed here; the layout's own key is kept in the
        // record as its number.
        uint32_t scratch = 0;
        SpawnLight(scratch, entry.second->Light, entry.first);
    }
    for (const auto& entry : layout.GetStaticMeshes()) {
        const CLevelSettings::tStatic& mesh = *entry.second;
        uint32_t scratch = 0;
        SpawnStaticMesh(mesh.Position.x, mesh.Position.y, mesh.Position.z, mesh.Direction, entry.first, scratch);
    }
}

// Opaque black over the whole quad-tree extent at the height of the rails; the render
// pass draws it wherever no floor is seen.
void CClientLevelManager::CreateBlackPlane()
{
    // Without a renderer the level still works, just with no plane.
    if (m_pRenderer == nullptr)
        return;
    m_pBlackPlane = m_pRenderer->CreateVertexBuffer();
    m_pBlackPlane->Create(VERTEX_POSITION | VERTEX_COLOR, 4, true);
    const tVector3 corners[4] = {
        {-49152.0f, 3.0f, 49152.0f}, {49152.0f, 3.0f, 49152.0f}, {-49152.0f, 3.0f, -49152.0f}, {49152.0f, 3.0f, -49152.0f}};
    m_pBlackPlane->SetPositions(corners);
    for (unsigned i = 0; i < 4; ++i)
        m_pBlackPlane->SetColor(i, 0xFF000000u);
    m_pBlackPlane->Update();
}

void CClientLevelManager::Destroy()
{
    // Hits, lightmaps and draw lists refer to nodes and appearances, so they are let go while
    // those still exist; the base class takes down the rest afterwards.
    ClearHits();
    DeleteLightmaps();
    m_RenderPass.ClearDrawLists();
    CServerLevelManager::Destroy();
}

void CClientLevelManager::Update()
{
    // One time step is read here and shared by hits, emitters and trails, so they advance by the
    // same amount in a frame.
    const float dt = CTimer::GetInstance()->GetTimeSinceLast();
    UpdateHits(dt);
    CMemManager* memory = CMemManager::GetInstance();
    for (auto it = m_Emitters.begin(); it != m_Emitters.end();) {
        // UpdateTimer returns true while the emitter should stay. The iterator is advanced by
        // hand, since erase already returns the next entry.
        if (it->second->GetEmitter()->UpdateTimer(dt)) {
            ++it;
            continue;
        }
        memory->DeleteObject(it->second);
        it = m_Emitters.erase(it);
    }
    // Updated once per frame, after the expired emitters have gone.
    if (IVertexBuffer* particles = CParticleFactory::GetInstance()->GetVertBuffer())
        particles->Update();
    for (auto it = m_Trails.begin(); it != m_Trails.end();) {
        CTrailEffect* trail = it->second->GetTrail();
        // A node that holds no trail is removed in the same way as one whose trail has ended.
        if (trail != nullptr && trail->Update(dt)) {
            ++it;
            continue;
        }
        memory->DeleteObject(it->second);
        it = m_Trails.erase(it);
    }
    // Character slots may be empty, and a character may lack a body or a node; these are passed
    // over.
    for (IBaseCharacter* character : m_pCharacters) {
        IBaseEntity* body = character ? character->GetEntity() : nullptr;
        if (body != nullptr && body->GetSpatialNode() != nullptr)
            m_SceneManager.ResolveCollision(body->GetSpatialNode());
    }
    m_SkillManager.Update(this);
    m_SkillObjectManager.Update(this);
    m_EntityManager.Update(this);
    // Comes last so that the scene sees the positions which collisions, skills and entities have
    // set earlier in this frame.
    m_SceneManager.Update();
}

bool CClientLevelManager::KillEntity(uint16_t id)
{
    IBaseEntity* entity = m_EntityManager.GetEntity(id);
    if (entity == nullptr)
        return false;
    // The node leaves the scene before the entity is deleted, while the pointer to it can still be
    // read from the entity.
    if (entity->GetSpatialNode() != nullptr)
        m_SceneManager.RemoveNode(entity->GetSpatialNode());
    return m_EntityManager.DeleteEntity(id);
}

// ---- floor tiles

// The misspelt Tileset message stays: callers match the texts.
void CClientLevelManager::SpawnFloorTile(int16_t x, int16_t z, uint32_t texture0, uint32_t texture1,
                                         uint32_t spawnType, const char* entity, const tVector3* orientation)
{
    // The second message is reported with 121, as CheckLayout adds one.
    CheckLayout("CClientLevelManager.SpawnFloorTile: Invalid Settings!",
                "CClientLevelManager.SPawnFloorTile: Invalid Tileset!", 120);
    try {
        KillFloorTile(x, z);
    } catch (const PYX::CLevelException&) {
        // No tile there yet.
    }
    // Built before the record is allocated, so if a model fails to load no half-filled tile gets
    // into the map.
    const CClientLevelGeometry::tFloorPiece piece = CClientLevelGeometry::MakeFloorTile(
        m_ResourceBucket, m_pLevelSettings->GetLevelTileset(), x, z, texture0, texture1, spawnType);
    tFloorTile* tile = MakeObject<tFloorTile>();
    tile->pNode = piece.node;
    tile->pModelInstance = piece.instance;
    tile->pAppearance = piece.appearance;
    tile->SpawnType = spawnType;
    if (orientation != nullptr)
        tile->Orientation = *orientation;
    if (entity != nullptr && entity[0] != '\0') {
        // Enemy settings, as on the server: one bucket refuses a name under two types.
        try {
            // A definition that does not load costs the tile its entity only; the floor itself is
            // still placed.
            tile->pEntity = m_ResourceBucket.LoadResource(entity, RESOURCE_ENEMY_SETTINGS);
        } catch (const PYX::CException&) {
            tile->pEntity = nullptr;
        }
    }
    const uint32_t key = PYX::TileKey(x, z);
    m_FloorTiles[key] = tile;
    m_SceneManager.AttachNode(piece.node);

    // One key is kept for each, so with two entrances in a layout the one spawned later is the one
    // remembered.
    if (spawnType == PYX::FLOOR_SPAWN_ENTRANCE)
        m_nPlayerEntrance = key;
    else if (spawnType == PYX::FLOOR_SPAWN_EXIT)
        m_nPlayerExit = key;
    if (const char* effect = CClientLevelGeometry::MarkerEffect(spawnType)) {
        tMatrix4x4 centre;
        CClientLevelGeometry::TileCentreMatrix(centre, x, z);
        uint32_t scratch = 0;
        // A lifetime of -1 means no timer and the null parent puts the marker straight into the
        // scene, at the tile's centre.
        SpawnEmitter(effect, centre, scratch, -1.0f, 1.0f, nullptr, nullptr, nullptr);
    }
}

// ---- wall tiles, walls and caps

void CClientLevelManager::SpawnWallTile(int16_t x, int16_t z, uint32_t railTexture)
{
    CheckLayout("CClientLevelManager.SpawnWallTile: Invalid Settings!",
                "CClientLevelManager.SpawnWallTile: Invalid Tileset!", 170);
    try {
        // Replacing a tile also removes the walls and caps on it, since KillWallTile frees them;
        // they have to be spawned again.
        KillWallTile(x, z);
    } catch (const PYX::CLevelException&) {
        // No tile there yet.
    }
    tWallTile* tile = MakeObject<tWallTile>();
    // One rail appearance per tile: the tile owns it, and its walls and caps borrow it.
    tile->pAppearance = CClientLevelGeometry::MakeRailAppearance(m_pLevelSettings->GetLevelTileset(), railTexture);
    CSceneSpatial* block = CClientLevelGeometry::MakeWallTileNode(x, z);
    tile->pNode = block;
    m_WallTiles[PYX::TileKey(x, z)] = tile;
    m_SceneManager.AttachNode(block);
}

void CClientLevelManager::KillWallTile(int16_t x, int16_t z)
{
    tWallTile* tile = FindWallTile(x, z, "CClientLevelManager.KillWallTile: No tile found!", 190);
    for (int16_t slot = 0; slot < 4; ++slot) {
        // Empty slots are tested first because KillWall and KillWallCap throw when there is
        // nothing to remove.
        if (tile->pWalls[slot] != nullptr)
            KillWall(x, z, slot);
        if (tile->pCaps[slot] != nullptr)
            KillWallCap(x, z, slot);
    }
    // Walls and caps hang under this node and draw with this rail appearance, so they had to go
    // first.
    RemoveAndDelete(tile->pNode);
    CClientLevelGeometry::DestroyAppearance(tile->pAppearance);
    CMemManager::GetInstance()->DeleteObject(tile);
    // Erased last: KillWall and KillWallCap look the tile up in the map again while the slots are
    // being emptied.
    m_WallTiles.erase(PYX::TileKey(x, z));
}

void CClientLevelManager::SpawnWall(int16_t x, int16_t z, int16_t side, uint32_t texture0, uint32_t texture1)
{
    if (!CClientLevelGeometry::IsSlot(side))
        return;
    // A wall may arrive before its tile. SpawnWallTile does its own layout check first, so without
    // settings such a call fails with the SpawnWallTile text and 170, not with 220.
    if (m_WallTiles.count(PYX::TileKey(x, z)) == 0)
        SpawnWallTile(x, z, PYX::NO_TEXTURE);
    CheckLayout("CClientLevelManager.SpawnWall: Invalid Settings!", "CClientLevelManager.SpawnWall: Invalid Tileset!",
                220);
    try {
        // An empty slot makes KillWall throw, which is the normal case for a new wall and is
        // swallowed below.
        KillWall(x, z, side);
    } catch (const PYX::CLevelException&) {
        // No wall there yet.
    }
    // The tile is sure to be there: it was found or made above, and KillWall empties a slot
    // without removing the tile.
    tWallTile* tile = m_WallTiles.at(PYX::TileKey(x, z));
    // If this throws, the slot stays empty, because the old wall is gone and the new record is not
    // made yet.
    const CClientLevelGeometry::tWallPiece piece =
        CClientLevelGeometry::MakeWall(m_ResourceBucket, m_pLevelSettings->GetLevelTileset(), AsFrame(tile->pNode),
                                       side, texture0, texture1, tile->pAppearance);
    tWallPart* wall = MakeObject<tWallPart>();
    wall->pModelInstance = piece.instance;
    wall->pAppearance = piece.appearance;
    tile->pWalls[side] = wall;
}

void CClientLevelManager::KillWall(int16_t x, int16_t z, int16_t side)
{
    // The tile is looked up before the side is checked, so a missing tile throws even for a side
    // outside 0 to 3, which is otherwise ignored.
    tWallTile* tile = FindWallTile(x, z, "CClientLevelManager.KillWall: No tile found!", 240);
    if (!CClientLevelGeometry::IsSlot(side))
        return;
    // A reference to the slot itself, so DeleteObject at the end also nulls the slot. SpawnWall
    // and KillWallTile take a null slot to mean no wall.
    tWallPart*& wall = tile->pWalls[side];
    if (wall == nullptr)
        Fail("CClientLevelManager.KillWall: No wall found!", 245);
    CClientLevelGeometry::DestroyInstance(wall->pModelInstance);
    CClientLevelGeometry::DestroyAppearance(wall->pAppearance);
    CMemManager::GetInstance()->DeleteObject(wall);
}

void CClientLevelManager::SpawnWallCap(int16_t x, int16_t z, int16_t corner, uint32_t type)
{
    if (!CClientLevelGeometry::IsSlot(corner))
        return;
    if (m_WallTiles.count(PYX::TileKey(x, z)) == 0)
        SpawnWallTile(x, z, PYX::NO_TEXTURE);
    CheckLayout("CClientLevelManager.SpawnWallCap: Invalid Settings!",
                "CClientLevelManager.SpawnWallCap: Invalid Tileset!", 260);
    try {
        KillWallCap(x, z, corner);
    } catch (const PYX::CLevelException&) {
        // No cap there yet.
    }
    // Type 0 is no cap. As the old one has been removed by now, spawning type 0 is also the way to
    // clear a corner.
    if (type == 0)
        return;
    tWallTile* tile = m_WallTiles.at(PYX::TileKey(x, z));
    tCapPart* cap = MakeObject<tCapPart>();
    // The record fills the slot even when MakeWallCap returns null; KillWallCap can still free it,
    // as DestroyInstance accepts null.
    tile->pCaps[corner] = cap;
    cap->pModelInstance =
        CClientLevelGeometry::MakeWallCap(m_ResourceBucket, AsFrame(tile->pNode), corner, type, tile->pAppearance);
}

void CClientLevelManager::KillWallCap(int16_t x, int16_t z, int16_t corner)
{
    tWallTile* tile = FindWallTile(x, z, "CClientLevelManager.KillWallCap: No tile found!", 280);
    if (!CClientLevelGeometry::IsSlot(corner))
        return;
    // Again a reference to the slot, so that the deletion leaves it null and the corner counts as
    // free.
    tCapPart*& cap = tile->pCaps[corner];
    if (cap == nullptr)
        Fail("CClientLevelManager.KillWallCap: No cap found!", 285);
    // A cap has no appearance of its own to free: its rail uses the tile's.
    CClientLevelGeometry::DestroyInstance(cap->pModelInstance);
    CMemManager::GetInstance()->DeleteObject(cap);
}

// ---- static meshes and lights

void CClientLevelManager::SpawnStaticMesh(float x, float y, float z, int16_t direction, uint32_t layoutID,
                                          uint32_t& id)
{
    CheckLayout("CClientLevelManager.SpawnStaticMesh: Invalid Settings!",
                "CClientLevelManager.SpawnStaticMesh: Invalid Tileset!", 300);
    // The layout supplies the model only; position and direction come from the arguments. An
    // unknown layoutID returns quietly and leaves id as the caller had it.
    const CLevelSettings::tStatic* placed = m_pLevelSettings->GetStaticMesh(layoutID);
    if (placed == nullptr)
        return;
    const CClientLevelGeometry::tStaticPiece piece = CClientLevelGeometry::MakeStaticMesh(
        m_pLevelSettings->GetLevelTileset(), placed->Model, x, y, z, direction, m_nNextStaticMeshID);
    // A model index the tileset cannot serve also returns without writing id or using up a number.
    if (piece.node == nullptr)
        return;
    tStatic* mesh = MakeObject<tStatic>();
    mesh->LayoutID = layoutID;
    mesh->ID = m_nNextStaticMeshID;
    mesh->pNode = piece.node;
    mesh->pModelInstance = piece.instance;
    m_StaticMeshes[mesh->ID] = mesh;
    m_SceneManager.AttachNode(piece.node);
    // The counter moves on only now, after success: the node, the record and the map key have all
    // used the same value.
    id = m_nNextStaticMeshID++;
}

void CClientLevelManager::KillStaticMesh(uint32_t id)
{
    const auto found = m_StaticMeshes.find(id);
    if (found == m_StaticMeshes.end())
        Fail("CClientLevelManager.KillStaticMesh: No mesh found!", 330);
    // The record is freed through the iterator, so erase has to wait until after this.
    DeleteStatic(found->second);
    m_StaticMeshes.erase(found);
}

void CClientLevelManager::SpawnLight(uint32_t& id, const CLightState& light, uint32_t number)
{
    // Taken first because the light node carries the id as well. Number keeps the layout's key,
    // which need not be equal to it.
    id = m_nNextLightID++;
    tLight* record = MakeObject<tLight>();
    record->pNode = CClientLevelGeometry::MakeLight(id, light);
    record->Number = number;
    record->ID = id;
    m_Lights[id] = record;
    m_SceneManager.AttachNode(record->pNode);
}

void CClientLevelManager::KillLight(uint32_t id)
{
    const auto found = m_Lights.find(id);
    if (found == m_Lights.end())
        Fail("CClientLevelManager.KillLight: No light found!", 360);
    // The node is reached through the record, so it is deleted before the record.
    CMemManager::GetInstance()->DeleteObject(found->second->pNode);
    CMemManager::GetInstance()->DeleteObject(found->second);
    m_Lights.erase(found);
}

// ---- effects

void CClientLevelManager::SpawnEmitter(const char* file, const tMatrix4x4& placement, uint32_t& id, float lifetime,
                                       float scale, const tColorf* colourA, const tColorf* colourB,
                                       CSceneFrame* parent)
{
    // Effect names also arrive from the network.
    if (!IsSafeResourceName(file, kMaxEffectName)) {
        LogRefusedName("CClientLevelManager::SpawnEmitter(): Refused effect name: ", file, kMaxEffectName);
        // Tells the caller that no emitter was made; nothing is filed under this id here.
        id = 0xFFFFFFFFu;
        return;
    }
    CSceneEmitter* node =
        CClientEffectNodes::SpawnEmitter(m_SceneManager, file, placement, lifetime, scale, colourA, colourB, parent);
    // Numbered after the spawn, so an effect file that throws uses up no id and leaves no entry.
    id = m_nNextEmitterID++;
    m_Emitters[id] = node;
}

void CClientLevelManager::KillEmitter(uint32_t id)
{
    const auto found = m_Emitters.find(id);
    // Unlike the tile, mesh and light kills this does not throw: a timed emitter may already have
    // been removed by Update when its id is killed.
    if (found == m_Emitters.end())
        return;
    CMemManager::GetInstance()->DeleteObject(found->second);
    m_Emitters.erase(found);
}

void CClientLevelManager::SpawnTrail(CSceneFrame* a, CSceneFrame* b, tColorf& c0, tColorf& c1, tColorf& c2,
                                     tColorf& c3, uint32_t& id, float life, float f0, float f1, uint32_t points,
                                     CSceneFrame* parent)
{
    // life, f0, f1 and points become the active time, the spawn interval, the point lifetime and
    // the number of segments, in that order.
    CSceneTrail* node =
        CClientEffectNodes::SpawnTrail(m_SceneManager, a, b, c0, c1, c2, c3, life, f0, f1, points, parent);
    id = m_nNextTrailID++;
    m_Trails[id] = node;
}

void CClientLevelManager::KillTrail(uint32_t id)
{
    const auto found = m_Trails.find(id);
    // A trail that has run out is erased by Update, so an id that is no longer known is no error.
    if (found == m_Trails.end())
        return;
    CMemManager::GetInstance()->DeleteObject(found->second);
    m_Trails.erase(found);
}

// ---- lightmaps

void CClientLevelManager::GenerateLightmap(CSceneMesh* mesh, CMeshAppearance* appearance, CSceneFrame* frame)
{
    m_Lightmaps.GenerateLightmap(m_SceneManager, m_pRenderer, mesh, appearance, frame);
}

void CClientLevelManager::GenerateLevelLightmaps()
{
    for (const auto& entry : m_WallTiles) {
        tWallTile* tile = entry.second;
        CSceneFrame* block = AsFrame(tile->pNode);
        for (int16_t side = 0; side < 4; ++side) {
            // Each wall has its own appearance, so each one gets its own lightmap, lit in the
            // frame of the tile's node.
            if (const tWallPart* wall = tile->pWalls[side])
                GenerateLightmap(CClientLevelGeometry::FindMesh(wall->pModelInstance, "wallTile"), wall->pAppearance,
                                 block);
            // The rail appearance is shared by the whole tile, so it is handed over once, without
            // a mesh, and also when side 0 has no wall.
            if (side == 0)
                GenerateLightmap(nullptr, tile->pAppearance, block);
        }
    }
    for (const auto& entry : m_FloorTiles) {
        tFloorTile* tile = entry.second;
        // FindMesh may return null here, for a floor model without that mesh; the appearance is
        // null in that case too.
        GenerateLightmap(CClientLevelGeometry::FindMesh(tile->pModelInstance, "floorTileShape"), tile->pAppearance,
                         AsFrame(tile->pNode));
    }
}

void CClientLevelManager::DeleteLightmaps()
{
    m_Lightmaps.DeleteLightmaps();
}

// Projectiles

bool CClientLevelManager::IsSafeSkillFileName(const char* name)
{
    return IsSafeResourceName(name, kMaxSkillFileName);
}

void CClientLevelManager::LogProjectileError(const char* what, const char* skill)
{
    // A null name is logged as empty text, and a long one is cut at the limit.
    const std::string name = skill != nullptr ? std::string(skill, strnlen(skill, kMaxSkillFileName)) : "";
    const std::string text = std::string("CClientLevelManager::SpawnProjectile(): ") + what + ": " + name;
    CLog::GetInstance()->CreateNode("ProjectileError", text.c_str(), nullptr);
}

const CSkillSetting* CClientLevelManager::LoadProjectileSkill(const char* skill)
{
    const CSkillSetting* setting = nullptr;
    try {
        // The resource type and the cast on the next line belong together; changing one means
        // changing the other.
        const IResource* resource = m_ResourceBucket.LoadResource(skill, RESOURCE_SKILL_SETTINGS);
        setting = static_cast<const CSkillSettingsResource*>(resource)->GetSkillSettings();
    } catch (PYX::CResourceException& error) {
        // Only this projectile is lost; the message handling goes on.
        error.Process();
        return nullptr;
    }
    // A file that is missing or refused still gives a setting, one without a name.
    if (setting == nullptr || setting->GetName()[0] == '\0') {
        LogProjectileError("Skill file did not load", skill);
        return nullptr;
    }
    return setting;
}

void CClientLevelManager::SpawnProjectile(unsigned id, float multiplier, unsigned ownerID, const char* skill)
{
    // Checked before the loader sees the name.
    if (!IsSafeSkillFileName(skill)) {
        LogProjectileError("Refused skill file name", skill);
        return;
    }
    const CSkillSetting* setting = LoadProjectileSkill(skill);
    // Entity ids have 16 bits. Without the range test the cast would turn 65536 into 0 and could
    // pick a different actor as the owner.
    IBaseEntity* owner = ownerID <= 0xFFFFu ? PYX::FindActor(static_cast<uint16_t>(ownerID), *this) : nullptr;
    // Tested before the allocation, so a failed lookup leaves nothing to undo.
    if (setting == nullptr || owner == nullptr)
        return;
    CSkillObjectClient* object = MakeObject<CSkillObjectClient>();
    object->SetID(id);
    // The object gets its id, setting and owner before the manager takes it over, since Update
    // runs over the manager's objects.
    object->Create(setting, owner, multiplier, this);
    m_SkillObjectManager.AddSkillObjectActive(object);
}

// Creatures and hit numbers

namespace {

// Indexed by element type. Entry 0 is a filler for creatures without an element, and PlaceCreature
// checks for 1 to 4 before it reads the table.
const char* const kElementEffects[] = {nullptr, "fire_element.eft", "ice_element.eft", "dark_element.eft",
                                       "light_element.eft"};
constexpr float kPetSightRange = 3.0f;
constexpr float kHitHeight = 2.0f;
constexpr float kHitScale = 1.5f;
constexpr float kHurtSoundMinDistance = 10.0f;
constexpr float kHurtSoundMaxDistance = 500.0f;
// Separate bits, so a hit can carry more than one; HitColour decides which colour wins.
constexpr uint8_t kHitFlagScaled = 0x1;
constexpr uint8_t kHitFlagOrange = 0x2;
constexpr uint8_t kHitFlagMagenta = 0x4;
constexpr uint8_t kHitFlagHeal = 0x8;

// A definition named by the network, or null: an unsafe name and a file that does not
// load are logged, so one bad spawn never ends the message handling.
const IResource* LoadNetworkDefinition(CResourceBucket& bucket, const char* name, uint32_t type)
{
    if (!CClientLevelManager::IsSafeResourceName(name, CClientLevelManager::kMaxDefinitionName)) {
        LogRefusedName("CClientLevelManager::Spawn(): Refused definition name: ", name,
                       CClientLevelManager::kMaxDefinitionName);
        return nullptr;
    }
    try {
        return bucket.LoadResource(name, type);
    } catch (PYX::CResourceException& error) {
        // The error is dealt with here and turned into null, which the spawn methods answer with
        // false.
        error.Process();
        return nullptr;
    }
}

const CEnemySettings* LoadEnemy(CResourceBucket& bucket, const char* name)
{
    const IResource* resource = LoadNetworkDefinition(bucket, name, RESOURCE_ENEMY_SETTINGS);
    const CEnemySettings* settings =
        resource != nullptr ? static_cast<const CEnemySettingsResource*>(resource)->GetEnemySettings() : nullptr;
    // Settings that loaded but are not valid count as missing, so callers test for null alone.
    return settings != nullptr && settings->GetValid() ? settings : nullptr;
}

// Makes the creature view and its node; null, with nothing left, when Init refuses.
template <typename TActor, typename TSettings>
TActor* MakeCreature(const TSettings* settings, uint16_t id, float sightRange)
{
    CMemManager* memory = CMemManager::GetInstance();
    TActor* actor = nullptr;
    memory->AllocateObjectDirect(actor, 1);
    // DeleteObject nulls the pointer it is given, so the return below yields null after a refusal.
    if (actor->Init(settings, id, sightRange, CCreatureClient::kFieldOfView) == nullptr)
        memory->DeleteObject(actor);
    return actor;
}

// The creature in draw set 5, every emitter of its model in set 7.
void SetCreatureDrawSets(CSceneQuadNode& node)
{
    node.SetDrawSet(5, true);
    // Visits the node itself and everything below it. Emitters are moved out of the creature's
    // set, so this has to run once the model is in place.
    std::deque<ISceneNode*> queue{&node};
    while (!queue.empty()) {
        ISceneNode* current = queue.front();
        queue.pop_front();
        if (current->IsType(SCENE_NODE_EMITTER))
            static_cast<CSceneQuadNode*>(current)->SetDrawSet(7, true);
        for (ISceneNode* child : current->GetChildren())
            queue.push_back(child);
    }
}

void HitColour(uint16_t source, uint8_t flags, tColorf& colour)
{
    static const tColorf kSources[] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f},
                                       {1.0f, 1.0f, 0.0f, 1.0f}};
    // Sources 0 to 3 have their own colours and any other source is white.
    colour = source < 4 ? kSources[source] : tColorf{1.0f, 1.0f, 1.0f, 1.0f};
    // Each test overwrites the one before, so heal beats magenta and magenta beats orange: flags
    // 0xA, orange with heal, give cyan.
    if (flags & kHitFlagOrange)
        colour = tColorf{1.0f, 0.6f, 0.0f, 1.0f};
    if (flags & kHitFlagMagenta)
        colour = tColorf{1.0f, 0.0f, 1.0f, 1.0f};
    if (flags & kHitFlagHeal)
        colour = tColorf{0.0f, 1.0f, 1.0f, 1.0f};
}

}  // namespace

bool CClientLevelManager::IsSafeResourceName(const char* name, size_t maxLength)
{
    if (name == nullptr)
        return false;
    // Looks one character past the limit to tell a full name from a longer one: with a limit of 4,
    // "abcd" gives 4 and passes, "abcde" gives 5 and is refused. No more than that is read.
    const size_t length = strnlen(name, maxLength + 1);
    if (length == 0 || length > maxLength)
        return false;
    const std::string text(name, length);
    // What passes holds no directory part. The test for two dots is strict, so a plain name such
    // as "a..b" is refused as well.
    return text.find_first_of("/\\") == std::string::npos && text.find("..") == std::string::npos;
}

bool CClientLevelManager::IsFreeEntityID(uint16_t id) const
{
    // The bounds are tested before the lookup; an id that an entity already uses is not replaced.
    return id >= kFirstEntityID && id != PYX::NO_ENTITY && m_EntityManager.GetEntity(id) == nullptr;
}

void CClientLevelManager::PlaceCreature(IBaseEntity& creature, uint8_t level, bool withElement)
{
    // The node must already stand in its place, as the callers see to, because this method ends by
    // putting it into the scene.
    SetCreatureDrawSets(*creature.GetSpatialNode());
    const uint32_t element = creature.GetElementType();
    if (withElement && element >= 1 && element <= 4) {
        tMatrix4x4 identity;
        MatrixIdentity(identity);
        uint32_t scratch = 0;
        // The effect hangs under the creature with an identity matrix, so it moves along with it.
        // The id is dropped, and a lifetime of -1 sets no timer.
        SpawnEmitter(kElementEffects[element], identity, scratch, -1.0f, 1.0f, nullptr, nullptr,
                     creature.GetSpatialNode());
    }
    // The level is applied before the node is attached, so the creature enters the scene with it.
    creature.LevelTo(level);
    m_SceneManager.AttachNode(creature.GetSpatialNode());
}

template <typename TActor, typename TSettings>
bool CClientLevelManager::SpawnSingle(const TSettings* settings, float x, float z, uint16_t id, float fx, float fz,
                                      uint8_t level, bool withElement)
{
    // Both tests come before the allocation. The settings may be null here, which lets the callers
    // pass a failed load straight on.
    if (settings == nullptr || !IsFreeEntityID(id))
        return false;
    TActor* actor = MakeCreature<TActor>(settings, id, CCreatureClient::kSightRange);
    if (actor == nullptr)
        return false;
    PYX::PlaceCreatureNode(*actor->GetSpatialNode(), x, z, fx, fz);
    PlaceCreature(*actor, level, withElement);
    // Registered last, when the creature is complete; from here on the id no longer counts as
    // free.
    m_EntityManager.AddEntity(actor);
    return true;
}

bool CClientLevelManager::SpawnEnemy(float x, float z, const char* definition, uint16_t& id, float fx, float fz,
                                     uint8_t level)
{
    // The last argument asks for the element effect, which bosses do without.
    return SpawnSingle<CEnemyClient>(LoadEnemy(m_ResourceBucket, definition), x, z, id, fx, fz, level, true);
}

bool CClientLevelManager::SpawnBoss(float x, float z, const char* definition, uint16_t& id, float fx, float fz,
                                    uint8_t level)
{
    const IResource* resource = LoadNetworkDefinition(m_ResourceBucket, definition, RESOURCE_BOSS_SETTINGS);
    const CBossSettings* settings =
        resource != nullptr ? static_cast<const CBossSettingsResource*>(resource)->GetBossSettings() : nullptr;
    // Invalid settings are turned into null, and SpawnSingle then returns false for them.
    if (settings != nullptr && !settings->GetValid())
        settings = nullptr;
    return SpawnSingle<CBossClient>(settings, x, z, id, fx, fz, level, false);
}

bool CClientLevelManager::SpawnGroup(float x, float z, const char* definition, IGroup*& group, uint16_t*& ids,
                                     uint16_t& groupID, unsigned count, float fx, float fz, uint8_t level)
{
    const CEnemySettings* settings = LoadEnemy(m_ResourceBucket, definition);
    // A null id list is accepted for an empty group, as it is never read then.
    if (settings == nullptr || (count > 0 && ids == nullptr))
        return false;
    // The whole list is checked before anything is made, so a bad id leaves no partial group. The
    // search covers the entries before i: with ids 70, 71, 70 the third is found at position 0,
    // not 2, and the spawn is refused.
    for (unsigned i = 0; i < count; ++i) {
        if (!IsFreeEntityID(ids[i]) || std::find(ids, ids + i, ids[i]) != ids + i)
            return false;
    }
    CGroupClient* made = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(made, 1);
    // Set before Init and before any member joins.
    made->SetSkillManager(&m_SkillManager);
    tVector3 position{x, 0.0f, z};
    made->Init(position, groupID);
    for (unsigned i = 0; i < count; ++i) {
        CGroupEntityClient* member = MakeCreature<CGroupEntityClient>(settings, ids[i], CCreatureClient::kSightRange);
        // A member whose Init refuses is left out and the rest go on, so the group can end up
        // smaller than count although the method returns true.
        if (member == nullptr)
            continue;
        PYX::PlaceCreatureNode(*member->GetSpatialNode(), x, z, fx, fz);
        PlaceCreature(*member, level, true);
        // Members belong to the group and are not added to the entity manager one by one; AddGroup
        // below hands them over together.
        made->AddEntity(member);
    }
    m_EntityManager.AddGroup(made);
    // Written on success only; after a false return the caller's pointer is unchanged.
    group = made;
    return true;
}

bool CClientLevelManager::SpawnPet(unsigned slot, const char* definition, uint16_t& id, uint8_t level)
{
    // The slot is checked against the array before it is used as an index.
    if (slot >= kNumPlayers || m_pCharacters[slot] == nullptr || !IsFreeEntityID(id))
        return false;
    IBaseCharacter* owner = m_pCharacters[slot];
    const IBaseEntity* body = owner->GetEntity();
    if (body == nullptr || body->GetSpatialNode() == nullptr)
        return false;
    const IResource* resource = LoadNetworkDefinition(m_ResourceBucket, definition, RESOURCE_ENTITY_SETTINGS);
    const CEntitySettings* settings =
        resource != nullptr ? static_cast<const CEntitySettingsResource*>(resource)->GetEntitySettings() : nullptr;
    if (settings == nullptr || !settings->GetValid())
        return false;
    CPetClient* pet = MakeCreature<CPetClient>(settings, id, kPetSightRange);
    if (pet == nullptr)
        return false;
    // The pet knows its owner before it is levelled, attached and registered.
    pet->SetOwner(owner);
    const tVector3 at = body->GetSpatialNode()->GetLocalPosition();
    // Starts on the spot where its owner stands, but at height 0 whatever the owner's height is.
    pet->GetSpatialNode()->SetLocalPosition(tVector3{at.x, 0.0f, at.z});
    pet->GetSpatialNode()->SetDirty(true);
    PlaceCreature(*pet, level, false);
    m_EntityManager.AddEntity(pet);
    return true;
}

tHitText* CClientLevelManager::AllocHit()
{
    // Expired numbers are used again before new ones are allocated. A reused one still has its old
    // text, colour and place, so SpawnHit must set them all.
    if (!m_HitTexts.Spare.empty()) {
        tHitText* hit = m_HitTexts.Spare.front();
        m_HitTexts.Spare.pop_front();
        return hit;
    }
    tHitText* hit = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(hit, 1);
}

void CClientLevelManager::SpawnHit(float x, float z, uint16_t value, uint16_t source, uint8_t flags)
{
    tHitText* hit = AllocHit();
    CSceneNodeText& node = hit->Node;
    node.SetLocalPosition(tVector3{x, kHitHeight, z});
    node.SetDirty(true);
    const auto* font = static_cast<const CFontResource*>(m_ResourceBucket.LoadResource("Arial.dds", RESOURCE_FONT));
    node.SetFont(font != nullptr ? font->GetFont() : nullptr);
    tColorf colour;
    HitColour(source, flags, colour);
    // Also restores the alpha that UpdateHits wore down if the node has been used before.
    node.SetRGBA(colour.r, colour.g, colour.b, colour.a);
    node.SetScale(flags & kHitFlagScaled ? kHitScale : 1.0f);
    // Hits from sources below kNumPlayers are silent; the others play the hurt sound at the spot
    // on the floor.
    if (source >= kNumPlayers) {
        const auto* sound =
            static_cast<const CSoundResource*>(m_ResourceBucket.LoadResource("playerHurt.wav", RESOURCE_3D_SAMPLE));
        if (sound != nullptr && sound->GetSound() != nullptr)
            CSoundManager::GetInstance()->PlayFMODSound(sound->GetSound(), false, false, false, false, x, 0.0f, z,
                                                        kHurtSoundMinDistance, kHurtSoundMaxDistance);
    }
    char text[16];
    // A 16-bit value needs at most "+65535" and its terminator, 7 of the 16 characters.
    std::snprintf(text, sizeof text, (flags & kHitFlagHeal) ? "+%d" : "%d", static_cast<int>(value));
    node.SetupAABB(tVector3{0.0f, 0.0f, 0.0f}, tVector3{0.0f, 0.0f, 0.0f});
    node.SetText(text);
    // Listed as live so that UpdateHits ages it from the next call on.
    m_HitTexts.Live.push_back(hit);
    node.SetDrawSet(8, true);
    m_SceneManager.AttachNode(&node);
}

void CClientLevelManager::UpdateHits(float dt)
{
    for (auto it = m_HitTexts.Live.begin(); it != m_HitTexts.Live.end();) {
        tHitText* hit = *it;
        CSceneNodeText& node = hit->Node;
        hit->fAge += dt;
        if (hit->fAge > m_HitTexts.fLifetime) {
            // Reset here rather than in SpawnHit, so whatever waits in Spare is ready to start at
            // age 0.
            hit->fAge = 0.0f;
            // The node is kept for reuse instead of being deleted, so the scene has to be told to
            // let go of it, from the parent as well as from the manager.
            if (ISceneNode* parent = node.GetParent())
                parent->RemoveChild(&node);
            if (node.GetManager() != nullptr)
                node.DetachFromManager();
            m_HitTexts.Spare.push_back(hit);
            it = m_HitTexts.Live.erase(it);
            continue;
        }
        tVector3 position = node.GetLocalPosition();
        // Rise and fade are scaled by the time step, so a number moves and fades at the same speed
        // at any frame rate.
        position.y += dt * m_HitTexts.fRiseSpeed;
        node.SetLocalPosition(position);
        node.SetDirty(true);
        node.IncrementAlpha(-dt * m_HitTexts.fFadeRate);
        ++it;
    }
}

void CClientLevelManager::RenderHits(const tMatrix4x4& view, const tMatrix4x4& projection)
{
    // These matrices are static, shared by all text nodes, and so have to be set before the first
    // one is rendered.
    CSceneNodeText::SetViewMatrix(view);
    CSceneNodeText::SetProjectionMatrix(projection);
    CSceneManager::tVisibleSet& visible = m_RenderPass.GetDrawList(8);
    // Each entry stands for its whole subtree: the walk goes down from it and draws the nodes that
    // can render, parents before children.
    for (CSceneQuadNode* top : visible) {
        std::deque<ISceneNode*> queue{top};
        while (!queue.empty()) {
            ISceneNode* current = queue.front();
            queue.pop_front();
            if (current->IsType(SCENE_NODE_RENDER))
                static_cast<CSceneRenderNode*>(current)->Render();
            for (ISceneNode* child : current->GetChildren())
                queue.push_back(child);
        }
    }
    // Emptied after drawing, so numbers that expire before the next pass are not drawn again from
    // an old list.
    visible.clear();
}

void CClientLevelManager::ClearHits()
{
    // The visible list would name deleted numbers.
    m_RenderPass.GetDrawList(8).clear();
    m_HitTexts.DeleteAll();
}
