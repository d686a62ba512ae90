/*
 * Turns layout values into scene nodes, model instances and appearances. A builder loads its
 * model, instantiates it under a node, finds the named mesh nodes inside the instance and replaces
 * their appearance with one made from tileset textures. No state is kept between calls: results go
 * back to the caller, which attaches the nodes and later frees the instances and appearances.
 * Instances refer to appearances without owning them, so both have to be kept and released by
 * whoever holds the piece.
 */
#include "CClientLevelGeometry.h"

#include "CMeshAppearance.h"
#include "CModelAppearanceResource.h"
#include "CModelInstance.h"
#include "CModelResource.h"
#include "CResourceBucket.h"
#include "CSceneLight.h"
#include "CSceneMesh.h"
#include "CSceneSpatial.h"
#include "CSceneStatic.h"
#include "CTextureResource.h"
#include "IModel.h"
#include "LevelTile.h"
#include "MeshRenderFunctions.h"
#include "ResourceTypes.h"
#include "StringCompare.h"
#include "core/MemManager.h"

#include <deque>

namespace {

template <typename T>
T* MakeObject()
{
    T* object = nullptr;
    return CMemManager::GetInstance()->AllocateObjectDirect(object, 1);
}

const IModel* LoadModel(CResourceBucket& bucket, const char* name)
{
    // The cast rests on the type asked for: RESOURCE_MODEL has to stay paired with CModelResource.
    return static_cast<const CModelResource*>(bucket.LoadResource(name, RESOURCE_MODEL))->GetModel();
}

const IModelAppearance* LoadAppearance(CResourceBucket& bucket, const char* name)
{
    return static_cast<const CModelAppearanceResource*>(bucket.LoadResource(name, RESOURCE_MODEL_APPEARANCE))
        ->GetModelAppearance();
}

// A model without a root joint gives no instance; the piece then has nothing to draw.
CModelInstance* Instantiate(const IModel* model, CSceneFrame* parent, const IModelAppearance* appearance,
                            unsigned drawSet, tRenderFunc render)
{
    // A null model is passed through as a null instance, so callers need one test for both cases.
    CModelInstance* instance = model ? model->CreateInstance(parent, appearance, drawSet, false) : nullptr;
    if (instance != nullptr)
        instance->SetRenderFunc(render, SCENE_NODE_MESH);
    return instance;
}

CSceneMesh* FindMeshBelow(ISceneNode* node, const char* name)
{
    // The node itself is tested before its children, and an unnamed node is skipped before the
    // comparison, which ignores case. The type test is what makes the cast valid.
    if (node->IsType(SCENE_NODE_MESH) && node->GetName() != nullptr && PYX::StrICmp(node->GetName(), name) == 0)
        return static_cast<CSceneMesh*>(node);
    for (ISceneNode* child : node->GetChildren()) {
        if (CSceneMesh* found = FindMeshBelow(child, name))
            return found;
    }
    return nullptr;
}

// A model without a "railTile" mesh is left as it is. The rail appearance belongs to the wall tile
// and is only lent to the mesh, so freeing a wall or cap must not free it.
void SetRail(const CModelInstance* instance, const CMeshAppearance* rail)
{
    if (CSceneMesh* node = CClientLevelGeometry::FindMesh(instance, "railTile"))
        node->SetMeshAppearance(rail);
}

// Back faces and cap planes draw in set 3, which cuts the stencil of the floor behind them.
void SetBackFace(const CModelInstance* instance, const char* name)
{
    if (CSceneMesh* node = CClientLevelGeometry::FindMesh(instance, name)) {
        node->SetRenderFunc(RenderMeshNoShadow);
        node->SetDrawSet(3, true);
    }
}

void SetTexture(CMeshAppearance& appearance, unsigned unit, const CLevelTileset* tileset, uint32_t index)
{
    // Without a texture the unit is left as Create set it up; no placeholder is bound.
    if (const ITexture* texture = CClientLevelGeometry::TileTexture(tileset, index))
        appearance.SetSubMeshTexture(0, unit, texture);
}

}  // namespace

CSceneMesh* CClientLevelGeometry::FindMesh(const CModelInstance* instance, const char* name)
{
    // Null instances are accepted so that builders can search the result of Instantiate without
    // testing it first.
    ISceneNode* root = instance ? instance->GetModelRoot() : nullptr;
    return root ? FindMeshBelow(root, name) : nullptr;
}

