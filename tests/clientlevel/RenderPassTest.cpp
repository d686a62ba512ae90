// The level render pass against a recording renderer: the stencil black-out, the draw
// sets in order, the blended light and the lights turned off after the frame.

#include "CLevelRenderPass.h"
#include "CRecordingPainter.h"
#include "CResourceManager.h"
#include "CSceneLight.h"
#include "CSceneManager.h"
#include "CSceneRenderNode.h"
#include "Matrix.h"
#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Records the calls of the pass with the fields that matter, in one list with the draws.
class CPassPainter : public CRecordingPainter {
public:
    // Like the other state setters here, it logs first and then lets the base class act, so the
    // log order is the call order.
    bool SetDepthState(const CDepthState& s, bool force) override
    {
        Log("depth compare=" + N(s.GetCompare()) + " write=" + N(s.GetZWrite()) + " test=" + N(s.GetDepthTest()), force);
        return CRecordingPainter::SetDepthState(s, force);
    }
    bool SetLightingState(const CLightingState& s, bool force) override
    {
        Log("lighting " + N(s.GetEnabled()), force);
        return CRecordingPainter::SetLightingState(s, force);
    }
    bool SetStencilState(const CStencilState& s, bool force) override
    {
        Log("stencil on=" + N(s.GetEnabled()) + " colour=" + N(s.GetColorEnabled()) + " cmp=" + N(s.GetComparrison()) +
                " ref=" + N(s.GetRef()) + " pass=" + N(s.GetZPassOp()),
            force);
        return CRecordingPainter::SetStencilState(s, force);
    }
    bool SetLightState(int index, const CLightState& s, bool force) override
    {
        Log("light " + std::to_string(index) + " on=" + N(s.GetEnabled()), force);
        m_LastLights.push_back(s);
        return CRecordingPainter::SetLightState(index, s, force);
    }
    // Does not reach the base class; the log entry is the whole effect.
    bool ClearDepthBuffer() override
    {
        m_Log.push_back("clear depth");
        return true;
    }
    bool ClearMatrix(unsigned which) override
    {
        m_Log.push_back("identity " + std::to_string(which));
        return CRecordingPainter::ClearMatrix(which);
    }
    // Reports failure for a null buffer and otherwise draws nothing. The buffer's contents are not
    // looked at.
    bool DrawPrimitive(IVertexBuffer* buffer, unsigned primitive) override
    {
        m_Log.push_back("plane " + std::to_string(primitive));
        return buffer != nullptr;
    }
    // A forced call gets a suffix, so an expected list without that suffix also proves that the
    // pass forces no state.
    void Log(const std::string& line, bool force) { m_Log.push_back(line + (force ? " FORCED" : "")); }
    static std::string N(unsigned value) { return std::to_string(value); }

    std::vector<std::string> m_Log;
    // Holds the light states in the order they were set: the frame's blended light is at the
    // front, the switched-off ones follow.
    std::vector<CLightState> m_LastLights;
};

// The render function receives a node and nothing else, so it finds the log through this pointer.
// SetUp points it at the fixture's painter and TearDown clears it.
CPassPainter* g_pPainter = nullptr;

void RecordDraw(CSceneRenderNode* node)
{
    g_pPainter->m_Log.push_back(std::string("draw ") + node->GetName());
}

class RenderPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CResourceManager::GetInstance()->RegisterDefaultDirectories();
        WindowHandle none = nullptr;
        ASSERT_TRUE(m_Painter.Create(none, 320, 200, true, tBufferParams()));
        g_pPainter = &m_Painter;
        // An orthographic view of the box of 100 units around the origin.
        tMatrix4x4 view, projection;
        MatrixIdentity(view);
        // Scaling by 0.01 maps 100 units to the clip limit of 1, so the small nodes near the
        // origin lie well inside the view.
        MatrixScale(projection, 0.01f, 0.01f, 0.01f);
        m_Painter.SetMatrix(MATRIX_VIEW, view);
        m_Painter.SetMatrix(MATRIX_PROJECTION, projection);
        // Created here and passed by the tests that want the black-out; passing null instead skips
        // it.
        m_BlackPlane.Create(VERTEX_POSITION, 4, true);
    }
    void TearDown() override
    {
        // The nodes and the plane go before the painter, and the resource manager ends last.
        m_Scene.Destroy();
        m_BlackPlane.Destroy();
        g_pPainter = nullptr;
        m_Painter.Destroy();
        CResourceManager::KillInstance();
    }

    // One drawable node per set, named by its set.
    void AddNode(unsigned set, float x = 0.0f)
    {
        // The name is what RecordDraw writes to the log, so a line such as "draw set3" tells which
        // list the node was drawn from.
        CSceneRenderNode* node = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(node, 1);
        node->SetName(("set" + std::to_string(set)).c_str());
        node->SetRenderFunc(RecordDraw);
        node->SetLocalPosition(tVector3{x, 0.0f, 0.0f});
        // The box of 2 units gives the node an extent around its position for the visibility
        // search.
        node->SetupAABB(tVector3{-1.0f, -1.0f, -1.0f}, tVector3{1.0f, 1.0f, 1.0f});
        node->SetDrawSet(static_cast<uint8_t>(set), false);
        m_Scene.AttachNode(node);
    }

    CPassPainter m_Painter;
    CSceneManager m_Scene;
    CRecordingVertexBuffer m_BlackPlane;
    CLevelRenderPass m_Pass;
};

