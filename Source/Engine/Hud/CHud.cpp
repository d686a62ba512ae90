/*
 * Draws one player's status panel: pictures, two gauges, icons or a respawn clock, and three
 * numbers. Create loads the pictures and builds the vertex buffers, SetCharacter and then
 * SetActive bind the player and load the icons, Update turns the character's values into gauge and
 * clock shapes, and Draw places and draws what the buffers hold. Vertices start at the origin and
 * the view matrix moves them into place. A gauge at zero is hidden by a flag, not by its vertices.
 * Destroy also resets the position and the character, so both have to be set after Create.
 */
#include "CHud.h"

#include "CBitmapFont.h"
#include "CCharacterClient.h"
#include "CFontResource.h"
#include "CRendererFactory.h"
#include "CResourceException.h"
#include "CSkillSetting.h"
#include "CTextureResource.h"
#include "IBaseEntity.h"
#include "IBaseSkill.h"
#include "IIndexBuffer.h"
#include "IPainter.h"
#include "ITexture.h"
#include "IVertexBuffer.h"
#include "ResourceTypes.h"
#include "core/MemManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const float kPanelTexels = 256.0f;
const float kPi = 3.14159265358979f;
// The centre and seven rim points, which bound six wedges.
const unsigned kRadialVertices = 8;
const unsigned kBarVertices = 4;
// The centre and eleven rim points, which bound ten wedges.
const unsigned kClockVertices = 12;
// Six wedges around vertex 0. Drawn as a fan, each neighbouring pair of indices forms a triangle
// with the first one; pairs that contain another 0 collapse to nothing, so just the wedges remain.
// The highest index is 7, so a radial buffer needs all its eight vertices.
const unsigned kGaugeIndices[] = {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 5, 4, 0, 6, 5, 0, 7, 6};
const unsigned kGrey = 100u | 100u << 8 | 100u << 16 | 255u << 24;
const float kIconTexels = 62.0f;
// Where each skill slot's icon sits, in texels from the health gauge's corner.
const float kIconOffsets[CHud::kNumSkillIcons][2] = {{98, 144}, {52, 98}, {98, 51}, {147, 98}};

// Bytes red, green, blue, alpha in memory order.
unsigned Colour(unsigned r, unsigned g, unsigned b)
{
    // Red is the lowest byte: Colour(255, 255, 0) gives 0xFF00FFFF. Each argument must stay within
    // 0 to 255, or it spills into the next channel.
    return r | g << 8 | b << 16 | 255u << 24;
}

unsigned PlayerColour(uint32_t index)
{
    switch (index) {
    case 0:
        return Colour(255, 0, 0);
    case 1:
        return Colour(0, 0, 255);
    case 2:
        return Colour(0, 255, 0);
    case 3:
        return Colour(255, 255, 0);
    default:
        return Colour(255, 255, 255);
    }
}

// Health and momentum fractions: a maximum of 0 (or a broken value) shows an empty gauge.
float Fraction(float current, float maximum)
{
    // 30 of 120 gives 0.25 and 150 of 100 is cut to 1. A maximum that is not a number fails the
    // comparison and gives 0 as well.
    const float f = maximum > 0.0f ? current / maximum : 0.0f;
    return std::isfinite(f) ? std::min(1.0f, std::max(0.0f, f)) : 0.0f;
}

float Clamp01(float value)
{
    // The finite test comes first because min and max do not reliably filter out a value that is
    // not a number. An infinite value gives 0, not 1.
    return std::isfinite(value) ? std::min(1.0f, std::max(0.0f, value)) : 0.0f;
}

}  // namespace

CHud::CHud()
    : m_pCharacter(nullptr), m_nColourIndex(0), m_bActive(false), m_fHudX(0.0f), m_fHudY(0.0f), m_nStyle(0),
      m_pRenderer(CRendererFactory::GetInstance()->GetRenderer()), m_fScale(0.0f), m_pSkillIcons{},
      m_pHealthPotionIcon(nullptr), m_pMomentumPotionIcon(nullptr), m_pIconQuad(nullptr), m_pBackground(nullptr),
      m_pColour(nullptr), m_pBackgroundQuad(nullptr), m_pColourQuad(nullptr), m_pHealth(nullptr),
      m_pHealthBuffer(nullptr), m_bHealthVisible(false), m_fHealthX(0.0f), m_fHealthY(0.0f), m_pMomentum(nullptr),
      m_pMomentumBuffer(nullptr), m_bMomentumVisible(false), m_fMomentumX(0.0f), m_fMomentumY(0.0f),
      m_pOverlay(nullptr), m_pGaugeIndices(nullptr), m_pOverlayQuad(nullptr), m_pDeath(nullptr),
      m_pDeathQuad(nullptr), m_pClockBuffer(nullptr), m_pGameOver(nullptr), m_fRespawnMax(0.0f),
      m_fRespawnMin(0.0f), m_bGameOver(false), m_fAspect(1.0f), m_pFont(nullptr)
{
}