std::string CClientLevelGeometry::WallModelName(int16_t side)
{
    static const char letters[4] = {'N', 'E', 'S', 'W'};
    std::string name = "wallTile_N.mdl.bin";
    // Character 9 is the side letter: side 1 turns "wallTile_N.mdl.bin" into "wallTile_E.mdl.bin".
    // A side outside 0 to 3 keeps the N.
    if (IsSlot(side))
        name[9] = letters[side];
    return name;
}

std::string CClientLevelGeometry::CapModelName(int16_t corner, uint32_t capType)
{
    static const char* const letters[4] = {"NW", "SW", "SE", "NE"};
    std::string name = "wallCap_NW_I.mdl.bin";
    // Characters 8 and 9 are the corner and character 11 the kind: corner 2 with type 2 gives
    // "wallCap_SE_O.mdl.bin". A corner outside 0 to 3 keeps NW.
    if (IsSlot(corner))
        name.replace(8, 2, letters[corner]);
    if (capType == 2)
        name[11] = 'O';
    return name;
}

std::string CClientLevelGeometry::CapAppearanceName(uint32_t capType)
{
    // Splits the types just as CapModelName does, 2 against the rest, so a cap's model and
    // appearance stay a pair.
    return capType == 2 ? "wallCap_O.apr.bin" : "wallCap_I.apr.bin";
}

const char* CClientLevelGeometry::MarkerEffect(uint32_t spawnType)
{
    switch (spawnType) {
    case PYX::FLOOR_SPAWN_ENTRANCE: return "entrance.eft";
    case PYX::FLOOR_SPAWN_EXIT: return "exit.eft";
    case PYX::FLOOR_SPAWN_TRIGGER: return "trigger.eft";
    default: return nullptr;
    }
}

void CClientLevelGeometry::TileCentreMatrix(tMatrix4x4& out, int16_t x, int16_t z)
{
    MatrixIdentity(out);
    // Half a tile in from the corner, and towards -z because a tile lies below 3z: tile (2, 1)
    // covers X 6 to 9 and Z 0 to 3, and its centre is (7.5, 1.5).
    out[12] = kTileSize * x + 1.5f;
    out[14] = kTileSize * z - 1.5f;
}

void CClientLevelGeometry::StaticMeshMatrix(tMatrix4x4& out, float x, float y, float z, int16_t direction)
{
    static const float turns[4][4] = {
        // elements 0, 2, 8, 10
        {1.0f, 0.0f, 0.0f, 1.0f},
        {0.0f, -1.0f, 1.0f, 0.0f},
        {-1.0f, 0.0f, 0.0f, -1.0f},
        {0.0f, 1.0f, -1.0f, 0.0f},
    };
    // The mask keeps the index within the table for negative and large values too: 5 becomes 1 and
    // -1 becomes 3. Row 1 turns the model's +x axis to -z.
    const float* turn = turns[direction & 3];
    // Callers may pass an uninitialised matrix, so the elements not set below have to be cleared
    // first.
    for (int i = 0; i < 16; ++i)
        out[i] = 0.0f;
    out[0] = turn[0];
    out[2] = turn[1];
    out[8] = turn[2];
    out[10] = turn[3];
    out[5] = 1.0f;
    out[15] = 1.0f;
    out[12] = x;
    out[13] = y;
    out[14] = z;
}

const ITexture* CClientLevelGeometry::TileTexture(const CLevelTileset* tileset, uint32_t index)
{
    // These tests come before GetTile, so it is asked only for an index the tileset holds.
    if (tileset == nullptr || index == PYX::NO_TEXTURE || index >= tileset->GetNumTiles())
        return nullptr;
    const CLevelTileset::tTile* tile = tileset->GetTile(index);
    if (tile == nullptr || tile->pTexture == nullptr)
        return nullptr;
    return static_cast<const CTextureResource*>(tile->pTexture)->GetTexture();
}

CMeshAppearance* CClientLevelGeometry::MakeSurfaceAppearance(const CLevelTileset* tileset, uint32_t texture1,
                                                             uint32_t texture2)
{
    // The caller owns the result and frees it with DestroyAppearance.
    CMeshAppearance* appearance = MakeObject<CMeshAppearance>();
    appearance->Create(0, 1);
    SetTexture(*appearance, 0, tileset, texture1);
    SetTexture(*appearance, 1, tileset, texture2);
    CTextureState modulate;
    modulate.SetApplyMode(2);
    // Unit 1 gets this state even when texture 2 is missing.
    appearance->SetSubMeshTextureState(0, 1, modulate);
    return appearance;
}

