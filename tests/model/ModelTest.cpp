/*
 * Checks how binary and XML model files are read and how node trees are built from them, with a
 * recording painter standing in for a real renderer. The fixture's helpers write small documents
 * into a temporary folder, allocate models through the memory manager and note each in a list,
 * which is freed after the test. A typical test loads a model, makes an instance from it, then
 * inspects the children, joints, skin data or log text. Instances are not in that list, so a test
 * that makes one deletes it itself, before the models go.
 */
#include "CBINModel.h"
#include "CMesh.h"
#include "CModelInstance.h"
#include "CModelResource.h"
#include "CSceneEmitter.h"
#include "CSceneFrame.h"
#include "CSceneSkin.h"
#include "CSceneSpatial.h"
#include "CXMLModel.h"
#include "CXModel.h"
#include "IModel.h"

#include "CLog.h"
#include "CParticleFactory.h"
#include "CRecordingPainter.h"
#include "CResourceException.h"
#include "CResourceManager.h"
#include "FileSystem.h"
#include "ModelWriter.h"
#include "Shapes.h"
#include "WolfSkeleton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// A relative path, so the tests have to run from the directory that holds Resources.
const char* const kWolf = "Resources/Graphics/Models/Wolf.mdl.bin";

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/murkhaven-model-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override
    {
        // Models go first, while the resource manager and the particle factory still exist.
        for (IModel*& model : m_Models)
            CMemManager::GetInstance()->DeleteObject(model);
        CResourceManager::KillInstance();
        CParticleFactory::GetInstance()->DeleteInstance();
        std::filesystem::remove_all(m_Dir);
    }

    // Returns the model even when Create fails, so that a test can examine what a refused file
    // leaves behind. Success is reported only through m_bLoaded.
    template <typename T>
    T* Load(const std::string& path)
    {
        T* model = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(model, 1);
        // Listed before Create runs, so that a model whose file is refused is freed as well.
        m_Models.push_back(model);
        m_bLoaded = model->Create(path.c_str(), &m_Painter);
        return model;
    }

    // A model the fixture frees; the renderer factory holds none here.
    template <typename T>
    IModel* MakeEmpty()
    {
        // Create is left to the caller, which can then run it without a painter.
        T* model = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(model, 1);
        m_Models.push_back(model);
        return model;
    }

    // Returns the full path, so a call can be passed straight to Load.
    std::string Write(const char* name, const std::string& text)
    {
        const std::string path = m_Dir + "/" + name;
        SaveFile(path, text);
        return path;
    }

    // Models are handed this painter's address. As a fixture member it is destroyed only after
    // TearDown has deleted them.
    CRecordingPainter m_Painter;
    std::vector<IModel*> m_Models;
    // Holds no trailing slash; code that appends a file name adds one.
    std::string m_Dir;
    // The result of the latest Load only, so check it before the next Load overwrites it.
    bool m_bLoaded = false;
};

TEST_F(ModelTest, PicksTheReaderByTheLastExtension)
{
    // Upper and lower case count alike, and the extension must match in full: "bin2" is not "bin".
    // In "dir.x/file" the last dot belongs to the folder, so the file has no extension and gets no
    // reader.
    const struct {
        const char* path;
        int kind;  // 0 none, 1 binary, 2 DirectX, 3 XML
    } cases[] = {{"a/Wolf.MDL.BIN", 1}, {"thing.X", 2}, {"m.xml", 3}, {"m.bin2", 0}, {"nodot", 0}, {"dir.x/file", 0}};
    for (const auto& c : cases) {
        IModel* model = IModel::GetModel(c.path);
        // The casts are tried in turn, and 3 stands for a model that is neither of the first two;
        // its type is not tested further.
        const int kind = model == nullptr                        ? 0
                         : dynamic_cast<CBINModel*>(model) != nullptr ? 1
                         : dynamic_cast<CXModel*>(model) != nullptr   ? 2
                                                                      : 3;
        EXPECT_EQ(kind, c.kind) << c.path;
        // For the three paths without a reader this call receives a null pointer.
        CMemManager::GetInstance()->DeleteObject(model);
    }
    // The test writes no file called any.x, yet Create succeeds. The refusal comes later, when
    // CreateInstance returns null.
    CXModel x;
    EXPECT_TRUE(x.Create("any.x"));
    EXPECT_EQ(x.CreateInstance(nullptr, nullptr, 0, false), nullptr);
}