CHud::~CHud()
{
    Destroy();
}

ITexture* CHud::LoadTexture(const char* name)
{
    const IResource* resource = m_Bucket.LoadResource(name, RESOURCE_TEXTURE);
    const CTextureResource* texture = static_cast<const CTextureResource*>(resource);
    // The texture stays with the resource in the bucket; the panel keeps a bare pointer and must
    // not use it after m_Bucket.Destroy().
    return texture != nullptr ? const_cast<ITexture*>(texture->GetTexture()) : nullptr;
}

// A picture that does not load comes back without a size, or the bucket throws for it;
// for the pictures the panel can do without, and for the three Create checks itself,
// either means null.
ITexture* CHud::LoadOptionalTexture(const char* name)
{
    if (name == nullptr)
        return nullptr;
    try {
        ITexture* texture = LoadTexture(name);
        return texture != nullptr && texture->GetWidth() != 0 && texture->GetHeight() != 0 ? texture : nullptr;
    } catch (const PYX::CResourceException&) {
        return nullptr;
    }
}

IVertexBuffer* CHud::MakeBuffer(unsigned fields, unsigned count)
{
    // No renderer, no buffer object and a failed Create all end the same way for the callers,
    // which test only for null.
    IVertexBuffer* buffer = m_pRenderer != nullptr ? m_pRenderer->CreateVertexBuffer() : nullptr;
    if (buffer != nullptr && !buffer->Create(fields, count, true))
        FreeBuffer(buffer);
    return buffer;
}

void CHud::FreeBuffer(IVertexBuffer*& buffer)
{
    if (buffer == nullptr)
        return;
    // The buffer gives up its contents before the object itself is deleted. The parameter is a
    // reference, so callers hand over their own pointer, not a copy of it.
    buffer->Destroy();
    CMemManager::GetInstance()->DeleteObject(buffer);
}

float CHud::Width() const
{
    return kPanelTexels * m_fScale;
}

float CHud::Height() const
{
    // The aspect stretches only the height: a scale of 0.1 and an aspect of 1.25 give a panel 25.6
    // wide and 32 high.
    return kPanelTexels * m_fScale * m_fAspect;
}

bool CHud::Create(const char* background, const char* colour, const char* health, const char* momentum,
                  const char* overlay, float scale, unsigned short style, float aspect)
{
    // Starts from an empty panel, so a second Create does not leak the buffers of the first. This
    // also unbinds the character and switches the panel off.
    Destroy();
    m_fAspect = aspect;
    m_nStyle = style;
    m_pBackground = LoadOptionalTexture(background);
    m_pGameOver = LoadTexture("HudGameOver.tga");
    m_pColour = LoadOptionalTexture(colour);
    m_pHealth = LoadOptionalTexture(health);
    m_pMomentum = LoadOptionalTexture(momentum);
    const CFontResource* font = static_cast<const CFontResource*>(m_Bucket.LoadResource("arial.dds", RESOURCE_FONT));
    m_pFont = font != nullptr ? font->GetFont() : nullptr;
    m_pOverlay = LoadOptionalTexture(overlay);
    // Has to be set before MakeGauges, which already fills the colour quad and sizes it through
    // Width and Height.
    m_fScale = scale;
    // Background, health and momentum are required. The colour, overlay and death pictures may be
    // absent, and the panel then goes without them.
    if (m_pMomentum == nullptr || m_pHealth == nullptr || m_pBackground == nullptr || !MakeGauges()) {
        Destroy();
        return false;
    }
    m_fRespawnMax = 15.0f;
    m_fRespawnMin = 5.0f;
    m_pDeath = LoadOptionalTexture("hudDeath.tga");
    // The quad and the clock exist whenever the death picture does, so DrawStatus needs to test
    // only the picture.
    if (m_pDeath != nullptr) {
        m_pDeathQuad = MakeBuffer(VERTEX_POSITION | VERTEX_TEXCOORD0, kBarVertices);
        m_pClockBuffer = MakeBuffer(VERTEX_POSITION | VERTEX_COLOR | VERTEX_TEXCOORD0, kClockVertices);
        if (m_pDeathQuad == nullptr || m_pClockBuffer == nullptr) {
            Destroy();
            return false;
        }
        SetAttributeVertBuffer(QUAD_DEATH, 1.0f);
    }
    SetAttributeVertBuffer(QUAD_BACKGROUND, 1.0f);
    SetAttributeVertBuffer(QUAD_OVERLAY, 1.0f);
    // Health starts full and momentum empty. The zero only hides the momentum gauge; its vertices
    // are first written when a value above 0 arrives.
    SetGauge(true, 1.0f);
    SetGauge(false, 0.0f);
    m_bGameOver = false;
    return true;
}