TEST_F(RenderPassTest, BlacksOutAllButTheFloorThenDrawsSetsZeroToSevenAndTurnsTheLightsOff)
{
    m_Scene.Create();
    // Goes past the last drawn set on purpose: 8 is collected but not drawn, and 9 has no list.
    for (unsigned set = 0; set <= 9; ++set)
        AddNode(set);
    // Drops whatever the setup logged, so the comparison sees the calls of Render alone.
    m_Painter.m_Log.clear();
    m_Pass.Render(m_Scene, &m_Painter, tVector3{0.0f, 0.0f, 0.0f}, &m_BlackPlane);

    // State changes and draws share one list, so the order between them is tested as well. Sets 2
    // and 3 appear twice. The first time colour is off and they fill just the stencil, with
    // reference 1 and then 0; the depth buffer is cleared before the second time, or their own
    // earlier depths would still be there. The plane is drawn with the depth test off, so no depth
    // can hide it, and the stencil alone decides where it lands. The stencil is switched off again
    // before the coloured sets.
    const std::vector<std::string> expected = {
        "depth compare=4 write=1 test=1",
        "lighting 0",
        "stencil on=1 colour=0 cmp=7 ref=1 pass=2",
        "draw set2",
        "stencil on=1 colour=0 cmp=7 ref=0 pass=2",
        "draw set3",
        "clear depth",
        "depth compare=4 write=1 test=0",
        "stencil on=1 colour=1 cmp=5 ref=0 pass=2",
        "identity 2",
        "plane 6",
        "stencil on=0 colour=1 cmp=7 ref=0 pass=0",
        "lighting 0",
        "draw set0",
        "light 0 on=1",
        "draw set1",
        "draw set2",
        "draw set3",
        "draw set4",
        "draw set5",
        "draw set6",
        "draw set7",
        "light 0 on=0",
        "light 1 on=0",
        "light 2 on=0",
        "light 3 on=0",
    };
    EXPECT_EQ(m_Painter.m_Log, expected);
    // The lists are emptied once drawn; otherwise the next frame would draw these nodes a second
    // time.
    for (unsigned set = 0; set < 8; ++set)
        EXPECT_TRUE(m_Pass.GetDrawList(set).empty()) << set;
    // The hit numbers stay for their own pass; set 9 has no list and is never drawn.
    ASSERT_EQ(m_Pass.GetDrawList(8).size(), 1u);
    EXPECT_STREQ(m_Pass.GetDrawList(8).front()->GetName(), "set8");
}

TEST_F(RenderPassTest, WithoutABlackPlaneTheStencilPassIsSkipped)
{
    m_Scene.Create();
    AddNode(2);
    AddNode(3);
    m_Painter.m_Log.clear();
    m_Pass.Render(m_Scene, &m_Painter, tVector3{0.0f, 0.0f, 0.0f}, nullptr);
    // No depth, stencil or plane calls appear, and sets 2 and 3 are drawn once each. The lighting
    // call is absent too, because set 0 is empty here. Light 0 is still set although the scene has
    // no light, since the blend always returns an enabled state.
    const std::vector<std::string> expected = {
        "light 0 on=1", "draw set2", "draw set3", "light 0 on=0", "light 1 on=0", "light 2 on=0", "light 3 on=0",
    };
    EXPECT_EQ(m_Painter.m_Log, expected);
}

TEST_F(RenderPassTest, ASceneWithoutRootDrawsNothingAndLeavesTheListsAlone)
{
    // The scene was not created, so it has no root. A node put into a list by hand shows whether
    // Render touches the lists before it gives up.
    CSceneRenderNode kept;
    m_Pass.GetDrawList(4).push_back(&kept);
    m_Painter.m_Log.clear();
    m_Pass.Render(m_Scene, &m_Painter, tVector3{0.0f, 0.0f, 0.0f}, &m_BlackPlane);
    EXPECT_TRUE(m_Painter.m_Log.empty());
    EXPECT_EQ(m_Pass.GetDrawList(4).size(), 1u);
    // The list holds a pointer to a local node, so it is cleared before that node goes out of
    // scope.
    m_Pass.ClearDrawLists();
}

