#pragma once
// Bakes the static lights of a level into one 16 x 16 map per lit surface (wall faces,
// wall-tile rails, floor tiles) once, when the client builds the level, and keeps every
// map's buffer and texture until DeleteLightmaps. Each texel samples one point of the
// surface's plane, adds the diffuse light of every light near the surface (distance
// attenuation, a 16-unit linear falloff, a shadow ray through the collision volumes),
// then the map is blurred in place and lifted by an ambient floor. The map goes onto
// texture unit 2 of the surface's appearance, which the mesh render functions modulate
// with. All arithmetic is in 32-bit floats, so every client bakes the same maps.

#include "CLightState.h"
#include "CTextureState.h"
#include "MathTypes.h"

#include <cstdint>
#include <vector>

class CMeshAppearance;
class CSceneFrame;
class CSceneManager;
class CSceneMesh;
class IPainter;
class ISceneNode;
class ITexture;

class CLightmapBaker {
public:
    static constexpr unsigned kMapSize = 16;
    static constexpr unsigned kMapBytes = kMapSize * kMapSize * 3;  // blue, green, red
    static constexpr unsigned kMeshAmbient = 30;
    static constexpr unsigned kRailAmbient = 100;
    static constexpr float kLightFalloff = 0.0625f;
    static constexpr uint32_t kShadowMask = 0x20;  // collision volumes
    static constexpr uint32_t kLightMask = 0x100;  // light nodes

    // The triangle a map covers, in world space, with its texture coordinates.
    struct tSurface {
        tVector3 points[3];
        float u[3];
        float v[3];
        tVector3 normal;
        tVector3 searchMin;  // where lights are looked for
        tVector3 searchMax;
        unsigned ambient = kMeshAmbient;
    };

    CLightmapBaker() = default;
    // Frees whatever DeleteLightmaps has not.
    ~CLightmapBaker();
    CLightmapBaker(const CLightmapBaker&) = delete;
    CLightmapBaker& operator=(const CLightmapBaker&) = delete;

    // With a mesh, its first triangle; without, the rail on top of the wall-tile frame.
    // frame is the node that may not shadow its own surface. Nothing for a null
    // appearance, without a renderer, or for a mesh that has fewer than three vertices,
    // no normals or no texture coordinates of set 0.
    void GenerateLightmap(CSceneManager& scene, IPainter* renderer, CSceneMesh* mesh, CMeshAppearance* appearance,
                          CSceneFrame* frame);
    // Deletes every buffer, then destroys and deletes every texture.
    void DeleteLightmaps();

    // Entry i of one belongs to entry i of the other, in bake order.
    const std::vector<unsigned char*>& GetBuffers() const { return m_Buffers; }
    const std::vector<ITexture*>& GetTextures() const { return m_Textures; }

    // The pieces of one bake.
    static bool MeshSurface(CSceneMesh* mesh, tSurface& out);
    static void RailSurface(CSceneFrame* frame, tSurface& out);
    // Adds one light to the map; a texel whose ray to the light meets a collision volume
    // other than own and the volumes below it stays as it is.
    static void AddLight(unsigned char* map, const tSurface& surface, const CLightState& light,
                         const CSceneManager& scene, const ISceneNode* own);
    // In place, row by row: later texels see the blurred values of earlier ones.
    static void Blur(unsigned char* map);
    static void AddAmbient(unsigned char* map, unsigned amount);
    // Unit 2's state: nearest filters, clamped to the edge, modulating.
    static CTextureState LightmapTextureState();

private:
    std::vector<unsigned char*> m_Buffers;
    std::vector<ITexture*> m_Textures;
};
