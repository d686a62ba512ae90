/*
 * Checks that a spatial volume draws its wire frame only while the static draw flag is set, and
 * with which calls and matrix. The painter from the factory records its calls instead of showing
 * them, so the test renders once with the flag off and once with it on, then compares the record.
 * The volume lives in an inner block, so it is destroyed before the resources, painter and
 * factory.
 */
#include "CSceneSpatial.h"

#include "CapturingPainter.h"
#include "CRendererFactory.h"
#include "CResourceManager.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SpatialRender, DrawsTheWireFrameOnlyWhileTheDrawFlagIsSet)
{
    CRendererFactory* factory = CRendererFactory::GetInstance();
    ASSERT_TRUE(factory->Create(1));
    CCapturingPainter* painter = static_cast<CCapturingPainter*>(factory->GetRenderer());
    WindowHandle none = nullptr;
    ASSERT_TRUE(painter->Create(none, 320, 200, true, tBufferParams()));
    CResourceManager::GetInstance()->SetResourceDirectory(RESOURCE_MODEL, "Resources/Graphics/Models/");
    {
        CSceneSpatial volume;
        volume.SetupAABB(tVector3{0, 0, 0}, tVector3{2, 4, 6});
        volume.SetLocalPosition(tVector3{10, 0, 0});
        ASSERT_NE(volume.GetMesh(), nullptr);
        painter->ClearCalls();
        volume.Render();
        EXPECT_TRUE(painter->GetCalls().empty());

        CSceneSpatial::SetDraw(true);
        volume.Render();
        // The flag is static and shared by all volumes, so it is cleared at once.
        CSceneSpatial::SetDraw(false);
        std::vector<std::string> calls;
        for (const std::string& call : painter->GetCalls())
            calls.push_back(call.substr(0, call.find(' ')));
        EXPECT_EQ(calls, (std::vector<std::string>{"SetFillState", "SetLightingState", "SetMatrix",
                                                   "DrawIndexedPrimitive", "SetFillState", "SetLightingState"}));
        // Scaled to the half extents and moved to the world centre, without rotation.
        const tMatrix4x4& world = painter->GetMatrix(MATRIX_WORLD);
        // The box from (0, 0, 0) to (2, 4, 6) has half extents (1, 2, 3) and centre (1, 2, 3); the
        // position adds 10 to x, giving 11.
        EXPECT_FLOAT_EQ(world[0], 1.0f);
        EXPECT_FLOAT_EQ(world[5], 2.0f);
        EXPECT_FLOAT_EQ(world[10], 3.0f);
        EXPECT_FLOAT_EQ(world[12], 11.0f);
        EXPECT_FLOAT_EQ(world[13], 2.0f);
        EXPECT_EQ(painter->GetFillState()->GetMode(), 0u);
    }
    CResourceManager::KillInstance();
    painter->Destroy();
    factory->Destroy();
    CRendererFactory::KillInstance();
}

}  // namespace
