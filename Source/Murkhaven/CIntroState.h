#pragma once
// The first state: two splash images, then the story screen with its scrolling text,
// overlay and music. A key (from the story on) or the story's end fades to black and
// starts the main menu.

#include "CCamera.h"
#include "CResourceBucket.h"
#include "CScrollingFont.h"
#include "IGameState.h"

class CSound;
class CSoundAttributes;
class IIndexBuffer;

class CIntroState : public IGameState {
public:
    static CIntroState* GetInstance();
    static void DeleteInstance();

    void Init() override;
    void Shutdown() override;
    void HandleInput() override;
    void Update() override;
    void Render() override;
    const char* GetName() const override { return "Intro"; }

    // The input rule with this frame's answer to "a key is held or Accept was pressed".
    void TakeInput(bool pressed);
    // Update with the given step (the first step after Init counts 0).
    void Step(float dt);

    float GetTime() const { return m_fTime; }
    int GetPhase() const { return m_nPhase; }
    float GetFade() const { return m_fFade; }
    bool IsSkipping() const { return m_bSkip; }
    // The fade quad's alpha byte.
    unsigned GetFadeAlpha() const;

private:
    CIntroState();
    ~CIntroState() override;
    void SetFade(float alpha);
    void DrawTextured(const CTextureResource* texture, bool strip);

    CResourceBucket m_IntroBucket;
    const CTextureResource* m_pStudio = nullptr;
    const CTextureResource* m_pTeam = nullptr;
    const CTextureResource* m_pBackground = nullptr;
    const CTextureResource* m_pOverlay = nullptr;
    const CSound* m_pMusic = nullptr;
    CSoundAttributes* m_pMusicChannel = nullptr;
    bool m_bMusicPlaying = false;
    CScrollingFont m_StoryText;
    CCamera m_Camera;
    IVertexBuffer* m_pSplashQuad = nullptr;
    IIndexBuffer* m_pQuadIndices = nullptr;
    IVertexBuffer* m_pFadeQuad = nullptr;
    IVertexBuffer* m_pStoryQuad = nullptr;
    float m_fTime = 0.0f;
    int m_nPhase = 0;
    float m_fFade = 0.0f;
    bool m_bSkip = false;
    bool m_bFirstFrame = true;

    static CIntroState* m_pInstance;
};
