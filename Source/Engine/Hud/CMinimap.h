#pragma once
// The circular map of the floor around the point the level camera follows, turned so
// that the camera's horizontal viewing direction points up, with a blip for each
// player and the level exit inside its reach and an arrow at the rim for each beyond.
// A singleton made at level start; its settings come from "Resources/Scripts/Minimap.bin"
// (21 bytes, little-endian: location x, y, z and radius as floats, the tile radius as
// an unsigned 32-bit number, the enabled byte).

#include "CCamera.h"
#include "CResourceBucket.h"
#include "MathTypes.h"

#include <cstddef>
#include <cstdint>

class CCharacterClient;
class CClientLevelManager;
class IPainter;
class ITexture;
class IVertexBuffer;

class CMinimap {
public:
    static constexpr unsigned kNumPlayers = 4;
    static constexpr size_t kConfigSize = 21;
    // The range of tile radii the settings menus write; a file outside it is refused.
    static constexpr uint32_t kMinTileRadius = 2;
    static constexpr uint32_t kMaxTileRadius = 20;

    static CMinimap* GetInstance();
    // True while an instance exists (a level is showing it); makes none.
    static bool HasInstance() { return m_pInstance != nullptr; }
    static void DeleteInstance();

    // Tile radius below 2 leaves the quads unbuilt and the map undrawn. A texture that
    // does not load raises the resource manager's exception.
    void Create(CClientLevelManager* levelManager, unsigned tileRadius, float radius, float aspect);
    // Reads the settings file whole; a missing, short or out-of-range file changes
    // nothing. True when the settings were taken.
    bool LoadConfig(const char* path);
    // Slots above 3 are ignored.
    void BindCharacter(const CCharacterClient* character, unsigned slot);
    void RemoveCharacter(unsigned slot);
    void SetLocation(float x, float y);
    void SetRadius(float radius);
    // Values below 2 are ignored.
    void SetTileRadius(unsigned tileRadius);
    void UpdateVertBuffers();
    // centre: the point the level camera follows; axis: the camera's backward axis.
    void Draw(tVector3 centre, tVector3 axis);
    void Destroy();

    bool IsEnabled() const { return m_bEnabled; }
    float GetRadius() const { return m_fRadius; }
    uint32_t GetTileRadius() const { return m_nTileRadius; }
    const tVector3& GetLocation() const { return m_Location; }
    float GetTileSize() const;
    const CCharacterClient* GetCharacter(unsigned slot) const
    {
        return slot < kNumPlayers ? m_pCharacters[slot] : nullptr;
    }

private:
    CMinimap();
    ~CMinimap();
    CMinimap(const CMinimap&) = delete;
    CMinimap& operator=(const CMinimap&) = delete;

    void DrawFloorMask(const tVector3& centre);
    void DrawFloorPicture();
    void DrawMark(float x, float z, const tVector3& centre, unsigned colour);
    void SetQuadColours(unsigned colour);

    IPainter* m_pRenderer;
    CCamera m_MapCamera;
    CCamera m_ScreenCamera;
    bool m_bEnabled;
    float m_fRadius;
    uint32_t m_nTileRadius;
    tVector3 m_Location;
    float m_fAspect;
    IVertexBuffer* m_pTileQuad;
    IVertexBuffer* m_pOverlayQuad;
    CResourceBucket m_Bucket;
    CClientLevelManager* m_pLevelManager;
    ITexture* m_pOverlay;
    ITexture* m_pBlip;
    ITexture* m_pArrow;
    const CCharacterClient* m_pCharacters[kNumPlayers];
    bool m_bExitMark;

    static CMinimap* m_pInstance;
};