TEST_F(RenderPassTest, TheFrameIsLitByTheBlendOfTheLightsNearTheCamera)
{
    m_Scene.Create();
    CSceneLight* light = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(light, 1);
    CLightState state;
    state.SetEnabled(true);
    state.SetPosition(10.0f, 0.0f, 0.0f);
    state.SetDiffuse(1.0f, 1.0f, 1.0f, 1.0f);
    // The node stands where its light is, so finding the node and weighing the light use the same
    // place.
    light->SetLocalPosition(state.GetPosition());
    light->SetLight(state);
    light->SetDrawSet(1, false);
    m_Scene.AttachNode(light);
    m_Painter.m_LastLights.clear();
    m_Pass.Render(m_Scene, &m_Painter, tVector3{0.0f, 0.0f, 0.0f}, nullptr);
    ASSERT_FALSE(m_Painter.m_LastLights.empty());
    // The light is 10 units from the camera, and 1 - 10 / 16 = 0.375 scales its white. The front
    // entry is needed, because the later ones are the lights being turned off.
    EXPECT_FLOAT_EQ(m_Painter.m_LastLights.front().GetDiffuse().r, 0.375f);
}

// ---- the light blend

struct tLightCase {
    const char* name;
    std::vector<tVector3> positions;
    std::vector<tColorf> diffuse;
    tColorf expected;
    tVector3 position;
};

// Calls BlendLights directly, with no scene or painter. The nodes sit in a plain visible set, so
// the fixture itself has to delete them.
class LightBlendTest : public ::testing::Test {
protected:
    void SetUp() override { CResourceManager::GetInstance()->RegisterDefaultDirectories(); }
    void TearDown() override
    {
        Clear();
        CResourceManager::KillInstance();
    }
    // Also runs between the cases of a table, or the lights of one case would add to the next.
    void Clear()
    {
        for (CSceneQuadNode* node : m_Lights)
            CMemManager::GetInstance()->DeleteObject(node);
        m_Lights.clear();
    }
    // The position goes into the light state and not onto the node, so the weights have to come
    // from the state. The node is returned for tests that replace its state; it stays in m_Lights
    // and is deleted by Clear.
    CSceneLight* Add(const tVector3& position, const tColorf& diffuse, bool enabled = true)
    {
        CSceneLight* node = nullptr;
        CMemManager::GetInstance()->AllocateObjectDirect(node, 1);
        CLightState state;
        state.SetEnabled(enabled);
        state.SetPosition(position);
        state.SetDiffuse(diffuse);
        node->SetLight(state);
        m_Lights.push_back(node);
        return node;
    }
    CSceneManager::tVisibleSet m_Lights;
};

const tColorf kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const tColorf kRed{1.0f, 0.0f, 0.0f, 1.0f};
const tColorf kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const tColorf kGrey{0.5f, 0.5f, 0.5f, 1.0f};
const tColorf kBlack{0.0f, 0.0f, 0.0f, 1.0f};

TEST_F(LightBlendTest, WeighsLightsByTheirDistanceFromTheCameraCentre)
{
    // A weight is 1 - distance / 16. Colours are summed by weight and capped at 1, while the
    // position is divided by the total weight. Two lights at 8 units weigh 0.5 each: red and green
    // give (0.5, 0.5, 0), and the position is 0.5 * 8 / 1 = 4 on x and on z. Three greys at full
    // weight sum to 1.5 and are held at 1. Two lights at exactly 16 units total 0, which must not
    // be divided by, so the position stays at the origin.
    const tLightCase cases[] = {
        {"10 units weighs 0.375", {{10, 0, 0}}, {kWhite}, {0.375f, 0.375f, 0.375f, 1}, {10, 0, 0}},
        {"16 units adds nothing", {{0, 0, 10}, {16, 0, 0}}, {kWhite, kWhite}, {0.375f, 0.375f, 0.375f, 1}, {0, 0, 10}},
        {"17 units is no candidate", {{17, 0, 0}}, {kWhite}, kBlack, {0, 0, 0}},
        {"two halves mix colour and position", {{8, 0, 0}, {0, 0, 8}}, {kRed, kGreen}, {0.5f, 0.5f, 0, 1}, {4, 0, 4}},
        {"three full lights saturate", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {kGrey, kGrey, kGrey}, {1, 1, 1, 1}, {0, 0, 0}},
        {"weights summing to 0 give no light", {{16, 0, 0}, {0, 0, -16}}, {kWhite, kWhite}, kBlack, {0, 0, 0}},
    };
    for (const tLightCase& c : cases) {
        for (size_t i = 0; i < c.positions.size(); ++i)
            Add(c.positions[i], c.diffuse[i]);
        const CLightState blended = CLevelRenderPass::BlendLights(m_Lights, tVector3{0, 0, 0});
        EXPECT_EQ(blended.GetType(), 0u) << c.name;
        EXPECT_TRUE(blended.GetEnabled()) << c.name;
        EXPECT_NEAR(blended.GetDiffuse().r, c.expected.r, 1e-6) << c.name;
        EXPECT_NEAR(blended.GetDiffuse().g, c.expected.g, 1e-6) << c.name;
        EXPECT_NEAR(blended.GetDiffuse().b, c.expected.b, 1e-6) << c.name;
        // Alpha is compared exactly because it is set to 1 and not blended, even when no light
        // takes part.
        EXPECT_EQ(blended.GetDiffuse().a, 1.0f) << c.name;
        EXPECT_NEAR(blended.GetPosition().x, c.position.x, 1e-5) << c.name;
        EXPECT_NEAR(blended.GetPosition().y, c.position.y, 1e-5) << c.name;
        EXPECT_NEAR(blended.GetPosition().z, c.position.z, 1e-5) << c.name;
        EXPECT_EQ(blended.GetConstantAttenuation(), 1.0f) << c.name;
        Clear();
    }
}