CMeshAppearance* CClientLevelGeometry::MakeRailAppearance(const CLevelTileset* tileset, uint32_t railTexture)
{
    CMeshAppearance* appearance = MakeObject<CMeshAppearance>();
    appearance->Create(0, 1);
    SetTexture(*appearance, 0, tileset, railTexture);
    return appearance;
}

void CClientLevelGeometry::SetMarkerMaterial(CMeshAppearance& appearance, uint32_t spawnType)
{
    CMaterialState material;
    if (spawnType == PYX::FLOOR_SPAWN_ENTRANCE)
        material.SetDiffuse(0.0f, 1.0f, 0.0f, 1.0f);
    else if (spawnType == PYX::FLOOR_SPAWN_EXIT)
        material.SetDiffuse(1.0f, 0.0f, 0.0f, 1.0f);
    else
        return;
    appearance.SetSubMeshMaterial(0, material);
}

CClientLevelGeometry::tFloorPiece CClientLevelGeometry::MakeFloorTile(CResourceBucket& bucket,
                                                                      const CLevelTileset* tileset, int16_t x,
                                                                      int16_t z, uint32_t texture1,
                                                                      uint32_t texture2, uint32_t spawnType)
{
    // Loaded before the node exists, so a load that throws leaves nothing to free.
    const IModel* model = LoadModel(bucket, "floorTile.mdl.bin");
    tFloorPiece piece;
    piece.node = MakeObject<CSceneQuadNode>();
    piece.node->SetDrawSet(2, true);
    try {
        piece.instance = Instantiate(model, piece.node, nullptr, 2, RenderMeshNoLighting);
    } catch (...) {
        // The node is in no scene yet and nobody else knows it, so it has to be freed before the
        // exception goes on.
        CMemManager::GetInstance()->DeleteObject(piece.node);
        throw;
    }
    // Each floor tile gets an appearance of its own, because textures, marker colour and lightmap
    // differ from tile to tile.
    if (CSceneMesh* shape = FindMesh(piece.instance, "floorTileShape")) {
        piece.appearance = MakeSurfaceAppearance(tileset, texture1, texture2);
        SetMarkerMaterial(*piece.appearance, spawnType);
        shape->SetMeshAppearance(piece.appearance);
    }
    tMatrix4x4 local;
    MatrixIdentity(local);
    local[12] = kTileSize * x;
    local[14] = kTileSize * z;
    piece.node->SetLocal(local);
    // The node sits at (3x, 3z) and the tile extends from there to +x and -z, hence the box from
    // -3 to 0 in z.
    piece.node->SetupAABB(tVector3{0.0f, 0.0f, -kTileSize}, tVector3{kTileSize, kTileSize, 0.0f});
    return piece;
}

CSceneSpatial* CClientLevelGeometry::MakeWallTileNode(int16_t x, int16_t z)
{
    CSceneSpatial* node = MakeObject<CSceneSpatial>();
    node->SetLocalPosition(tVector3{kTileSize * x, 0.0f, kTileSize * z});
    node->SetDirty(true);
    // The same footprint as a floor tile, but as high as a wall, so that the models hung below fit
    // the box.
    node->SetupAABB(tVector3{0.0f, 0.0f, -kTileSize}, tVector3{kTileSize, kWallHeight, 0.0f});
    node->SetDrawSet(2, true);
    return node;
}

CClientLevelGeometry::tWallPiece CClientLevelGeometry::MakeWall(CResourceBucket& bucket,
                                                                const CLevelTileset* tileset, CSceneFrame* tileNode,
                                                                int16_t side, uint32_t texture1, uint32_t texture2,
                                                                const CMeshAppearance* rail)
{
    const IModel* model = LoadModel(bucket, WallModelName(side).c_str());
    const IModelAppearance* look = LoadAppearance(bucket, "wallTile.apr.bin");
    tWallPiece piece;
    piece.instance = Instantiate(model, tileNode, look, 2, RenderMeshNoLighting);
    // The loaded look dresses the whole model first; the "wallTile" mesh then gets its own
    // appearance with this wall's textures.
    if (CSceneMesh* face = FindMesh(piece.instance, "wallTile")) {
        piece.appearance = MakeSurfaceAppearance(tileset, texture1, texture2);
        face->SetMeshAppearance(piece.appearance);
    }
    SetRail(piece.instance, rail);
    SetBackFace(piece.instance, "backFace");
    return piece;
}