TEST_F(ModelTest, BuildsTheWolfWithSkinSlotsThatDifferFromJointIds)
{
    IModel* wolf = Load<CBINModel>(kWolf);
    ASSERT_TRUE(m_bLoaded);
    ASSERT_EQ(wolf->GetNumFrames(), uint32_t(WOLF_NUM_JOINTS));
    EXPECT_STREQ(wolf->GetRoot()->name, "Root");
    EXPECT_EQ(wolf->GetJoint(WOLF_SPINE)->parent, wolf->GetRoot());
    // A skin slot is a joint's position in the mesh's own bone list, separate from its joint ID.
    // The root is in no slot, which is recorded as -1.
    EXPECT_EQ(wolf->GetJoint(WOLF_SPINE)->skinSlot, 7);
    EXPECT_EQ(wolf->GetJoint(WOLF_TAIL)->skinSlot, 2);
    EXPECT_EQ(wolf->GetJoint(WOLF_ROOT)->skinSlot, -1);
    // Looked up as "wolfSHAPE" while other tests ask for "WolfShape", so mesh names match without
    // regard to case.
    const CMesh* mesh = wolf->GetMesh("wolfSHAPE");
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->GetSkinned());
    // The reverse of the slot check above: slot 2 must lead back to the tail's joint ID.
    EXPECT_EQ(mesh->GetSkinJoint(2)->jointID, uint32_t(WOLF_TAIL));
    EXPECT_TRUE(mesh->GetVB()->HasField(VERTEX_WEIGHTS | VERTEX_BONE_INDICES));
    // The volume hangs in the root joint's own list, and the mesh lookup must not find anything
    // under the name "volume".
    ASSERT_EQ(wolf->GetRoot()->volumes.size(), 1u);
    EXPECT_FALSE(wolf->GetRoot()->volumes[0]->box);
    EXPECT_EQ(wolf->GetMesh("volume"), nullptr);
}

TEST_F(ModelTest, ARefusedFileLeavesAnEmptyModelAndNamesTheFile)
{
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(PYX::ReadWholeFile(kWolf, bytes));
    // Cutting the file in half keeps a genuine beginning and makes the data run out part way, so
    // the reader fails after it has started.
    bytes.resize(bytes.size() / 2);
    const std::string path = m_Dir + "/Half.mdl.bin";
    SaveFile(path, bytes);
    IModel* model = Load<CBINModel>(path);
    EXPECT_FALSE(m_bLoaded);
    // Whatever was read before the failure must be gone: no frames and no root.
    EXPECT_EQ(model->GetNumFrames(), 0u);
    EXPECT_EQ(model->GetRoot(), nullptr);
    EXPECT_NE(CLog::GetInstance()->GetText(2).find(path), std::string::npos);
    // The outer frame is well formed, but the inner one has no name and carries ID 5 in a document
    // of two frames. The root must still be null afterwards, so the good outer frame is not kept.
    IModel* xml = Load<CXMLModel>(Write("Bad.xml", "<Frame><Name>a</Name><ID>0</ID><Frame><ID>5</ID></Frame>"));
    EXPECT_FALSE(m_bLoaded);
    EXPECT_EQ(xml->GetRoot(), nullptr);
    EXPECT_NE(CLog::GetInstance()->GetText(2).find("Bad.xml"), std::string::npos);
}

// Builds one frame element, with the text in inside placed after the ID. Nested calls therefore
// give nested joints, and siblings keep the order in which they are concatenated.
std::string Frame(const char* name, int id, const std::string& inside)
{
    return std::string("<Frame><Name>") + name + "</Name><ID>" + std::to_string(id) + "</ID>" + inside + "</Frame>";
}