// The panel's quads, the two gauges and, for any radial style, their shared indices.
bool CHud::MakeGauges()
{
    const unsigned textured = VERTEX_POSITION | VERTEX_TEXCOORD0;
    m_pBackgroundQuad = MakeBuffer(textured, kBarVertices);
    if (m_pBackgroundQuad == nullptr)
        return false;
    // The quad is made only for a loaded picture, and failing to make it fails Create. Draw can
    // therefore test m_pOverlay alone; the colour quad below follows the same rule.
    if (m_pOverlay != nullptr && (m_pOverlayQuad = MakeBuffer(textured, kBarVertices)) == nullptr)
        return false;
    // The buffer size follows the style bit, and SetGauge and DrawGauge choose by that same bit.
    // The three must agree, or a gauge would be filled or drawn with the wrong number of vertices.
    m_pHealthBuffer = MakeBuffer(textured, (m_nStyle & kRadialHealth) != 0 ? kRadialVertices : kBarVertices);
    m_pMomentumBuffer = MakeBuffer(textured, (m_nStyle & kRadialMomentum) != 0 ? kRadialVertices : kBarVertices);
    if (m_pHealthBuffer == nullptr || m_pMomentumBuffer == nullptr)
        return false;
    if (m_pColour != nullptr) {
        if ((m_pColourQuad = MakeBuffer(VERTEX_POSITION | VERTEX_COLOR | VERTEX_TEXCOORD0, kBarVertices)) == nullptr)
            return false;
        SetAttributeVertBuffer(QUAD_COLOUR, 1.0f);
    }
    return m_nStyle == 0 || MakeIndexBuffer();
}

bool CHud::MakeIndexBuffer()
{
    const unsigned count = sizeof kGaugeIndices / sizeof kGaugeIndices[0];
    m_pGaugeIndices = m_pRenderer != nullptr ? m_pRenderer->CreateIndexBuffer() : nullptr;
    if (m_pGaugeIndices == nullptr)
        return false;
    if (!m_pGaugeIndices->Create(count, kGaugeIndices, true)) {
        m_pGaugeIndices->Destroy();
        CMemManager::GetInstance()->DeleteObject(m_pGaugeIndices);
        return false;
    }
    // The indices never change after this; a gauge's value moves only its vertices.
    m_pGaugeIndices->Update();
    return true;
}

void CHud::SetAttributeVertBuffer(tQuad quad, float value)
{
    const float f = Clamp01(value);
    // This table and the buffer list below are both indexed by tQuad, so their order has to match
    // the enum. A new quad needs an entry in each.
    static const float kDepth[] = {-0.5f, -0.92f, -0.9f, -1.0f, -0.95f, -0.92f};
    IVertexBuffer* const buffers[] = {m_pBackgroundQuad, m_pColourQuad, m_pHealthBuffer,
                                      m_pMomentumBuffer, m_pOverlayQuad, m_pDeathQuad};
    IVertexBuffer* buffer = buffers[quad];
    if (quad == QUAD_HEALTH || quad == QUAD_MOMENTUM) {
        bool& visible = quad == QUAD_HEALTH ? m_bHealthVisible : m_bMomentumVisible;
        // A zero gauge leaves here with its old vertices still in the buffer, and DrawGauge skips
        // it by the flag.
        visible = f != 0.0f;
        if (!visible)
            return;
    }
    if (buffer == nullptr)
        return;
    // The value cuts the height and the upper texture coordinate alike, so the picture is cropped
    // from the top instead of squeezed. With a scale of 0.1, an aspect of 1 and a value of 0.25, h
    // is 6.4 and the texture runs from 0 to 0.25.
    const float w = Width(), h = Height() * f, z = kDepth[quad];
    const tVector3 positions[4] = {{0.0f, h, z}, {0.0f, 0.0f, z}, {w, 0.0f, z}, {w, h, z}};
    const float coords[8] = {0.0f, f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, f};
    buffer->SetPositions(positions);
    buffer->SetTexCoords(0, coords);
    // The colour is written only while the panel is active. Create and an early SetCharacter
    // therefore leave it out, and SetActive fills the quad again before anything is drawn.
    if (quad == QUAD_COLOUR && m_bActive)
        for (unsigned i = 0; i < 4; ++i)
            buffer->SetColor(i, PlayerColour(m_nColourIndex));
    buffer->Update();
}

