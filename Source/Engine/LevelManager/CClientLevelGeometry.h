#pragma once
// The drawable pieces of a client's level, one builder per piece of the layout: a floor
// model per floor tile, a block per wall tile with a wall model per walled side and a cap
// model per capped corner, a static mesh per prop and a light node per light. Builders
// load models and appearances through the caller's bucket and take every texture from
// the layout's tileset; the client level manager files what they return in its records
// and its scene, and frees it with the Destroy helpers.

#include "CLevelTileset.h"
#include "MathTypes.h"

#include <cstdint>
#include <string>

class CLightState;
class CMeshAppearance;
class CModelInstance;
class CResourceBucket;
class CSceneFrame;
class CSceneLight;
class CSceneMesh;
class CSceneQuadNode;
class CSceneSpatial;
class CSceneStatic;
class ITexture;

class CClientLevelGeometry {
public:
    static constexpr float kTileSize = 3.0f;
    static constexpr float kWallHeight = 5.0f;
    static constexpr float kCapLift = 0.005f;

    struct tFloorPiece {
        CSceneQuadNode* node = nullptr;
        CModelInstance* instance = nullptr;
        CMeshAppearance* appearance = nullptr;  // null without a "floorTileShape" node
    };
    struct tWallPiece {
        CModelInstance* instance = nullptr;
        CMeshAppearance* appearance = nullptr;  // null without a "wallTile" node
    };
    struct tStaticPiece {
        CSceneStatic* node = nullptr;
        CModelInstance* instance = nullptr;
    };

    // Sides 0 to 3 (-z, +x, +z, -x) and corners 0 to 3 ((-x,-z), (-x,+z), (+x,+z), (+x,-z));
    // the level has no slot for any other.
    static bool IsSlot(int16_t sideOrCorner) { return sideOrCorner >= 0 && sideOrCorner <= 3; }
    static std::string WallModelName(int16_t side);
    static std::string CapModelName(int16_t corner, uint32_t capType);
    static std::string CapAppearanceName(uint32_t capType);
    // The marker effect of a spawn type: the entrance, the exit or a trigger; null for others.
    static const char* MarkerEffect(uint32_t spawnType);
    // The tile's centre on the floor as a placement matrix.
    static void TileCentreMatrix(tMatrix4x4& out, int16_t x, int16_t z);
    // A quarter turn per step of direction & 3 about the vertical axis, then (x, y, z).
    static void StaticMeshMatrix(tMatrix4x4& out, float x, float y, float z, int16_t direction);

    // The texture of a tileset tile; null for no texture, an index the tileset does not
    // hold, or a tile without one.
    static const ITexture* TileTexture(const CLevelTileset* tileset, uint32_t index);
    // One sub-mesh: texture 1 on unit 0, texture 2 on unit 1, unit 1 modulating.
    static CMeshAppearance* MakeSurfaceAppearance(const CLevelTileset* tileset, uint32_t texture1, uint32_t texture2);
    // One sub-mesh with the rail texture on unit 0.
    static CMeshAppearance* MakeRailAppearance(const CLevelTileset* tileset, uint32_t railTexture);
    // The entrance's floor is green, the exit's red; other floors keep their material.
    static void SetMarkerMaterial(CMeshAppearance& appearance, uint32_t spawnType);

    // Not attached to any scene: the caller attaches the node.
    static tFloorPiece MakeFloorTile(CResourceBucket& bucket, const CLevelTileset* tileset, int16_t x, int16_t z,
                                     uint32_t texture1, uint32_t texture2, uint32_t spawnType);
    static CSceneSpatial* MakeWallTileNode(int16_t x, int16_t z);
    // Hung under the wall tile's node; the rails share its rail appearance.
    static tWallPiece MakeWall(CResourceBucket& bucket, const CLevelTileset* tileset, CSceneFrame* tileNode,
                               int16_t side, uint32_t texture1, uint32_t texture2, const CMeshAppearance* rail);
    static CModelInstance* MakeWallCap(CResourceBucket& bucket, CSceneFrame* tileNode, int16_t corner,
                                       uint32_t capType, const CMeshAppearance* rail);
    // No node (and nothing to free) when the tileset holds no static mesh at the index.
    static tStaticPiece MakeStaticMesh(const CLevelTileset* tileset, uint32_t model, float x, float y, float z,
                                       int16_t direction, uint32_t id);
    static CSceneLight* MakeLight(uint32_t id, const CLightState& light);

    // The first mesh node of that name, depth-first: a model's joint may carry its mesh's
    // name, and only the mesh can be dressed or baked.
    static CSceneMesh* FindMesh(const CModelInstance* instance, const char* name);

    // Each frees what it is given (destroyed, then deleted) and nulls the pointer.
    static void DestroyInstance(CModelInstance*& instance);
    static void DestroyAppearance(CMeshAppearance*& appearance);
};