CModelInstance* CClientLevelGeometry::MakeWallCap(CResourceBucket& bucket, CSceneFrame* tileNode, int16_t corner,
                                                  uint32_t capType, const CMeshAppearance* rail)
{
    const IModel* model = LoadModel(bucket, CapModelName(corner, capType).c_str());
    const IModelAppearance* look = LoadAppearance(bucket, CapAppearanceName(capType).c_str());
    CModelInstance* instance = Instantiate(model, tileNode, look, 2, RenderMeshNoLighting);
    // Leaves before the root is read; the caller gets null and files a cap with nothing to draw.
    if (instance == nullptr)
        return nullptr;
    // Lifted so that the cap never fights the wall tops for depth.
    ISceneNode* root = instance->GetModelRoot();
    // Only a frame has a local position to change. The lift is added to the height the model
    // brings along, not set in its place.
    if (root != nullptr && root->IsType(SCENE_NODE_FRAME)) {
        CSceneFrame* frame = static_cast<CSceneFrame*>(root);
        tVector3 position = frame->GetLocalPosition();
        position.y += kCapLift;
        frame->SetLocalPosition(position);
        frame->SetDirty(true);
    }
    SetRail(instance, rail);
    SetBackFace(instance, "pPlaneShape2");
    SetBackFace(instance, "pPlaneShape3");
    return instance;
}

CClientLevelGeometry::tStaticPiece CClientLevelGeometry::MakeStaticMesh(const CLevelTileset* tileset,
                                                                        uint32_t model, float x, float y, float z,
                                                                        int16_t direction, uint32_t id)
{
    tStaticPiece piece;
    // Both refusals return the empty piece before anything is allocated.
    if (tileset == nullptr || model >= tileset->GetNumStaticMeshes())
        return piece;
    const CLevelTileset::tStaticMesh* entry = tileset->GetStaticMesh(model);
    if (entry == nullptr || entry->pModel == nullptr)
        return piece;
    const IModel* shape = static_cast<const CModelResource*>(entry->pModel)->GetModel();
    // An entry without an appearance is allowed; the instance is then created with null for it.
    const IModelAppearance* look =
        entry->pAppearance ? static_cast<const CModelAppearanceResource*>(entry->pAppearance)->GetModelAppearance()
                           : nullptr;
    piece.node = MakeObject<CSceneStatic>();
    tMatrix4x4 local;
    StaticMeshMatrix(local, x, y, z, direction);
    piece.node->SetLocal(local);
    try {
        piece.instance = Instantiate(shape, piece.node, look, 4, RenderMeshNoShadow);
    } catch (...) {
        // As for a floor tile, the node has no other owner when the instance fails.
        CMemManager::GetInstance()->DeleteObject(piece.node);
        throw;
    }
    piece.node->SetupAABB(tVector3{-0.5f, 0.0f, -0.5f}, tVector3{0.5f, 3.0f, 0.5f});
    piece.node->SetID(id);
    // Walks the node and everything below it, parents before children. It runs after the transform
    // and the box are set, as the boxes are reoriented on the way.
    std::deque<ISceneNode*> queue{piece.node};
    while (!queue.empty()) {
        ISceneNode* node = queue.front();
        queue.pop_front();
        // Both iterators must belong to one list, so GetChildren has to go on returning a
        // reference rather than a copy.
        queue.insert(queue.end(), node->GetChildren().begin(), node->GetChildren().end());
        if (node->IsType(SCENE_NODE_EMITTER))
            static_cast<CSceneQuadNode*>(node)->SetDrawSet(7, true);
        if (node->IsType(SCENE_NODE_QUAD))
            static_cast<CSceneQuadNode*>(node)->ReorientAABB();
    }
    return piece;
}

CSceneLight* CClientLevelGeometry::MakeLight(uint32_t id, const CLightState& light)
{
    CSceneLight* node = MakeObject<CSceneLight>();
    // The node takes its place from the light state, so the two agree when the light enters the
    // scene.
    node->SetLocalPosition(light.GetPosition());
    node->SetDirty(true);
    node->SetDrawSet(1, true);
    node->SetID(id);
    node->SetLight(light);
    return node;
}

void CClientLevelGeometry::DestroyInstance(CModelInstance*& instance)
{
    // Null is accepted, so a record whose model gave no instance is freed the same way as a full
    // one.
    if (instance == nullptr)
        return;
    instance->Destroy();
    CMemManager::GetInstance()->DeleteObject(instance);
}

void CClientLevelGeometry::DestroyAppearance(CMeshAppearance*& appearance)
{
    if (appearance == nullptr)
        return;
    // Destroy has to come first, while the object still exists; DeleteObject then also nulls the
    // caller's pointer.
    appearance->Destroy();
    CMemManager::GetInstance()->DeleteObject(appearance);
}
