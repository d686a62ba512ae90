#pragma once
// The head-up display of one player: a square panel in the caller's 2D camera (per
// cent of the screen) with radial or bar gauges for health and momentum, the skill or
// potion icons, the spare lives and potion counts, a respawn clock and a game-over
// picture. It holds its textures and font through its own bucket and owns its
// buffers; it does not own the character.

#include "CResourceBucket.h"
#include "MathTypes.h"

#include <cstdint>

class CBitmapFont;
class CCharacterClient;
class IIndexBuffer;
class IPainter;
class ITexture;
class IVertexBuffer;

class CHud {
public:
    static constexpr unsigned kNumSkillIcons = 4;
    // Style bits: a set bit draws that value as a radial gauge, a clear one as a bar.
    static constexpr uint16_t kRadialHealth = 1;
    static constexpr uint16_t kRadialMomentum = 2;

    // Inactive and empty; takes the factory's renderer.
    CHud();
    // Runs Destroy.
    ~CHud();
    CHud(const CHud&) = delete;
    CHud& operator=(const CHud&) = delete;

    // colour and overlay may be null. False, after Destroy, when the background, health
    // or momentum texture does not load or a buffer cannot be made; a colour, overlay
    // or death picture that does not load is left out.
    bool Create(const char* background, const char* colour, const char* health, const char* momentum,
                const char* overlay, float scale, unsigned short style, float aspect);
    // Null deactivates the HUD; a character gives the colour of its body's id.
    void SetCharacter(CCharacterClient* character);
    // Only stores the pointer.
    void SetCharacter(const CCharacterClient* character);
    const CCharacterClient* GetCharacter() const { return m_pCharacter; }
    // Without a character the HUD stays inactive; switching on loads the icons.
    bool SetActive(bool active);
    // Rebuilds the gauges and the clock from the character; nothing while inactive.
    void Update();
    // Nothing while inactive.
    void Draw();
    void Destroy();

    void SetLocation(float x, float y)
    {
        m_fHudX = x;
        m_fHudY = y;
    }
    bool IsActive() const { return m_bActive; }
    bool IsGameOver() const { return m_bGameOver; }
    float GetHudX() const { return m_fHudX; }
    float GetHudY() const { return m_fHudY; }
    void SetHudX(float x) { m_fHudX = x; }
    void SetHudY(float y) { m_fHudY = y; }
    // Gauge offsets, in texels of the panel texture.
    float GetHealthX() const { return m_fHealthX; }
    float GetHealthY() const { return m_fHealthY; }
    void SetHealthX(float x) { m_fHealthX = x; }
    void SetHealthY(float y) { m_fHealthY = y; }
    float GetMomentumX() const { return m_fMomentumX; }
    float GetMomentumY() const { return m_fMomentumY; }
    void SetMomentumX(float x) { m_fMomentumX = x; }
    void SetMomentumY(float y) { m_fMomentumY = y; }
    float GetRespawnMax() const { return m_fRespawnMax; }
    float GetRespawnMin() const { return m_fRespawnMin; }
    void SetRespawnMax(float seconds) { m_fRespawnMax = seconds; }
    void SetRespawnMin(float seconds) { m_fRespawnMin = seconds; }

    // The buffers; null where not made.
    IVertexBuffer* GetHealthBuffer() const { return m_pHealthBuffer; }
    IVertexBuffer* GetMomentumBuffer() const { return m_pMomentumBuffer; }
    IVertexBuffer* GetClockBuffer() const { return m_pClockBuffer; }
    IVertexBuffer* GetColourQuad() const { return m_pColourQuad; }
    bool IsHealthVisible() const { return m_bHealthVisible; }
    bool IsMomentumVisible() const { return m_bMomentumVisible; }

private:
    enum tQuad { QUAD_BACKGROUND, QUAD_COLOUR, QUAD_HEALTH, QUAD_MOMENTUM, QUAD_OVERLAY, QUAD_DEATH };

    ITexture* LoadTexture(const char* name);
    ITexture* LoadOptionalTexture(const char* name);
    IVertexBuffer* MakeBuffer(unsigned fields, unsigned count);
    bool MakeGauges();
    bool MakeIndexBuffer();
    void FreeBuffer(IVertexBuffer*& buffer);
    float Width() const;
    float Height() const;
    void SetAttributeVertBuffer(tQuad quad, float value);
    void SetRadialAttributeVertBuffer(bool health, float value);
    void SetGauge(bool health, float value);
    void UpdateClock();
    void FillIconQuad();
    void LoadIcons();
    void DrawGauge(bool visible, IVertexBuffer* buffer, ITexture* texture, bool radial);
    void DrawIcon(ITexture* icon, float ox, float oy, tMatrix4x4& view);
    void DrawStatus(tMatrix4x4& view);
    void DrawTexts();
    void SetAlpha(bool blending);

    CCharacterClient* m_pCharacter;
    uint32_t m_nColourIndex;
    bool m_bActive;
    float m_fHudX;
    float m_fHudY;
    uint16_t m_nStyle;
    IPainter* m_pRenderer;
    float m_fScale;
    CResourceBucket m_Bucket;
    ITexture* m_pSkillIcons[kNumSkillIcons];
    ITexture* m_pHealthPotionIcon;
    ITexture* m_pMomentumPotionIcon;
    IVertexBuffer* m_pIconQuad;
    ITexture* m_pBackground;
    ITexture* m_pColour;
    IVertexBuffer* m_pBackgroundQuad;
    IVertexBuffer* m_pColourQuad;
    ITexture* m_pHealth;
    IVertexBuffer* m_pHealthBuffer;
    bool m_bHealthVisible;
    float m_fHealthX;
    float m_fHealthY;
    ITexture* m_pMomentum;
    IVertexBuffer* m_pMomentumBuffer;
    bool m_bMomentumVisible;
    float m_fMomentumX;
    float m_fMomentumY;
    ITexture* m_pOverlay;
    IIndexBuffer* m_pGaugeIndices;
    IVertexBuffer* m_pOverlayQuad;
    ITexture* m_pDeath;
    IVertexBuffer* m_pDeathQuad;
    IVertexBuffer* m_pClockBuffer;
    ITexture* m_pGameOver;
    float m_fRespawnMax;
    float m_fRespawnMin;
    bool m_bGameOver;
    float m_fAspect;
    const CBitmapFont* m_pFont;
};