// The smallest usable mesh: three vertices without data and one triangle, whose indices 0, 1 and 2
// all stay below the vertex count.
std::string Mesh(int id, const char* name)
{
    return "<Mesh><ID>" + std::to_string(id) + "</ID><Name>" + name +
           "</Name><NumberOfVertices>3</NumberOfVertices><NumberOfSubMeshes>1</NumberOfSubMeshes>"
           "<Vertex/><Vertex/><Vertex/><SubMesh><ID>0</ID><NumberOfIndices>3</NumberOfIndices>"
           "<Index>0</Index><Index>1</Index><Index>2</Index></SubMesh></Mesh>";
}

TEST_F(ModelTest, InstancesHangNodesInOrderAndDestroyCleanly)
{
    // An effect without a texture: the emitter node needs nothing from the renderer.
    CParticleFactory::GetInstance()->RenderSetup(&m_Painter);
    std::vector<unsigned char> effect(139, 0);
    effect[8] = 4;
    const std::string effectPath = m_Dir + "/plain.eft";
    SaveFile(effectPath, effect);
    // Hand sits inside Arm, so the root has five direct children: Arm, two meshes, the emitter and
    // the box. Their order here is the order checked below.
    const std::string doc =
        "<Model>" +
        Frame("Root", 0,
              Frame("Arm", 1, Frame("Hand", 2, "")) + Mesh(0, "first") + Mesh(1, "second") + "<Emitter>" + effectPath +
                  "</Emitter><Spatial><Name>box</Name><Type>AABB</Type><Max><X>1</X><Y>1</Y><Z>1</Z></Max></Spatial>") +
        "</Model>";
    IModel* model = Load<CXMLModel>(Write("Joint.xml", doc));
    ASSERT_TRUE(m_bLoaded);
    CSceneFrame parent;
    // The 5 comes back as the draw set of the spatial node, not as its priority. The final false
    // asks for the complete tree, with meshes and emitter.
    CModelInstance* instance = model->CreateInstance(&parent, nullptr, 5, false);
    ASSERT_NE(instance, nullptr);
    ISceneNode* root = instance->GetModelRoot();
    EXPECT_EQ(root->GetParent(), &parent);
    std::vector<std::string> names;
    for (const ISceneNode* child : root->GetChildren())
        names.push_back(child->GetName());
    // The emitter has no name of its own in the document, so its node is named after the effect
    // file.
    EXPECT_EQ(names, (std::vector<std::string>{"Arm", "first", "second", effectPath, "box"}));
    // The iterator starts on Arm. One step reaches "first", two more the emitter, and one more the
    // box.
    auto child = root->GetChildren().begin();
    EXPECT_TRUE((*++child)->IsType(SCENE_NODE_MESH));
    std::advance(child, 2);
    EXPECT_TRUE((*child)->IsType(SCENE_NODE_EMITTER));
    EXPECT_TRUE((*++child)->IsType(SCENE_NODE_SPATIAL));
    EXPECT_EQ(static_cast<CSceneQuadNode*>(*child)->GetDrawSet(), 5u);
    EXPECT_EQ(static_cast<CSceneSpatial*>(*child)->GetPriority(), 0u);
    // The joint array is indexed by joint ID, and FindNode ignores case: "HAND" finds Hand.
    EXPECT_EQ(instance->GetJoints()[2], instance->FindNode("HAND"));
    // Breadth-first: the root's children before any grandchild.
    static std::vector<std::string> visited;
    // The list is static so that the lambda can reach it without a capture. It outlives a run of
    // the test, hence the clearing.
    visited.clear();
    // The mask limits the callback to meshes and volumes, so Arm and the emitter leave no name in
    // the list.
    instance->SetRenderFunc([](CSceneRenderNode* node) { visited.push_back(node->GetName()); },
                            SCENE_NODE_MESH | SCENE_NODE_SPATIAL);
    instance->Render();
    EXPECT_EQ(visited, (std::vector<std::string>{"first", "second", "box"}));
    // Destroy has to unhook the root from the parent, which is a local of this test and lives
    // longer than the instance.
    instance->Destroy();
    EXPECT_TRUE(parent.GetChildren().empty());
    CMemManager::GetInstance()->DeleteObject(instance);

    // With true as the last argument meshes and emitters are left out, while joints and volumes
    // are still built.
    CModelInstance* bare = model->CreateInstance(nullptr, nullptr, 0, true);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetModelRoot()->GetChildren().size(), 2u);  // Arm and the volume
    EXPECT_EQ(bare->GetJoints()[2], bare->FindNode("Hand"));
    CMemManager::GetInstance()->DeleteObject(bare);
}

