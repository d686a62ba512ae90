/*
 * Shows two splash pictures, then a scrolling story with music, and ends in the main menu. Step
 * drives it all from m_fTime: m_nPhase becomes 1 at 5 s and 2 at 10 s, and the fades are a black
 * quad whose alpha Step sets. A press during the story sets m_bSkip, as Step itself does at 52 s,
 * and the closing fade then runs until the state changes. Render only draws what Step left behind,
 * choosing the picture by phase. Init builds the quads and loads the bucket; Shutdown releases
 * both.
 */
#include "CIntroState.h"

#include "CInputLostException.h"
#include "CMainMenuState.h"
#include "CSoundAttributes.h"
#include "CSoundManager.h"
#include "CSoundResource.h"
#include "CTextureResource.h"
#include "CTimer.h"
#include "IIndexBuffer.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "InputHandler.h"
#include "ScreenQuad.h"

#include <cmath>

CIntroState* CIntroState::m_pInstance = nullptr;

namespace {

// A key held now, or one that went down since the last read: a tap that began and
// ended between two frames is held at neither read, yet it was a press.
bool AnyKeyPressed(const CInputHandler* input)
{
    if (input->GetKeyEvent() != 0)
        return true;
    for (int key = 1; key < 256; ++key) {
        if (input->GetBufferedKey(static_cast<unsigned char>(key)))
            return true;
    }
    return false;
}

}  // namespace

CIntroState::CIntroState() = default;

CIntroState::~CIntroState()
{
    Shutdown();
}

CIntroState* CIntroState::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new CIntroState;
    return m_pInstance;
}

void CIntroState::DeleteInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

void CIntroState::Init()
{
    CreateHelpMenus();
    m_fTime = 0.0f;
    m_nPhase = 0;
    m_pMusic = static_cast<const CSoundResource*>(m_IntroBucket.LoadResource("story.mp3", RESOURCE_2D_STREAM))->GetSound();
    m_StoryText.Create("Bell MT.dds", "scrolltext.dat", 1.0f, 0, 0, 0, 4.75f, 3.0f, 1.75f, 0.4f, 100.0f, -5.0f);
    const tQuadCorner strip[4] = {{0, 100, 0, 1}, {0, 0, 0, 0}, {100, 100, 1, 1}, {100, 0, 1, 0}};
    m_pSplashQuad = MakeScreenQuad(m_pRenderer, strip, true, false, 0);
    m_pFadeQuad = MakeScreenQuad(m_pRenderer, strip, false, true, 0);
    if (m_pRenderer != nullptr) {
        const unsigned indices[4] = {0, 1, 2, 3};
        m_pQuadIndices = m_pRenderer->CreateIndexBuffer();
        m_pQuadIndices->Create(4, indices, true);
        m_pQuadIndices->Update();
    }
    const auto texture = [this](const char* name) {
        return static_cast<const CTextureResource*>(m_IntroBucket.LoadResource(name, RESOURCE_TEXTURE));
    };
    m_pStudio = texture("Studio.tga");
    m_pTeam = texture("Team.dds");
    m_pBackground = texture("IntroBG.tga");
    m_pOverlay = texture("IntroOver.tga");
    m_bMusicPlaying = m_bSkip = false;
    m_fFade = 0.0f;
    // A fan takes its corners in order round the edge, whereas the strip above zigzags from side
    // to side; swapping the two orders would leave part of the screen uncovered.
    const tQuadCorner fan[4] = {{0, 100, 0, 1}, {0, 0, 0, 0}, {100, 0, 1, 0}, {100, 100, 1, 1}};
    m_pStoryQuad = MakeScreenQuad(m_pRenderer, fan, true, false, 0);
    m_Camera.SetOrtho(0, 100, 0, 100, 1, -1);
    if (m_pRenderer != nullptr)
        m_pRenderer->SetMatrix(MATRIX_PROJECTION, m_Camera.GetPerspectiveMatrix());
    GameMode = 0;
    m_bFirstFrame = true;
}

void CIntroState::Shutdown()
{
    // The music comes from m_IntroBucket, so its channel is stopped before the bucket is
    // destroyed.
    if (m_pMusicChannel != nullptr)
        CSoundManager::GetInstance()->StopSound(m_pMusicChannel);
    DestroyQuad(m_pStoryQuad);
    DestroyQuad(m_pSplashQuad);
    DestroyQuad(m_pFadeQuad);
    DestroyIndices(m_pQuadIndices);
    m_StoryText.Destroy();
    ReleaseAll();
    m_IntroBucket.Destroy();
    // These pointed at resources of the bucket destroyed just above.
    m_pStudio = m_pTeam = m_pBackground = m_pOverlay = nullptr;
    m_pMusic = nullptr;
    m_bMusicPlaying = false;
}

void CIntroState::HandleInput()
{
    try {
        m_pInput->ReadDevices();
    } catch (CInputLostException& lost) {
        // With the devices lost there is nothing valid to read, so this frame's input is skipped.
        lost.Process();
        return;
    }
    TakeInput(AnyKeyPressed(m_pInput) || m_pInput->GetBufferedGameAction(21, 0));
}

void CIntroState::TakeInput(bool pressed)
{
    // Presses during the two splash pictures are ignored; only the story can be skipped.
    if (m_nPhase != 2 || !pressed)
        return;
    // At 10.3 s the timed fade stands at 1 - 0.3 = 0.7, and 11 - 10.3 gives the same 0.7, so the
    // fade-out needs only another 0.3 s. Later in the story it starts from 0 and takes a full
    // second.
    m_bSkip = true;
    // The darkness the screen shows now, so the fade-out goes on from it.
    if (m_fTime > 10.0f && m_fTime < 11.0f)
        m_fFade = 11.0f - m_fTime;
}

