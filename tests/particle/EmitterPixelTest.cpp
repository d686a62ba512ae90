// A particle effect drawn by the OpenGL back end under Xvfb: its point sprites land
// on the screen through the pool's one vertex buffer.

#include "CEffectSetting.h"
#include "CParticleFactory.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "CSceneEmitter.h"
#include "CTextureResource.h"
#include "DynamicLibrary.h"
#include "GameWindow.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "Matrix.h"

#include "TestRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const int kSize = 64;

// Iterate takes a plain function that receives nothing but the resource, so the callback leaves
// its results here. The pointers add no references and hold good only while the manager keeps the
// resources.
std::vector<const IResource*> g_Textures;

void CollectTexture(IResource* resource)
{
    g_Textures.push_back(resource);
}

std::vector<const IResource*> HeldTextures()
{
    // Without this, textures from an earlier call would stay in the list, perhaps already freed.
    g_Textures.clear();
    CResourceManager::GetInstance()->Iterate(RESOURCE_TEXTURE, &CollectTexture);
    return g_Textures;
}

class EmitterPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pRenderer = OpenTestRenderer(kSize, kSize);
        ASSERT_NE(m_pRenderer, nullptr);
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        ASSERT_TRUE(CParticleFactory::GetInstance()->RenderSetup(m_pRenderer));
    }
    // The pool and the resources go while the renderer is still open, and the renderer closes
    // last.
    void TearDown() override
    {
        CParticleFactory::GetInstance()->DeleteInstance();
        CResourceManager::KillInstance();
        CloseTestRenderer(m_pRenderer);
    }

    IPainter* m_pRenderer = nullptr;
};

TEST_F(EmitterPixels, AnEffectDrawsItsParticlesAsPointSprites)
{
    IPainter* renderer = m_pRenderer;
    {
        CSceneEmitter node;
        node.CreateEmitter("entrance.eft");
        CParticleEmitter* emitter = node.GetEmitter();
        ASSERT_NE(emitter->GetEffect(), nullptr);
        EXPECT_EQ(emitter->GetParticleCount(), emitter->GetEffect()->m_nMaxParticles);
        // Thirty steps of 1/30 make one second.
        for (int i = 0; i < 30; ++i)
            emitter->Update(1.0f / 30.0f);
        EXPECT_GT(emitter->GetReleasedTotal(), 0u);
        CParticleFactory::GetInstance()->GetVertBuffer()->Update();
        // Looking down -z at the origin with an orthographic view of 4 units.
        tMatrix4x4 view, projection;
        MatrixIdentity(view);
        view[14] = -5.0f;
        // Scaling by 0.5 maps x from -2 to 2 onto the screen's -1 to 1. The shift of -0.5 below
        // makes y from -1 to 3 visible, with y = 1 in the middle. The origin lies at depth -5 in
        // view space and becomes -0.1 * -5 = 0.5, inside the clip range.
        MatrixScale(projection, 0.5f, 0.5f, -0.1f);
        projection[13] = -0.5f;
        renderer->SetMatrix(MATRIX_VIEW, view);
        renderer->SetMatrix(MATRIX_PROJECTION, projection);
        renderer->SetClearColor(0);
        renderer->ClearAllBuffers();
        emitter->Render();
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(PYX::ReadFramePixels(0, 0, kSize, kSize, rgba));
        // Each pixel takes four bytes with green at offset 1. Of the 64 * 64 = 4096 pixels, more
        // than 20 have to pass the threshold.
        int lit = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            lit += rgba[i + 1] > 40 ? 1 : 0;  // the entrance effect is green
        EXPECT_GT(lit, 20);
        renderer->Present();
    }
}

TEST_F(EmitterPixels, ANewEffectBringsItsOwnTexture)
{
    // Declared before the node so that it is destroyed after it: the emitter is given this
    // object's address.
    CEffectSetting other;
    CSceneEmitter node;
    node.CreateEmitter("entrance.eft");
    CParticleEmitter* emitter = node.GetEmitter();
    ASSERT_NE(emitter->GetTextureResource(), nullptr);
    EXPECT_NE(std::strstr(emitter->GetTextureResource()->GetFilename(), "smoke.tga"), nullptr);
    other = *emitter->GetEffect();
    std::strcpy(other.m_Texture, "Particles/spark.tga");
    emitter->SetEmitter(&other);
    ASSERT_NE(emitter->GetTextureResource(), nullptr);
    EXPECT_NE(std::strstr(emitter->GetTextureResource()->GetFilename(), "spark.tga"), nullptr);
    // Adds up the references on the old texture. Zero covers both a texture already dropped and
    // one still listed that nobody holds.
    unsigned smokeHeld = 0;
    for (const IResource* resource : HeldTextures())
        smokeHeld += std::strstr(resource->GetFilename(), "smoke.tga") != nullptr ? resource->GetReferences() : 0;
    EXPECT_EQ(smokeHeld, 0u);
}

}  // namespace
