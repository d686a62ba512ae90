// A particle effect drawn by the OpenGL back end under Xvfb: its point sprites land
// on the screen through the pool's one vertex buffer.

#include "CEffectSetting.h"
#include "CParticleFactory.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "CSceneEmitter.h"
#include "DynamicLibrary.h"
#include "GameWindow.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "Matrix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

const int kSize = 64;

TEST(EmitterPixels, AnEffectDrawsItsParticlesAsPointSprites)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    CRendererFactory* factory = CRendererFactory::GetInstance();
    ASSERT_TRUE(factory->Create(1)) << PYX::LastModuleError();
    IPainter* renderer = factory->GetRenderer();
    WindowHandle window = nullptr;
    ASSERT_TRUE(renderer->Create(window, nullptr, nullptr, "Murkhaven", kSize, kSize, true, tBufferParams()));
    CResourceManager::GetInstance()->RegisterDefaultDirectories();
    ASSERT_TRUE(CParticleFactory::GetInstance()->RenderSetup(renderer));
    {
        CSceneEmitter node;
        node.CreateEmitter("entrance.eft");
        CParticleEmitter* emitter = node.GetEmitter();
        ASSERT_NE(emitter->GetEffect(), nullptr);
        EXPECT_EQ(emitter->GetParticleCount(), emitter->GetEffect()->m_nMaxParticles);
        for (int i = 0; i < 30; ++i)
            emitter->Update(1.0f / 30.0f);
        EXPECT_GT(emitter->GetReleasedTotal(), 0u);
        CParticleFactory::GetInstance()->GetVertBuffer()->Update();
        // Looking down -z at the origin with an orthographic view of 4 units.
        tMatrix4x4 view, projection;
        MatrixIdentity(view);
        view[14] = -5.0f;
        MatrixScale(projection, 0.5f, 0.5f, -0.1f);
        projection[13] = -0.5f;
        renderer->SetMatrix(MATRIX_VIEW, view);
        renderer->SetMatrix(MATRIX_PROJECTION, projection);
        renderer->SetClearColor(0);
        renderer->ClearAllBuffers();
        emitter->Render();
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(PYX::ReadFramePixels(0, 0, kSize, kSize, rgba));
        int lit = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            lit += rgba[i + 1] > 40 ? 1 : 0;  // the entrance effect is green
        EXPECT_GT(lit, 20);
        renderer->Present();
    }
    CParticleFactory::GetInstance()->DeleteInstance();
    CResourceManager::KillInstance();
    renderer->Destroy();
    factory->Destroy();
    CRendererFactory::KillInstance();
}

}  // namespace