void CIntroState::Update()
{
    Step(CTimer::GetInstance()->GetTimeSinceLast());
}

unsigned CIntroState::GetFadeAlpha() const
{
    return m_pFadeQuad != nullptr ? m_pFadeQuad->GetColor(0) >> 24 : 0;
}

void CIntroState::SetFade(float alpha)
{
    if (m_pFadeQuad == nullptr)
        return;
    // m_fFade can pass 1 on its last step, and without the clamp the product would no longer fit
    // the alpha byte. An alpha of 0.5 becomes 127 in the top byte, with the colour left black.
    const float clamped = alpha < 0.0f ? 0.0f : alpha > 1.0f ? 1.0f : alpha;
    for (unsigned v = 0; v < 4; ++v)
        m_pFadeQuad->SetColor(v, static_cast<unsigned>(static_cast<int>(clamped * 255.0f)) << 24);
}

void CIntroState::Step(float dt)
{
    // The first step counts as no time, so a long gap before it cannot eat into the first picture.
    if (m_bFirstFrame) {
        dt = 0.0f;
        m_bFirstFrame = false;
    }
    m_fTime += dt;
    const float t = m_fTime;
    if (t >= 5.0f && m_nPhase == 0)
        m_nPhase = 1;
    bool changed = true;
    // Darkness rises for a second and falls for a second: 0.5 at 4.5 s, 1 at 5 s, 0.5 at 5.5 s.
    // The phase changes at the darkest moment, which hides the swap of pictures.
    if (t > 4.0f && t < 6.0f)
        SetFade(1.0f - std::fabs(t - 5.0f));
    else if (t > 9.0f && t < 11.0f)
        SetFade(1.0f - std::fabs(t - 10.0f));
    else if (t > 0.0f && t < 1.0f)
        SetFade(1.0f - t);
    else
        changed = false;
    // Needs phase 1, so the music starts once. The change to phase 1 is tested earlier, so a
    // single long step past 10 s still goes through both.
    if (t >= 10.0f && m_nPhase == 1) {
        m_pMusicChannel = CSoundManager::GetInstance()->PlayFMODSound(m_pMusic, true, false, false, false, 0, 0, 0,
                                                                      10.0f, 500.0f, &m_pMusicChannel);
        m_bMusicPlaying = true;
        m_nPhase = 2;
    }
    // Runs after the timed fades so that its alpha replaces theirs when the skip falls between 10
    // and 11 s. The music gets quieter as the screen darkens.
    if (m_bSkip) {
        m_fFade += dt;
        SetFade(m_fFade);
        if (m_bMusicPlaying && m_pMusicChannel != nullptr)
            m_pMusicChannel->SetVolume(1.0f - m_fFade);
        changed = true;
    }
    if (changed && m_pFadeQuad != nullptr)
        m_pFadeQuad->Update();
    // Set after the block above, so the closing fade begins with the next step and the intro ends
    // at about 53 s if nobody skips it.
    if (t >= 52.0f)
        m_bSkip = true;
    if (t >= 10.0f)
        m_StoryText.Update(dt);
    if (m_fFade >= 1.0f) {
        if (m_bMusicPlaying && m_pMusicChannel != nullptr)
            CSoundManager::GetInstance()->StopSound(m_pMusicChannel);
        ChangeGameState(CMainMenuState::GetInstance());
    }
}

void CIntroState::DrawTextured(const CTextureResource* texture, bool strip)
{
    // A missing texture leaves whichever one was bound before; the quad is drawn all the same.
    if (texture != nullptr)
        m_pRenderer->SetTexture(0, const_cast<ITexture*>(texture->GetTexture()));
    if (strip && m_pSplashQuad != nullptr && m_pQuadIndices != nullptr)
        m_pRenderer->DrawIndexedPrimitive(m_pQuadIndices, m_pSplashQuad, PRIMITIVE_TRIANGLE_STRIP);
    else if (!strip && m_pStoryQuad != nullptr)
        m_pRenderer->DrawPrimitive(m_pStoryQuad, PRIMITIVE_TRIANGLE_FAN);
}

void CIntroState::Render()
{
    if (m_pRenderer == nullptr)
        return;
    m_pRenderer->ClearAllBuffers();
    m_pRenderer->EnableMultisample();
    CAlphaState blend;
    blend.SetEnabled(true);
    m_pRenderer->SetAlphaState(blend, false);
    if (m_nPhase == 0 && m_fTime > 0.0f) {
        DrawTextured(m_pStudio, true);
    } else if (m_nPhase == 1) {
        DrawTextured(m_pTeam, true);
    } else if (m_nPhase == 2) {
        DrawTextured(m_pBackground, false);
        m_StoryText.Draw();
        // Set again so that the overlay is blended the same way whatever state the text's Draw
        // left.
        m_pRenderer->SetAlphaState(blend, false);
        DrawTextured(m_pOverlay, false);
    }
    const float t = m_fTime;
    // The same time spans in which Step sets the alpha. Outside them the quad keeps its last
    // value, so drawing it would leave a stale shade over the picture.
    if ((t > 9.0f && t < 11.0f) || (t > 4.0f && t < 6.0f) || m_bSkip || t < 1.0f) {
        // Without a texture the quad shows only its vertex colours, which carry the fade.
        m_pRenderer->DisableTexture(0);
        m_pRenderer->SetAlphaState(blend, false);
        if (m_pFadeQuad != nullptr && m_pQuadIndices != nullptr)
            m_pRenderer->DrawIndexedPrimitive(m_pQuadIndices, m_pFadeQuad, PRIMITIVE_TRIANGLE_STRIP);
    }
    m_pRenderer->DisableTexture(0);
    m_pRenderer->DisableMultisample();
    m_pRenderer->Present();
}
