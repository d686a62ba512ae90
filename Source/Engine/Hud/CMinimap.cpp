/*
 * Draws the map in layers: floor tiles near the centre mark the stencil buffer, the overlay
 * picture fills only those places, then players and exit follow as blips or arrows. Two quads
 * serve all of it, a tile-sized one for mask and blips and a map-sized one for picture and arrows,
 * so UpdateVertBuffers must follow a change of radius or tile radius. Create has to come before
 * LoadConfig and BindCharacter, because it resets the settings and the slots.
 */
#include "CMinimap.h"

#include "CBinaryReader.h"
#include "CCharacterClient.h"
#include "CClientLevelManager.h"
#include "CRendererFactory.h"
#include "CSceneSpatialEntity.h"
#include "CTextureResource.h"
#include "FileSystem.h"
#include "IBaseEntity.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "ResourceTypes.h"
#include "core/MemManager.h"

#include <cmath>
#include <cstdio>

CMinimap* CMinimap::m_pInstance = nullptr;

namespace {

const unsigned kQuadVertices = 4;
// The factor 0.33333334 in DrawFloorMask and the 1.5 in Draw are derived from this size and must
// change with it.
const float kTileWorldSize = 3.0f;

// Bytes red, green, blue, alpha in memory order.
unsigned Colour(unsigned r, unsigned g, unsigned b)
{
    // Each part must lie in 0 to 255 or it spills into the next byte; Colour(255, 0, 255) gives
    // 0xFFFF00FF.
    return r | g << 8 | b << 16 | 255u << 24;
}

const unsigned kWhite = Colour(255, 255, 255);
const unsigned kExitColour = Colour(255, 0, 255);

unsigned PlayerColour(uint16_t id)
{
    const unsigned colours[] = {Colour(255, 0, 0), Colour(0, 0, 255), Colour(0, 255, 0), Colour(255, 255, 0)};
    return id < 4 ? colours[id] : kWhite;
}

tMatrix4x4 Identity()
{
    tMatrix4x4 m;
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    return m;
}

tMatrix4x4 Translation(float x, float y)
{
    tMatrix4x4 m = Identity();
    m[12] = x;
    m[13] = y;
    return m;
}

// A turn in the screen plane whose first column is (c, -s) and second (s, c).
tMatrix4x4 Turn(float s, float c)
{
    // A camera with backward axis +x looks along -x; that gives s = 1, c = 0, and the map point
    // (-1, 0) turns to (0, 1), the top.
    tMatrix4x4 m = Identity();
    m[0] = c;
    m[1] = -s;
    m[4] = s;
    m[5] = c;
    return m;
}

const ITexture* TextureOf(const IResource* resource)
{
    // The cast is unchecked, so the resource must have been requested as RESOURCE_TEXTURE.
    return resource != nullptr ? static_cast<const CTextureResource*>(resource)->GetTexture() : nullptr;
}

}  // namespace

CMinimap* CMinimap::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CMinimap;
    return m_pInstance;
}

void CMinimap::DeleteInstance()
{
    // The destructor runs Destroy. Pointers got from GetInstance dangle afterwards, and the next
    // instance draws nothing until Create.
    delete m_pInstance;
    m_pInstance = nullptr;
}

CMinimap::CMinimap()
    : m_pRenderer(nullptr), m_bEnabled(false), m_fRadius(0.0f), m_nTileRadius(0), m_fAspect(1.0f),
      m_pTileQuad(nullptr), m_pOverlayQuad(nullptr), m_pLevelManager(nullptr), m_pOverlay(nullptr),
      m_pBlip(nullptr), m_pArrow(nullptr), m_pCharacters{}, m_bExitMark(false)
{
}

CMinimap::~CMinimap()
{
    Destroy();
}

float CMinimap::GetTileSize() const
{
    // The window holds the middle tile and n on each side: radius 10 with tile radius 2 gives 20 /
    // 5 = 4 map units a tile.
    return 2.0f * m_fRadius / static_cast<float>(2 * m_nTileRadius + 1);
}

