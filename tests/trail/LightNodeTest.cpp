// The light node: it carries the light to its place in the scene and draws its marker
// model only when asked to.

#include "CMesh.h"
#include "CRecordingPainter.h"
#include "CRendererFactory.h"
#include "TestRenderer.h"
#include "CResourceManager.h"
#include "CSceneLight.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

// Runs one light node against the recording painter, so that what it does can be read from its
// matrices and from the list of painter calls. The fixture opens the painter, builds the light and
// takes them down in reverse. One test follows a position from the light state into the node and
// through a parent's move; the other compares the calls with the static draw flag off and on.
static_assert(!std::is_copy_constructible_v<CSceneLight> && !std::is_copy_assignable_v<CSceneLight>);

class LightNode : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pPainter = OpenRecordingPainter<CRecordingPainter>(64, 64);
        ASSERT_NE(m_pPainter, nullptr);
        // The directories come before the light, whose marker model is expected to be there with
        // no further load call.
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        m_pLight = std::make_unique<CSceneLight>();
    }
    // The marker model's buffers come from the plug-in: release them before it goes.
    void TearDown() override
    {
        m_pLight.reset();
        // The flag is static and would stay on for the next light, whose test expects it off at
        // the start.
        CSceneLight::SetDraw(false);
        CResourceManager::KillInstance();
        CloseFactoryRenderer();
    }
    CRecordingPainter* m_pPainter = nullptr;
    std::unique_ptr<CSceneLight> m_pLight;
};

TEST_F(LightNode, MovesToItsLightAndCarriesTheLightAlongUnderAMovingParent)
{
    CSceneFrame parent;
    CSceneLight& light = *m_pLight;
    light.SetAutoPrune(false);
    parent.AddChild(&light);
    light.SetParent(&parent);
    CLightState state;
    state.SetPosition(1, 2, 3);
    light.SetLight(state);
    EXPECT_FLOAT_EQ(light.GetLocal()[13], 2);
    EXPECT_FLOAT_EQ(light.GetLocalMax().x, 16);
    EXPECT_FLOAT_EQ(light.GetLocalMin().z, -16);
    light.UpdateWorld();
    EXPECT_FLOAT_EQ(light.GetLight().GetPosition().y, 2);

    // The light keeps its local x of 1, so the parent's 10 must bring it to 11.
    parent.SetLocalPosition(tVector3{10, 0, 0});
    parent.SetDirty(true);
    light.UpdateWorld();
    EXPECT_FLOAT_EQ(light.GetLight().GetPosition().x, 11);
    EXPECT_FLOAT_EQ(light.GetLight().GetPosition().x, light.GetWorldPosition().x);
    // The parent ends with the test body while the fixture still holds the light, so the link is
    // cut here.
    parent.RemoveChild(&light);
}

TEST_F(LightNode, DrawsItsMarkerOnlyWhileLightDrawingIsOn)
{
    ASSERT_NE(m_pLight->GetModel(), nullptr);
    const CMesh* mesh = m_pLight->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(m_pLight->IsType(SCENE_NODE_LIGHT | SCENE_NODE_RENDER));
    EXPECT_FALSE(CSceneLight::GetDraw());
    m_pPainter->ClearCalls();
    m_pLight->Render();
    EXPECT_TRUE(m_pPainter->GetCalls().empty());

    CSceneLight::SetDraw(true);
    m_pLight->Render();
    EXPECT_EQ(m_pPainter->CallsStartingWith("SetMatrix 2").size(), 1u);
    EXPECT_EQ(m_pPainter->CallsStartingWith("DrawIndexedPrimitive 4").size(), mesh->GetNumSubMeshes());
    // "Set" also matches the SetMatrix call counted above, so a total of one leaves no room for a
    // state call.
    EXPECT_EQ(m_pPainter->CallsStartingWith("Set").size(), 1u);  // the world matrix, no state
}

}  // namespace