void CHud::SetRadialAttributeVertBuffer(bool health, float value)
{
    const float f = Clamp01(value);
    bool& visible = health ? m_bHealthVisible : m_bMomentumVisible;
    visible = f != 0.0f;
    IVertexBuffer* buffer = health ? m_pHealthBuffer : m_pMomentumBuffer;
    const ITexture* texture = health ? m_pHealth : m_pMomentum;
    if (!visible || buffer == nullptr || texture == nullptr || texture->GetWidth() == 0 || texture->GetHeight() == 0)
        return;
    const float w = Width(), h = Height(), z = health ? -1.0f : -0.75f;
    tVector3 positions[kRadialVertices];
    float coords[kRadialVertices * 2];
    // Vertex 0 is the hub that all wedges share, at the middle of both the panel and the picture.
    positions[0] = {w / 2.0f, h / 2.0f, z};
    coords[0] = coords[1] = 0.5f;
    for (unsigned i = 0; i + 1 < kRadialVertices; ++i) {
        // The rim starts at 225 degrees and runs clockwise in six steps of 45 degrees times f. A
        // full gauge sweeps 270 degrees and ends at -45; at f = 0.5 each step is 22.5 degrees and
        // the sweep ends at 90, straight up.
        const float a = 5.0f * kPi / 4.0f - static_cast<float>(i) * f * kPi / 4.0f;
        const float x = w / 2.0f + w / 2.0f * std::cos(a), y = h / 2.0f + h / 2.0f * std::sin(a);
        positions[i + 1] = {x, y, z};
        // Texture coordinates follow the position, so the picture stays still while the sector
        // uncovers more or less of it.
        coords[(i + 1) * 2] = x / w;
        coords[(i + 1) * 2 + 1] = y / h;
    }
    buffer->SetPositions(positions);
    buffer->SetTexCoords(0, coords);
    buffer->Update();
}

void CHud::SetGauge(bool health, float value)
{
    if ((m_nStyle & (health ? kRadialHealth : kRadialMomentum)) != 0)
        SetRadialAttributeVertBuffer(health, value);
    else
        SetAttributeVertBuffer(health ? QUAD_HEALTH : QUAD_MOMENTUM, value);
}

void CHud::SetCharacter(CCharacterClient* character)
{
    m_pCharacter = character;
    if (character == nullptr) {
        // Clearing the character also switches the panel off. Binding one does not switch it on;
        // that takes SetActive.
        m_bActive = false;
        return;
    }
    const IBaseEntity* body = character->GetEntity();
    m_nColourIndex = body != nullptr ? body->GetID() : 0;
    if (m_pColour != nullptr)
        SetAttributeVertBuffer(QUAD_COLOUR, 1.0f);
}

void CHud::SetCharacter(const CCharacterClient* character)
{
    // Changes only the pointer: the colour index stays, and a null here leaves m_bActive as it
    // was. Update and Draw therefore test the pointer as well as the flag.
    m_pCharacter = const_cast<CCharacterClient*>(character);
}