void CMinimap::Create(CClientLevelManager* levelManager, unsigned tileRadius, float radius, float aspect)
{
    Destroy();
    m_bExitMark = true;
    // Must be set before UpdateVertBuffers, which builds nothing without a renderer.
    m_pRenderer = CRendererFactory::GetInstance()->GetRenderer();
    m_fRadius = radius;
    m_fAspect = aspect;
    m_nTileRadius = tileRadius;
    m_Location = {75.0f, 60.0f, 0.0f};
    m_bEnabled = true;
    for (const CCharacterClient*& character : m_pCharacters)
        character = nullptr;
    UpdateVertBuffers();
    m_pLevelManager = levelManager;
    // With aspect as width over height, a map unit is equally long both ways and the map stays
    // round: 1.6 gives 100 by 62.5 units.
    m_MapCamera.SetOrtho(0.0f, 100.0f, 0.0f, 100.0f / aspect, 1.0f, -1.0f);
    m_ScreenCamera.SetOrtho(0.0f, 100.0f, 0.0f, 100.0f, 1.0f, -1.0f);
    m_pOverlay = const_cast<ITexture*>(TextureOf(m_Bucket.LoadResource("minimapOverlay.tga", RESOURCE_TEXTURE)));
    m_pBlip = const_cast<ITexture*>(TextureOf(m_Bucket.LoadResource("minimapBlip.tga", RESOURCE_TEXTURE)));
    m_pArrow = const_cast<ITexture*>(TextureOf(m_Bucket.LoadResource("minimapArrow.tga", RESOURCE_TEXTURE)));
}

// Exactly the 21 bytes, read field by field; a file the menus could not have written
// (a tile radius outside their range would cost millions of tiles a frame) is refused
// whole.
bool CMinimap::LoadConfig(const char* path)
{
    FILE* file = path != nullptr ? PYX::OpenFile(path, "rb") : nullptr;
    if (file == nullptr)
        return false;
    // The one spare byte reveals a longer file: fread then returns 22 and the size check refuses
    // it.
    unsigned char bytes[kConfigSize + 1];
    const size_t size = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    if (size != kConfigSize)
        return false;
    PYX::CBinaryReader reader(bytes, size, path);
    tVector3 location;
    location.x = reader.ReadFloat();
    location.y = reader.ReadFloat();
    location.z = reader.ReadFloat();
    const float radius = reader.ReadFloat();
    const uint32_t tileRadius = reader.ReadU32();
    const uint8_t enabled = reader.ReadU8();
    if (reader.Failed() || !std::isfinite(location.x) || !std::isfinite(location.y) || !std::isfinite(location.z) ||
        !std::isfinite(radius) || !(radius > 0.0f) || tileRadius < kMinTileRadius || tileRadius > kMaxTileRadius)
        return false;
    m_Location = location;
    m_fRadius = radius;
    m_nTileRadius = tileRadius;
    m_bEnabled = enabled != 0;
    UpdateVertBuffers();
    return true;
}

void CMinimap::BindCharacter(const CCharacterClient* character, unsigned slot)
{
    // Only the pointer is kept and Draw follows it, so a character must leave its slot before it
    // is destroyed.
    if (slot < kNumPlayers)
        m_pCharacters[slot] = character;
}

void CMinimap::RemoveCharacter(unsigned slot)
{
    if (slot < kNumPlayers)
        m_pCharacters[slot] = nullptr;
}

void CMinimap::SetLocation(float x, float y)
{
    m_Location.x = x;
    m_Location.y = y;
    UpdateVertBuffers();
}

void CMinimap::SetRadius(float radius)
{
    m_fRadius = radius;
    UpdateVertBuffers();
}

void CMinimap::SetTileRadius(unsigned tileRadius)
{
    if (tileRadius < kMinTileRadius)
        return;
    m_nTileRadius = tileRadius;
    UpdateVertBuffers();
}

