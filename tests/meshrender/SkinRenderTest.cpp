// Skins drawn through the recording renderer, whose shaders load without a graphics
// card: which path a skin takes is seen in the calls it makes.

#include "CBINModel.h"
#include "CModelInstance.h"
#include "CSceneFrame.h"
#include "CSceneSkin.h"
#include "Matrix.h"
#include "MeshRenderTestSupport.h"
#include "ModelWriter.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

tMatrix4x4 Identity()
{
    tMatrix4x4 m;
    MatrixIdentity(m);
    return m;
}

// numJoints joints under joint 0, one bone per joint, and a triangle whose first
// vertex follows only the last bone, the others only the first.
tGenModel SkinWithBones(uint32_t numJoints)
{
    tGenModel model;
    tGenMesh mesh;
    mesh.name = "Skin";
    for (uint32_t j = 0; j < numJoints; ++j) {
        // Joints after 0 hang straight from joint 0 and not from each other, so moving the last
        // one leaves the other bones where they were.
        model.joints.push_back({"joint" + std::to_string(j), j, j == 0 ? -1 : 0, Identity(), {}});
        mesh.bones.push_back({"bone" + std::to_string(j), j, Identity()});
    }
    mesh.vertices.resize(3);
    mesh.vertices[1].position = tVector3{1, 0, 0};
    mesh.vertices[2].position = tVector3{0, 0, 1};
    mesh.subMeshes = {{0, 1, 2}};
    // Each record is vertex, joint, weight. With 40 joints, vertex 0 follows joint 39 and vertices
    // 1 and 2 follow joint 0.
    mesh.weights = {{0, numJoints - 1, 1.0f}, {1, 0, 1.0f}, {2, 0, 1.0f}};
    model.meshes.push_back(mesh);
    return model;
}

class SkinRenderTest : public MeshRenderTest {
protected:
    void SetUp() override
    {
        MeshRenderTest::SetUp();
        CResourceManager::GetInstance()->SetResourceDirectory(RESOURCE_SHADER, "Resources/Graphics/Shaders/");
        // mkdtemp writes the unique name over the Xs in place, so the pattern has to be a writable
        // array; m_Dir takes the finished name afterwards.
        char pattern[] = "/tmp/murkhaven-skinrender-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }

    void TearDown() override
    {
        // The skins hold the shader resources the base fixture's manager frees.
        CMemManager::GetInstance()->DeleteObject(m_pInstance);
        CMemManager::GetInstance()->DeleteObject(m_pModel);
        std::filesystem::remove_all(m_Dir);
        MeshRenderTest::TearDown();
    }

    // Writes a model with that many bones to the test's directory, loads it back and returns the
    // skin node of a new instance, or null if a step fails. The previous instance and model are
    // deleted first, so a pointer from an earlier call is no longer valid.
    CSceneSkin* LoadSkin(uint32_t numJoints)
    {
        CMemManager::GetInstance()->DeleteObject(m_pInstance);
        CMemManager::GetInstance()->DeleteObject(m_pModel);
        const std::string path = m_Dir + "/Bones" + std::to_string(numJoints) + ".mdl.bin";
        if (!SaveFile(path, WriteBinaryModel(SkinWithBones(numJoints))))
            return nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(m_pModel, 1);
        if (!m_pModel->Create(path.c_str(), m_pPainter))
            return nullptr;
        m_pInstance = m_pModel->CreateInstance(nullptr, nullptr, 0, false);
        return m_pInstance != nullptr ? static_cast<CSceneSkin*>(m_pInstance->FindNode("Skin")) : nullptr;
    }

    std::string m_Dir;
    CBINModel* m_pModel = nullptr;
    CModelInstance* m_pInstance = nullptr;
};

TEST_F(SkinRenderTest, ASkinWithMoreBonesThanTheProgramsHoldIsSkinnedOnTheProcessor)
{
    // The first two cases sit on either side of the limit: exactly kMaxShaderBones stays on the
    // hardware path and one more leaves it.
    const struct {
        uint32_t bones;
        bool hardware;
    } cases[] = {{CSceneSkin::kMaxShaderBones, true}, {CSceneSkin::kMaxShaderBones + 1, false}, {40, false}};
    for (const auto& c : cases) {
        CSceneSkin* skin = LoadSkin(c.bones);
        ASSERT_NE(skin, nullptr) << c.bones;
        ASSERT_EQ(skin->GetMesh()->GetNumSkinJoints(), c.bones);
        // The last joint carries the first vertex up by one.
        CSceneFrame* last = static_cast<CSceneFrame*>(m_pInstance->GetJoints()[c.bones - 1]);
        last->SetLocalPosition(tVector3{0, 1, 0});
        // Calls recorded while loading are dropped, so a Bind found below comes from Render.
        m_pPainter->ClearCalls();
        skin->Render();
        const std::vector<std::string> calls = Calls();
        const bool bound = std::find(calls.begin(), calls.end(), "Bind") != calls.end();
        EXPECT_EQ(bound, c.hardware) << c.bones;
        // The vertex buffer checks further down are for the software path only.
        if (c.hardware) {
            EXPECT_EQ(skin->GetRenderFunc(), &RenderSkinHardware);
            continue;
        }
        EXPECT_EQ(skin->GetRenderFunc(), &RenderSkinSoftware) << c.bones;
        EXPECT_EQ(skin->GetSkinShader(), nullptr) << c.bones;
        ASSERT_NE(skin->GetSkinVertexBuffer(), nullptr) << c.bones;
        // Vertex 0 starts at the origin and follows the raised joint, so its y becomes 1. Vertex 1
        // starts at (1, 0, 0) and follows joint 0, so it must stay there.
        tVector3 moved, still;
        skin->GetSkinVertexBuffer()->GetPosition(moved, 0);
        skin->GetSkinVertexBuffer()->GetPosition(still, 1);
        EXPECT_NEAR(moved.y, 1.0f, 1e-6f) << c.bones;
        EXPECT_NEAR(still.x, 1.0f, 1e-6f) << c.bones;
        EXPECT_NEAR(still.y, 0.0f, 1e-6f) << c.bones;
    }
}

}  // namespace