bool CHud::SetActive(bool active)
{
    // Set before the colour quad is filled below, because the fill writes the player colour only
    // when this flag is already true.
    m_bActive = active && m_pCharacter != nullptr;
    if (!m_bActive)
        return false;
    if (m_pColour != nullptr) {
        const IBaseEntity* body = m_pCharacter->GetEntity();
        m_nColourIndex = body != nullptr ? body->GetID() : 0;
        SetAttributeVertBuffer(QUAD_COLOUR, 1.0f);
        LoadIcons();
    }
    m_pHealthPotionIcon = LoadTexture("SkillHealthPotion.tga");
    m_pMomentumPotionIcon = LoadTexture("SkillMomentumPotion.tga");
    // Each activation makes a new quad, so the one from an earlier activation has to be freed
    // first.
    FreeBuffer(m_pIconQuad);
    m_pIconQuad = MakeBuffer(VERTEX_POSITION | VERTEX_TEXCOORD0, kBarVertices);
    FillIconQuad();
    return m_bActive;
}

// An icon that names no picture leaves its slot empty.
void CHud::LoadIcons()
{
    for (unsigned slot = 0; slot < kNumSkillIcons; ++slot) {
        // A missing skill, setting or icon name each ends in null. Every slot is assigned, so no
        // icon of an earlier character remains.
        const IBaseSkill* skill = m_pCharacter->GetSkill(slot);
        const CSkillSetting* setting = skill != nullptr ? skill->GetSetting() : nullptr;
        const char* icon = setting != nullptr ? setting->GetIcon() : nullptr;
        m_pSkillIcons[slot] = icon != nullptr && icon[0] != '\0' ? LoadTexture(icon) : nullptr;
    }
}