void CMinimap::UpdateVertBuffers()
{
    if (m_nTileRadius < kMinTileRadius || m_pRenderer == nullptr)
        return;
    for (IVertexBuffer** quad : {&m_pTileQuad, &m_pOverlayQuad}) {
        // Existing buffers are kept and only refilled below, so the setters can call this
        // repeatedly.
        if (*quad != nullptr)
            continue;
        *quad = m_pRenderer->CreateVertexBuffer();
        const unsigned fields = quad == &m_pTileQuad ? VERTEX_POSITION | VERTEX_COLOR | VERTEX_TEXCOORD0
                                                     : VERTEX_POSITION | VERTEX_TEXCOORD0;
        if (*quad != nullptr && !(*quad)->Create(fields, kQuadVertices, true)) {
            (*quad)->Destroy();
            CMemManager::GetInstance()->DeleteObject(*quad);
        }
    }
    if (m_pTileQuad == nullptr || m_pOverlayQuad == nullptr)
        return;
    const float ts = GetTileSize(), r = m_fRadius;
    const float coords[8] = {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
    // The tile quad starts at its lower left corner, while the overlay quad is centred on the
    // origin; DrawMark makes up for the difference. Both list their corners in the order of
    // coords, from the upper left counter-clockwise.
    const tVector3 tile[4] = {{0.0f, ts, 0.0f}, {0.0f, 0.0f, 0.0f}, {ts, 0.0f, 0.0f}, {ts, ts, 0.0f}};
    m_pTileQuad->SetPositions(tile);
    m_pTileQuad->SetTexCoords(0, coords);
    for (unsigned i = 0; i < kQuadVertices; ++i)
        m_pTileQuad->SetColor(i, kWhite);
    m_pTileQuad->Update();
    const tVector3 overlay[4] = {{-r, r, 0.0f}, {-r, -r, 0.0f}, {r, -r, 0.0f}, {r, r, 0.0f}};
    m_pOverlayQuad->SetPositions(overlay);
    m_pOverlayQuad->SetTexCoords(0, coords);
    m_pOverlayQuad->Update();
}

void CMinimap::SetQuadColours(unsigned colour)
{
    // Neither quad is tested for null here; Draw does that before its first mark.
    for (IVertexBuffer* quad : {m_pTileQuad, m_pOverlayQuad}) {
        for (unsigned i = 0; i < kQuadVertices; ++i)
            quad->SetColor(i, colour);
        quad->Update();
    }
}

void CMinimap::Draw(tVector3 centre, tVector3 axis)
{
    if (m_pLevelManager == nullptr || !m_bEnabled || m_pRenderer == nullptr || m_pTileQuad == nullptr ||
        m_pOverlayQuad == nullptr)
        return;
    m_pRenderer->SetMatrix(MATRIX_PROJECTION, m_MapCamera.GetPerspectiveMatrix());
    m_pRenderer->ClearMatrix(MATRIX_WORLD);
    m_pRenderer->ClearMatrix(MATRIX_VIEW);
    // A camera looking straight down or up has no horizontal direction: the map stays unturned.
    const float length = std::sqrt(axis.x * axis.x + axis.z * axis.z);
    const bool turned = std::isfinite(length) && length > 0.0f;
    tMatrix4x4 view = turned ? Turn(axis.x / length, axis.z / length) : Identity();
    view[12] = m_Location.x;
    view[13] = m_Location.y;
    m_pRenderer->SetMatrix(MATRIX_VIEW, view);

    m_pRenderer->ClearStencilBuffer();
    // Copies are taken because the states are replaced below; where none was set, a default one is
    // put back at the end.
    const CDepthState depth = m_pRenderer->GetDepthState() != nullptr ? *m_pRenderer->GetDepthState() : CDepthState();
    const CLightingState lighting =
        m_pRenderer->GetLightingState() != nullptr ? *m_pRenderer->GetLightingState() : CLightingState();
    const CAlphaState alpha = m_pRenderer->GetAlphaState() != nullptr ? *m_pRenderer->GetAlphaState() : CAlphaState();
    // The floor picture is round and the arrow picture spans the whole map: both are cut
    // out by their alpha, whatever blending the caller left on.
    CAlphaState blended;
    blended.SetEnabled(true);
    m_pRenderer->SetAlphaState(blended, false);
    CDepthState noDepth;
    noDepth.SetCompare(4);
    noDepth.SetZWrite(true);
    noDepth.SetDepthTest(false);
    m_pRenderer->SetDepthState(noDepth, false);
    CLightingState unlit;
    unlit.SetEnabled(false);
    unlit.SetAmbient(0.2f, 0.2f, 0.2f, 1.0f);
    m_pRenderer->SetLightingState(unlit, false);
    DrawFloorMask(centre);
    DrawFloorPicture();
    // The marks need the floor's stencil test gone, since they may lie where no tile set the
    // stencil.
    m_pRenderer->SetStencilState(CStencilState(), false);

    for (const CCharacterClient* character : m_pCharacters) {
        const IBaseEntity* body = character != nullptr ? character->GetEntity() : nullptr;
        CSceneSpatial* node = body != nullptr ? body->GetSpatialNode() : nullptr;
        if (node == nullptr)
            continue;
        const tVector3 at = node->GetWorldCenter();
        DrawMark(at.x, at.z, centre, PlayerColour(body->GetID()));
    }
    if (m_bExitMark) {
        const uint32_t key = m_pLevelManager->GetPlayerExit();
        // The key packs two signed 16-bit tile numbers, and the casts bring back negative ones. A
        // tile reaches from row * 3 - 3 to row * 3 in z, hence the minus 1.5: key 0xFFFF0001 is
        // column 1, row -1, with its centre at x 4.5, z -4.5.
        const int16_t column = static_cast<int16_t>(key & 0xFFFFu), row = static_cast<int16_t>(key >> 16);
        DrawMark(column * kTileWorldSize + 1.5f, row * kTileWorldSize - 1.5f, centre, kExitColour);
    }
    // The last mark's colour would otherwise stay in the shared quads for the next Draw.
    SetQuadColours(kWhite);

    m_pRenderer->SetAlphaState(alpha, false);
    m_pRenderer->SetLightingState(lighting, false);
    m_pRenderer->SetDepthState(depth, false);
    // The caller's matrices are not restored: later drawing starts with 0 to 100 on both axes and
    // cleared world and view matrices.
    m_pRenderer->SetMatrix(MATRIX_PROJECTION, m_ScreenCamera.GetPerspectiveMatrix());
    m_pRenderer->ClearMatrix(MATRIX_WORLD);
    m_pRenderer->ClearMatrix(MATRIX_VIEW);
}

// Writes 1 into the stencil buffer wherever a floor tile of the window lies; nothing
// becomes visible.
void CMinimap::DrawFloorMask(const tVector3& centre)
{
    CStencilState mask;
    mask.SetEnabled(true);
    mask.SetColorEnabled(false);
    mask.SetComparrison(7);
    mask.SetRef(1);
    mask.SetMask(0xFFFFFFFFu);
    mask.SetZPassOp(2);
    m_pRenderer->SetStencilState(mask, false);
    m_pRenderer->DisableTexture(0);
    const float ts = GetTileSize();
    // The casts and fmod all cut toward zero, so tile number and offset agree for negative centres
    // too: x 7 gives tile 2 and an offset of a third of a tile, x -7 gives tile -2 and minus a
    // third.
    const int cx = -static_cast<int>(centre.x * -0.33333334f), cz = -static_cast<int>(centre.z * -0.33333334f);
    const float offX = std::fmod(centre.x, kTileWorldSize) / kTileWorldSize * ts;
    const float offZ = std::fmod(centre.z, kTileWorldSize) / kTileWorldSize * ts;
    const int n = static_cast<int>(m_nTileRadius);
    // The lookups grow with the square of the width: 25 a draw at tile radius 2, 1681 at 20.
    for (int i = -n; i <= n; ++i)
        for (int k = -n; k <= n; ++k) {
            if (m_pLevelManager->GetFloorTile(static_cast<int16_t>(cx + i), static_cast<int16_t>(cz + k)) == nullptr)
                continue;
            m_pRenderer->SetMatrix(MATRIX_WORLD, Translation(i * ts - offX, -k * ts + offZ));
            m_pRenderer->DrawPrimitive(m_pTileQuad, PRIMITIVE_TRIANGLE_FAN);
        }
}

// The overlay picture, only where the mask holds a floor tile.
void CMinimap::DrawFloorPicture()
{
    m_pRenderer->ClearMatrix(MATRIX_WORLD);
    CStencilState floor;
    floor.SetEnabled(true);
    floor.SetColorEnabled(true);
    floor.SetComparrison(5);
    floor.SetRef(1);
    floor.SetMask(0xFFFFFFFFu);
    floor.SetZPassOp(2);
    m_pRenderer->SetStencilState(floor, false);
    m_pRenderer->SetTexture(0, m_pOverlay);
    m_pRenderer->DrawPrimitive(m_pOverlayQuad, PRIMITIVE_TRIANGLE_FAN);
}

// A blip at the mark's place within reach, else an arrow at the rim pointing at it.
void CMinimap::DrawMark(float x, float z, const tVector3& centre, unsigned colour)
{
    const float dx = x - centre.x, dy = centre.z - z;
    SetQuadColours(colour);
    m_pRenderer->ClearMatrix(MATRIX_WORLD);
    // Tile radius 2 gives (1.5 + 0.5) * 3 = 6 world units, that is 2 of the 2.5 tiles from centre
    // to edge, leaving room for half a blip.
    const float reach = (static_cast<float>(m_nTileRadius) * 0.75f + 0.5f) * kTileWorldSize;
    const float ts = GetTileSize();
    if (dx * dx + dy * dy <= reach * reach) {
        // Half a tile is taken off to centre the blip: with tile size 4, dx 3 gives 4 - 2 = 2, so
        // it spans 2 to 6 around 4.
        m_pRenderer->SetMatrix(MATRIX_WORLD, Translation(dx * ts / kTileWorldSize - ts / 2.0f,
                                                         dy * ts / kTileWorldSize - ts / 2.0f));
        m_pRenderer->SetTexture(0, m_pBlip);
        m_pRenderer->DrawPrimitive(m_pTileQuad, PRIMITIVE_TRIANGLE_FAN);
        return;
    }
    // The length exceeds the reach here, so the divisions below never meet zero. For dx 9, dy 0
    // the second column is (1, 0), which turns the picture's top to the right.
    const float length = std::sqrt(dx * dx + dy * dy);
    // Second column the direction to the mark, first column that turned a quarter clockwise.
    tMatrix4x4 arrow = Identity();
    arrow[0] = dy / length;
    arrow[1] = -dx / length;
    arrow[4] = dx / length;
    arrow[5] = dy / length;
    m_pRenderer->SetMatrix(MATRIX_WORLD, arrow);
    m_pRenderer->SetTexture(0, m_pArrow);
    m_pRenderer->DrawPrimitive(m_pOverlayQuad, PRIMITIVE_TRIANGLE_FAN);
}

void CMinimap::Destroy()
{
    for (IVertexBuffer** quad : {&m_pTileQuad, &m_pOverlayQuad})
        if (*quad != nullptr) {
            (*quad)->Destroy();
            CMemManager::GetInstance()->DeleteObject(*quad);
        }
    // These textures came through the bucket, so the pointers are cleared before it is emptied.
    // The level manager and the characters stay bound.
    m_pOverlay = m_pBlip = m_pArrow = nullptr;
    m_Bucket.Destroy();
}
