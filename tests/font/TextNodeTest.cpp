// The floating text node: its projection to per-cent screen coordinates and its text.

#include "CBitmapFont.h"
#include "CSceneNodeText.h"
#include "FontTestSupport.h"
#include "Matrix.h"

namespace {

// Gives each test a font, identity cameras and a node with a known colour, on top of the recording
// renderer.
class TextNode : public RecordedDrawing {
protected:
    void SetUp() override
    {
        RecordedDrawing::SetUp();
        ASSERT_TRUE(m_Font.Create(FixtureFont("Grid.tga").c_str()));
        tMatrix4x4 identity;
        MatrixIdentity(identity);
        // Both matrices are static, shared by all text nodes, so they are reset here; otherwise
        // the values set by the projection test would carry over into later tests.
        CSceneNodeText::SetViewMatrix(identity);
        CSceneNodeText::SetProjectionMatrix(identity);
        m_Node.SetFont(&m_Font);
        m_Node.SetRGBA(1, 0.5f, 0, 0.75f);
        // Loading the font may record calls, and one test expects the list to be empty.
        Forget();
    }
    // The font's buffers come from the plug-in: free them before it is unloaded.
    void TearDown() override
    {
        m_Font.Destroy();
        RecordedDrawing::TearDown();
    }
    CBitmapFont m_Font;
    CSceneNodeText m_Node;
};

TEST_F(TextNode, WritesAtTheCentreOfTheScreenForTheOriginWithIdentityCameras)
{
    m_Node.SetText("A");
    m_Node.SetScale(2);
    m_Node.Render();
    ASSERT_EQ(m_pPainter->m_Glyphs.size(), 1u);
    // Scale 2 gives s = 0.44 and k = 0.088, so x is 50 - 2.816 + 0.88 = 48.064. The origin itself
    // projects to 50 per cent on both axes.
    const float s = 2 * 0.22f, k = s * 0.2f;
    const tDrawnGlyph& g = m_pPainter->m_Glyphs[0];
    EXPECT_FLOAT_EQ(g.x, 50 - 32 * k + 10 * k);
    EXPECT_FLOAT_EQ(g.y, 50);
    EXPECT_FLOAT_EQ(g.sx, s);
    EXPECT_FLOAT_EQ(g.sy, s);
    EXPECT_EQ(g.colour, (tColorf{1, 0.5f, 0, 0.75f}));
    EXPECT_EQ(*m_pPainter->GetAlphaState(), CAlphaState());  // Begin and End around it
}

// The view moves x to 0.25 and the projection doubles it to 0.5; y is 1 × 0.5 = 0.5. Each maps to
// 50 + 0.5 × 50 = 75 per cent, so y grows upwards.
TEST_F(TextNode, ProjectsItsLocalPositionThroughTheViewAndProjectionMatrices)
{
    tMatrix4x4 view, projection;
    MatrixIdentity(view);
    view[12] = 0.25f;  // one step right in view space
    MatrixIdentity(projection);
    projection[0] = 2;
    projection[5] = 0.5f;
    CSceneNodeText::SetViewMatrix(view);
    CSceneNodeText::SetProjectionMatrix(projection);
    m_Node.SetLocalPosition(tVector3{0, 1, 0});
    m_Node.SetText("A");
    m_Node.Render();
    ASSERT_EQ(m_pPainter->m_Glyphs.size(), 1u);
    const float k = 0.22f * 0.2f;
    EXPECT_FLOAT_EQ(m_pPainter->m_Glyphs[0].x, 75 - 32 * k + 10 * k);
    EXPECT_FLOAT_EQ(m_pPainter->m_Glyphs[0].y, 75);
}

TEST_F(TextNode, DrawsNothingWithoutTextOrFontAndKeepsItsOwnCopyOfTheText)
{
    // The first Render has a font but no text, the second text but no font; neither may reach the
    // painter.
    m_Node.Render();
    m_Node.SetText("12");
    m_Node.SetFont(nullptr);
    m_Node.Render();
    EXPECT_TRUE(m_pPainter->GetCalls().empty());

    std::string text = "34";
    m_Node.SetText(text.c_str());
    text[0] = 'x';
    EXPECT_STREQ(m_Node.GetText(), "34");
    m_Node.SetText(nullptr);
    EXPECT_EQ(m_Node.GetText(), nullptr);
    m_Node.IncrementAlpha(-1);
    // 0.75 - 1 = -0.25: IncrementAlpha does not clamp at zero.
    EXPECT_FLOAT_EQ(m_Node.GetAlpha(), -0.25f);
    EXPECT_TRUE(m_Node.IsType(SCENE_NODE_TEXT | SCENE_NODE_RENDER));
}

}  // namespace