TEST_F(LightBlendTest, DisabledLightsTakeNoPart)
{
    // It stands at the camera and would have full weight, so nothing but the disabled flag can
    // keep it out.
    Add(tVector3{0, 0, 0}, kWhite, false);
    const CLightState blended = CLevelRenderPass::BlendLights(m_Lights, tVector3{0, 0, 0});
    EXPECT_EQ(blended.GetDiffuse().r, 0.0f);
}

TEST_F(LightBlendTest, TheLastCandidateGivesTheAttenuationsScaledByItsWeight)
{
    CLightState state;
    state.SetEnabled(true);
    state.SetPosition(10.0f, 0.0f, 0.0f);
    state.SetLinearAttenuation(0.4f);
    state.SetQuadraticAttenuation(0.8f);
    // Replaces the state that Add made, which is why the enabled flag and the position are set
    // again above.
    Add(tVector3{10, 0, 0}, kWhite)->SetLight(state);
    Add(tVector3{17, 0, 0}, kWhite);  // no candidate, so not the last
    const CLightState blended = CLevelRenderPass::BlendLights(m_Lights, tVector3{0, 0, 0});
    // The weight at 10 units is 0.375, giving 0.4 * 0.375 = 0.15 and 0.8 * 0.375 = 0.3. Had the
    // light at 17 units counted as the last one, its own default terms would show instead.
    EXPECT_FLOAT_EQ(blended.GetLinearAttenuation(), 0.4f * 0.375f);
    EXPECT_FLOAT_EQ(blended.GetQuadraticAttenuation(), 0.8f * 0.375f);
}

// Of 14 lights in reach the 12 heaviest are kept: the two lightest (blue and green)
// go, the second one because the lightest is found again after the first replacement.
TEST_F(LightBlendTest, MoreThanTwelveCandidatesKeepTheTwelveOfLargestWeight)
{
    const tColorf blue{0.0f, 0.0f, 1.0f, 1.0f};
    const tColorf dimRed{0.1f, 0.0f, 0.0f, 1.0f};
    // The order matters: the first 12 lights fill the places, with the two lightest among them, so
    // the two heavy ones added last have to push them out.
    Add(tVector3{14.4f, 0, 0}, blue);  // weight 0.1
    Add(tVector3{12.8f, 0, 0}, kGreen);  // weight 0.2
    for (int i = 0; i < 10; ++i)
        Add(tVector3{0, 0, 8}, dimRed);  // weight 0.5
    // Black at full weight adds nothing to the colour but raises the total by 1, which makes it
    // visible in the position.
    Add(tVector3{0, 0, 0}, kBlack);
    Add(tVector3{0, 0, 0}, kBlack);
    const CLightState blended = CLevelRenderPass::BlendLights(m_Lights, tVector3{0, 0, 0});
    // Ten lights of 0.1 red at weight 0.5 sum to 0.5. Green and blue must be exactly 0, since any
    // trace would mean that a light which should have been dropped was still blended.
    EXPECT_NEAR(blended.GetDiffuse().r, 0.5f, 1e-5);
    EXPECT_EQ(blended.GetDiffuse().g, 0.0f);
    EXPECT_EQ(blended.GetDiffuse().b, 0.0f);
    // Position: 10 × 0.5 × (0, 0, 8) over a total of 7.
    EXPECT_NEAR(blended.GetPosition().z, 40.0f / 7.0f, 1e-4);
    EXPECT_FALSE(std::isnan(blended.GetPosition().x));
}

}  // namespace