TEST_F(ModelTest, AResourceErrorWhileBuildingAnInstanceLeavesNothingBehind)
{
    // The torch's flame names a texture, which cannot be made without a renderer.
    CResourceManager::GetInstance()->RegisterDefaultDirectories();
    IModel* torch = Load<CXMLModel>("Resources/Graphics/Models/Torch.xml");
    ASSERT_TRUE(m_bLoaded);
    CSceneFrame parent;
    EXPECT_THROW(torch->CreateInstance(&parent, nullptr, 0, false), PYX::CResourceException);
    // The exception comes while the tree is being built, so the half-made part must already have
    // been taken off the parent.
    EXPECT_TRUE(parent.GetChildren().empty());
    // Leaving out the emitter avoids the texture, so the same model now builds.
    CModelInstance* bare = torch->CreateInstance(&parent, nullptr, 0, true);
    ASSERT_NE(bare, nullptr);
    CMemManager::GetInstance()->DeleteObject(bare);
}

TEST_F(ModelTest, SoftwareSkinningFindsJointMatricesByJointIdNotSlot)
{
    IModel* wolf = Load<CBINModel>(kWolf);
    ASSERT_TRUE(m_bLoaded);
    CModelInstance* instance = wolf->CreateInstance(nullptr, nullptr, 0, false);
    ASSERT_NE(instance, nullptr);
    CSceneSkin* skin = static_cast<CSceneSkin*>(instance->FindNode("WolfShape"));
    ASSERT_NE(skin, nullptr);
    ASSERT_TRUE(skin->IsType(SCENE_NODE_SKIN));
    // No renderer in the factory: the programs cannot load, so the skin went software.
    ASSERT_EQ(skin->GetRenderFunc(), &RenderSkinSoftware);
    ASSERT_NE(skin->GetSkinVertexBuffer(), nullptr);
    // Lift the tail (joint 4, skin slot 2) by one.
    CSceneFrame* tail = static_cast<CSceneFrame*>(instance->GetJoints()[WOLF_TAIL]);
    tVector3 rest = tail->GetLocalPosition();
    tail->SetLocalPosition(tVector3{rest.x, rest.y + 1.0f, rest.z});
    // Called directly, since this test needs the computed positions and draws nothing.
    skin->SkinVertices();
    const IVertexBuffer* source = skin->GetMesh()->GetVB();
    IVertexBuffer* skinned = skin->GetSkinVertexBuffer();
    int tailVertices = 0;
    for (unsigned v = 0; v < source->GetNumVertices(); ++v) {
        tVector3 before, after;
        tVector4 weights, bones;
        // The casts drop const only so that the read calls can be made; the source buffer is not
        // changed.
        const_cast<IVertexBuffer*>(source)->GetPosition(before, v);
        const_cast<IVertexBuffer*>(source)->GetWeights(weights, v);
        const_cast<IVertexBuffer*>(source)->GetBoneIndices(bones, v);
        skinned->GetPosition(after, v);
        // Bone index 2 is a slot, and slot 2 means joint 4. If the code took it for a joint ID it
        // would use the matrix of joint 2, which has not moved, and the vertex would stay one unit
        // too low.
        const bool onlyTail = weights.x == 1.0f && bones.x == 2.0f;
        const bool onlySpine = weights.x == 1.0f && bones.x == 7.0f;
        if (onlyTail) {
            ++tailVertices;
            EXPECT_NEAR(after.y, before.y + 1.0f, 1e-5f) << v;
        } else if (onlySpine) {
            EXPECT_NEAR(after.y, before.y, 1e-5f) << v;
        }
        // Checked for every vertex, blended ones too, because the lift is along y alone.
        EXPECT_NEAR(after.x, before.x, 1e-5f) << v;
    }
    // Proves that the tail branch was really taken; with no match the loop would pass without
    // testing the lift.
    EXPECT_EQ(tailVertices, 24);
    CMemManager::GetInstance()->DeleteObject(instance);
}