void CHud::FillIconQuad()
{
    if (m_pIconQuad == nullptr)
        return;
    // All icons share this one quad, 62 texels on the panel's scale: with a scale of 0.1 it is 6.2
    // wide. DrawIcon swaps the texture and moves the view.
    const float w = kIconTexels * m_fScale, h = kIconTexels * m_fScale * m_fAspect;
    const tVector3 positions[4] = {{0.0f, h, 0.0f}, {0.0f, 0.0f, 0.0f}, {w, 0.0f, 0.0f}, {w, h, 0.0f}};
    const float coords[8] = {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
    m_pIconQuad->SetPositions(positions);
    m_pIconQuad->SetTexCoords(0, coords);
    m_pIconQuad->Update();
}

void CHud::Update()
{
    if (!m_bActive || m_pCharacter == nullptr)
        return;
    // Game over sticks: lives gained later do not clear it, only the next successful Create does.
    if (m_pCharacter->GetLives() == 0)
        m_bGameOver = true;
    const IBaseEntity* body = m_pCharacter->GetEntity();
    // Without a body both gauges keep their last shape, while the clock is still updated.
    if (body != nullptr) {
        SetGauge(true, Fraction(body->GetCurHealth(), body->GetMaxHealth()));
        SetGauge(false,
                 Fraction(static_cast<float>(body->GetCurMomentum()), static_cast<float>(body->GetMaxMomentum())));
    }
    UpdateClock();
}

// A timer of 0, one the clock cannot show (at or past max - min) and a negative or
// broken one keep the clock's last shape.
void CHud::UpdateClock()
{
    if (!m_bActive || m_pCharacter == nullptr || m_pClockBuffer == nullptr)
        return;
    const float t = m_pCharacter->GetRespawnTimer(), span = m_fRespawnMax - m_fRespawnMin;
    // The comparisons are negated so that a timer that is not a number fails them and returns here
    // too.
    if (!(t > 0.0f) || !(t < span))
        return;
    const float w = Width(), h = Height();
    tVector3 positions[kClockVertices];
    float coords[kClockVertices * 2];
    positions[0] = {w / 2.0f, h / 2.0f, 0.5f};
    coords[0] = coords[1] = 0.5f;
    for (unsigned i = 0; i + 1 < kClockVertices; ++i) {
        // The rim starts at the top and runs anticlockwise, its ten steps covering t / span of the
        // circle. With the span of 10 set in Create and t = 5, each step is 18 degrees and the
        // last point is at 270, so the left half is covered. The sector shrinks as the timer
        // falls.
        const float a = kPi / 2.0f + static_cast<float>(i) * (t / span) * 2.0f * kPi * 0.1f;
        const float x = w / 2.0f + w / 2.0f * std::cos(a), y = h / 2.0f + h / 2.0f * std::sin(a);
        positions[i + 1] = {x, y, 0.5f};
        coords[(i + 1) * 2] = x / w;
        coords[(i + 1) * 2 + 1] = y / h;
    }
    m_pClockBuffer->SetPositions(positions);
    m_pClockBuffer->SetTexCoords(0, coords);
    for (unsigned i = 0; i < kClockVertices; ++i)
        m_pClockBuffer->SetColor(i, kGrey);
    m_pClockBuffer->Update();
}

void CHud::SetAlpha(bool blending)
{
    // Everything but the blending flag is the same for both calls, so the alpha test stays enabled
    // after Draw has finished.
    CAlphaState alpha;
    alpha.SetEnabled(blending);
    alpha.SetTest(true);
    alpha.SetFunction(0);
    alpha.SetRef(0);
    alpha.SetSrcCoeff(2);
    alpha.SetDestCoeff(4);
    m_pRenderer->SetAlphaState(alpha, false);
}

// A panel whose Create failed has nothing to draw, even when bound and switched on.
void CHud::Draw()
{
    if (!m_bActive || m_pCharacter == nullptr || m_pRenderer == nullptr || m_pBackgroundQuad == nullptr)
        return;
    SetAlpha(true);
    m_pRenderer->SetTextureState(0, CTextureState(), false);
    m_pRenderer->ClearMatrix(MATRIX_WORLD);
    // Only the translation in elements 12 and 13 is replaced; the rest of the caller's view stays
    // in force for the whole panel.
    tMatrix4x4 view = m_pRenderer->GetMatrix(MATRIX_VIEW);
    view[12] = m_fHudX;
    view[13] = m_fHudY;
    m_pRenderer->SetMatrix(MATRIX_VIEW, view);
    m_pRenderer->SetTexture(0, m_pBackground);
    m_pRenderer->DrawPrimitive(m_pBackgroundQuad, PRIMITIVE_TRIANGLE_FAN);
    if (m_pColour != nullptr) {
        m_pRenderer->SetTexture(0, m_pColour);
        m_pRenderer->DrawPrimitive(m_pColourQuad, PRIMITIVE_TRIANGLE_FAN);
    }
    // Gauge offsets count from the panel's corner, so they are added to the panel position afresh
    // and not to the previous view.
    view[12] = m_fHudX + m_fMomentumX;
    view[13] = m_fHudY + m_fMomentumY * m_fAspect;
    m_pRenderer->SetMatrix(MATRIX_VIEW, view);
    DrawGauge(m_bMomentumVisible, m_pMomentumBuffer, m_pMomentum, (m_nStyle & kRadialMomentum) != 0);
    view[12] = m_fHudX + m_fHealthX;
    view[13] = m_fHudY + m_fHealthY * m_fAspect;
    m_pRenderer->SetMatrix(MATRIX_VIEW, view);
    DrawGauge(m_bHealthVisible, m_pHealthBuffer, m_pHealth, (m_nStyle & kRadialHealth) != 0);
    // The view now stands at the health gauge's corner. The status layer and the overlay after it
    // are both drawn from there, so DrawStatus must hand the view back unchanged.
    DrawStatus(view);
    if (m_pOverlay != nullptr) {
        m_pRenderer->SetTexture(0, m_pOverlay);
        m_pRenderer->DrawPrimitive(m_pOverlayQuad, PRIMITIVE_TRIANGLE_FAN);
    }
    DrawTexts();
    // DrawTexts returns early without a font, and the font's End then resets nothing, so the view,
    // blending and texture are put back here in either case.
    m_pRenderer->ClearMatrix(MATRIX_VIEW);
    SetAlpha(false);
    m_pRenderer->DisableTexture(0);
}

void CHud::DrawGauge(bool visible, IVertexBuffer* buffer, ITexture* texture, bool radial)
{
    if (!visible || buffer == nullptr)
        return;
    m_pRenderer->SetTexture(0, texture);
    if (radial)
        m_pRenderer->DrawIndexedPrimitive(m_pGaugeIndices, buffer, PRIMITIVE_TRIANGLE_FAN);
    else
        m_pRenderer->DrawPrimitive(buffer, PRIMITIVE_TRIANGLE_FAN);
}

// Game over, else the respawn clock, else the skill or potion icons.
void CHud::DrawStatus(tMatrix4x4& view)
{
    if (m_bGameOver) {
        m_pRenderer->SetTexture(0, m_pGameOver);
        // The game-over picture borrows the background's quad, since both cover the whole panel.
        m_pRenderer->DrawPrimitive(m_pBackgroundQuad, PRIMITIVE_TRIANGLE_FAN);
    } else if (m_pCharacter->GetRespawnTimer() != 0.0f) {
        // Without a death picture a respawning character shows neither clock nor icons.
        if (m_pDeath == nullptr)
            return;
        m_pRenderer->SetTexture(0, m_pDeath);
        m_pRenderer->DrawPrimitive(m_pDeathQuad, PRIMITIVE_TRIANGLE_FAN);
        m_pRenderer->DrawPrimitive(m_pClockBuffer, PRIMITIVE_TRIANGLE_FAN);
    } else if (!m_pCharacter->IsPotionsActive()) {
        for (unsigned slot = 0; slot < kNumSkillIcons; ++slot)
            DrawIcon(m_pSkillIcons[slot], kIconOffsets[slot][0], kIconOffsets[slot][1], view);
    } else {
        // Potions take the places of skill slots 0 and 1, and a potion that has run out leaves its
        // place empty.
        if (m_pCharacter->GetHealthPotions() != 0)
            DrawIcon(m_pHealthPotionIcon, kIconOffsets[0][0], kIconOffsets[0][1], view);
        if (m_pCharacter->GetMomentumPotions() != 0)
            DrawIcon(m_pMomentumPotionIcon, kIconOffsets[1][0], kIconOffsets[1][1], view);
    }
}

void CHud::DrawIcon(ITexture* icon, float ox, float oy, tMatrix4x4& view)
{
    if (icon == nullptr || m_pIconQuad == nullptr)
        return;
    const float dx = ox * m_fScale, dy = oy * m_fScale * m_fAspect;
    // The move is taken back after drawing, so the next icon is again measured from the gauge's
    // corner and not from this icon.
    view[12] += dx;
    view[13] += dy;
    m_pRenderer->SetMatrix(MATRIX_VIEW, view);
    m_pRenderer->SetTexture(0, icon);
    m_pRenderer->DrawPrimitive(m_pIconQuad, PRIMITIVE_TRIANGLE_FAN);
    view[12] -= dx;
    view[13] -= dy;
    m_pRenderer->SetMatrix(MATRIX_VIEW, view);
}

void CHud::DrawTexts()
{
    if (m_pFont == nullptr)
        return;
    const unsigned lives = m_pCharacter->GetLives();
    // Shows the lives left after the current one: 3 shows as 2 and 1 as 0. Counts of 0 or above
    // 254 also show 0.
    const int values[3] = {lives >= 1 && lives <= 254 ? static_cast<int>(lives) - 1 : 0,
                           m_pCharacter->GetHealthPotions(), m_pCharacter->GetMomentumPotions()};
    const float places[3][2] = {{85.76f, 23.04f}, {147.2f, 23.04f}, {185.6f, 28.16f}};
    m_pFont->Begin(nullptr);
    for (unsigned i = 0; i < 3; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", values[i]);
        m_pFont->WriteString(text, m_fHudX + places[i][0] * m_fScale, m_fHudY + places[i][1] * m_fScale, false, 0.12f,
                             0.12f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    }
    m_pFont->End();
}

void CHud::Destroy()
{
    m_pCharacter = nullptr;
    m_bActive = false;
    m_fHudX = m_fHudY = 0.0f;
    m_fScale = 0.0f;
    // The list holds the addresses of the members, so FreeBuffer works on the members themselves.
    // Null entries are skipped, which lets Create call this on a half-built panel.
    for (IVertexBuffer** buffer : {&m_pIconQuad, &m_pBackgroundQuad, &m_pColourQuad, &m_pHealthBuffer,
                                   &m_pMomentumBuffer, &m_pOverlayQuad, &m_pDeathQuad, &m_pClockBuffer})
        FreeBuffer(*buffer);
    if (m_pGaugeIndices != nullptr) {
        m_pGaugeIndices->Destroy();
        CMemManager::GetInstance()->DeleteObject(m_pGaugeIndices);
    }
    std::fill(m_pSkillIcons, m_pSkillIcons + kNumSkillIcons, nullptr);
    m_pHealthPotionIcon = m_pMomentumPotionIcon = nullptr;
    m_pBackground = m_pColour = m_pHealth = m_pMomentum = m_pOverlay = m_pDeath = m_pGameOver = nullptr;
    m_bHealthVisible = m_bMomentumVisible = false;
    m_pFont = nullptr;
    // The pictures and the font are not freed one by one. They came from the bucket, so their
    // pointers are cleared first and the bucket goes last.
    m_Bucket.Destroy();
}