// Counts top-level log entries of one name. Comparing the count before and after a step leaves
// entries from earlier steps out of the verdict.
size_t CountLogRoots(const char* name)
{
    size_t count = 0;
    for (const auto& root : CLog::GetInstance()->GetRoots())
        count += root->name == name ? 1 : 0;
    return count;
}

TEST_F(ModelTest, AModelLoadedWithoutARendererKeepsItsJointsAndReportsNoException)
{
    const std::string xml = Write("Joint.xml", "<Model>" + Frame("Root", 0, Frame("Arm", 1, "") + Mesh(0, "m")) + "</Model>");
    const struct {
        IModel* model;
        std::string path;
        uint32_t joints;
        const char* mesh;
    } cases[] = {{MakeEmpty<CBINModel>(), kWolf, WOLF_NUM_JOINTS, "WolfShape"}, {MakeEmpty<CXMLModel>(), xml, 2, "m"}};
    for (const auto& c : cases) {
        const size_t exceptions = CountLogRoots("Exception");
        // Each capture must be closed by GetCapturedStderr before the next pass starts another.
        testing::internal::CaptureStderr();
        // No painter is passed. The load must still succeed with its joints, but without the mesh,
        // and the log must mention the file.
        const bool loaded = c.model->Create(c.path.c_str());
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(loaded) << c.path;
        EXPECT_EQ(errors.find("Exception:"), std::string::npos) << errors;
        EXPECT_EQ(CountLogRoots("Exception"), exceptions) << c.path;
        EXPECT_NE(CLog::GetInstance()->GetText(2).find(c.path), std::string::npos) << c.path;
        EXPECT_EQ(c.model->GetNumFrames(), c.joints) << c.path;
        EXPECT_EQ(c.model->GetMesh(c.mesh), nullptr) << c.path;
        CModelInstance* joints = c.model->CreateInstance(nullptr, nullptr, 0, false);
        ASSERT_NE(joints, nullptr) << c.path;
        EXPECT_EQ(joints->GetJoints()[1], joints->GetModelRoot()->FindNode(c.model->GetJoint(1)->name));
        CMemManager::GetInstance()->DeleteObject(joints);
    }
}

TEST_F(ModelTest, TheModelResourceServesEveryGeneratedModel)
{
    const char* models[] = {"AABB.mdl.bin", "Sphere.mdl.bin", "Light.mdl.bin", "floorTile.mdl.bin",
                            "wallTile_N.mdl.bin", "wallCap_SE_O.mdl.bin", "Sword2.mdl.bin", "Staff1.mdl.bin",
                            "PlayerRingGreen.mdl.bin", "Wolf.mdl.bin", "Torch.xml"};
    CResourceManager* manager = CResourceManager::GetInstance();
    manager->RegisterDefaultDirectories();
    for (const char* name : models) {
        IResource* resource = manager->LoadResource(name, RESOURCE_MODEL);
        const IModel* model = static_cast<CModelResource*>(resource)->GetModel();
        ASSERT_NE(model, nullptr) << name;
        EXPECT_NE(model->GetRoot(), nullptr) << name;
        // Gives back the reference that LoadResource took in this pass.
        resource->Release();
    }
}

}  // namespace
