// Glyph quads, layout, wrapping and areas of the bitmap font, read back from the calls
// it makes on the recording renderer.

#include "CBitmapFont.h"
#include "CFontResource.h"
#include "FontTestSupport.h"
#include "IVertexBuffer.h"
#include "ITexture.h"

#include <cstdio>
#include <string>

namespace {

// kS scales font units to drawing units and kA stretches the height. A 64-unit cell thus becomes
// 12.8 wide and about 17.07 high, which is also the line height.
const float kS = 0.2f, kA = 4.0f / 3.0f;

class BitmapFont : public RecordedDrawing {
protected:
    void SetUp() override
    {
        RecordedDrawing::SetUp();
        // A fatal failure in SetUp keeps the test body from running with a font that has no
        // buffers.
        ASSERT_TRUE(m_Font.Create(FixtureFont("Grid.tga").c_str()));
        // Drops the calls that Create made, so each test sees only its own drawing.
        Forget();
    }
    // The font's buffers come from the plug-in: free them before it is unloaded.
    void TearDown() override
    {
        m_Font.Destroy();
        RecordedDrawing::TearDown();
    }
    CBitmapFont m_Font;
};

TEST_F(BitmapFont, TakesTheMetricsFromTheDatFileBesideTheTexture)
{
    const CFontResource* resource =
        static_cast<const CFontResource*>(CResourceManager::GetInstance()->LoadResource("Arial.dds", RESOURCE_FONT));
    const CBitmapFont* arial = resource->GetFont();
    ASSERT_NE(arial->GetTexture(), nullptr);
    EXPECT_EQ(arial->GetTexture()->GetWidth(), 512u);
    FILE* file = std::fopen("Resources/Fonts/Arial.dat", "rb");
    ASSERT_NE(file, nullptr);
    // Two bytes for each of 256 codes. The width is the first of the pair, read as signed: for
    // 'A', code 65, it is byte 130.
    unsigned char metrics[512];
    ASSERT_EQ(std::fread(metrics, 1, sizeof metrics, file), sizeof metrics);
    std::fclose(file);
    for (unsigned c = 0; c < 256; ++c)
        ASSERT_EQ(arial->GetWidth(static_cast<unsigned char>(c)), static_cast<signed char>(metrics[2 * c])) << c;

    EXPECT_EQ(m_Font.GetWidth('n'), 10);
    EXPECT_EQ(m_Font.GetWidth(0xE9), 30);  // a code above 127 counts as unsigned
}

TEST_F(BitmapFont, RefusesWhatItCannotLoadAndKeepsNothing)
{
    const struct {
        std::string file;
        const char* why;
    } cases[] = {
        {FixtureFont("Missing.tga"), "no texture"},
        {FixtureFont("NoMetrics.tga"), "no metrics file"},
        {FixtureFont("Short.tga"), "a metrics file of 100 bytes"},
        {"ab", "a name too short to carry an extension"},
        {std::string(300, 'a') + ".tga", "a name longer than any fixed buffer"},
    };
    for (const auto& c : cases) {
        CBitmapFont font;
        EXPECT_FALSE(font.Create(c.file.c_str())) << c.why;
        // A font that failed to load must hold neither texture nor buffer, even where the texture
        // exists and only the metrics are missing or too short.
        EXPECT_EQ(font.GetTexture(), nullptr) << c.why;
        EXPECT_EQ(font.GetVertexBuffer(), nullptr) << c.why;
    }
}

TEST_F(BitmapFont, BuildsOneQuadPerCodeInItsGridCellMirroredWhenFlipped)
{
    IVertexBuffer* vb = m_Font.GetVertexBuffer();
    // 256 codes with four vertices each, so the quad of code c starts at vertex 4 * c.
    ASSERT_EQ(vb->GetNumVertices(), 1024u);
    // 0x4B is 75, and 75 = 4 * 16 + 11.
    const unsigned c = 0x4B;  // column 11, row 4
    tVector3 p;
    const float w = 64 * kS, h = 64 * kS * kA;
    // Corner order is top left, top right, bottom left, bottom right, with y pointing up.
    const float expected[4][2] = {{0, h}, {w, h}, {0, 0}, {w, 0}};
    float uv[2];
    // The cell spans u from 0.6875 to 0.75 and v from 0.75 down to 0.6875, as v counts from the
    // bottom while rows count from the top. Mirroring replaces u by 1 - u, so the left edge
    // becomes 0.3125.
    const float uL = 11 / 16.0f, uR = 12 / 16.0f, vT = 1 - 4 / 16.0f, vB = 1 - 5 / 16.0f;
    const float uvs[4][2] = {{1 - uL, vT}, {1 - uR, vT}, {1 - uL, vB}, {1 - uR, vB}};
    for (unsigned v = 0; v < 4; ++v) {
        vb->GetPosition(p, 4 * c + v);
        EXPECT_FLOAT_EQ(p.x, expected[v][0]);
        EXPECT_FLOAT_EQ(p.y, expected[v][1]);
        vb->GetTexCoord(uv, 0, 4 * c + v);
        EXPECT_FLOAT_EQ(uv[0], uvs[v][0]) << v;
        EXPECT_FLOAT_EQ(uv[1], uvs[v][1]) << v;
    }

    CBitmapFont plain;
    // Must precede Create, which writes the texture coordinates into the vertex buffer.
    plain.SetFlipped(false);
    ASSERT_TRUE(plain.Create(FixtureFont("Grid.tga").c_str()));
    plain.GetVertexBuffer()->GetTexCoord(uv, 0, 4 * c + 1);
    EXPECT_FLOAT_EQ(uv[0], uR);
}

TEST_F(BitmapFont, BeginAndEndSetBlendingTheTextureAndTheViewWithoutForcing)
{
    tMatrix4x4 projection;
    m_Font.Begin(&projection);
    m_Font.End();
    // The whole list is compared, so an additional, missing or reordered state call fails, as does
    // one that forces its state.
    const std::vector<std::string> expected = {
        "SetAlphaState force=0 -> 1", "SetMatrix 1 -> 1", "SetTexture 0 -> 1",
        "SetMatrix 0 -> 1",           "DisableTexture 0 -> 1", "SetAlphaState force=0 -> 1",
    };
    EXPECT_EQ(m_pPainter->GetCalls(), expected);
    // End has to leave the alpha state at its default, or later drawing would inherit the
    // blending.
    EXPECT_EQ(*m_pPainter->GetAlphaState(), CAlphaState());
    Forget();
    // Without a projection the matrices are left alone, but blending is still switched on.
    m_Font.Begin(nullptr);
    EXPECT_TRUE(m_pPainter->CallsStartingWith("SetMatrix").empty());
    EXPECT_TRUE(m_pPainter->GetAlphaState()->GetEnabled());
}

TEST_F(BitmapFont, PlacesEachGlyphHalfItsWidthOnFromTheLastAndDrawsItAsAStrip)
{
    // The arguments after the text are position, centring, horizontal and vertical scale, colour
    // and wrap limit, where 0 means no wrapping. The result is the number of lines.
    EXPECT_EQ(m_Font.WriteString("Ai", 10, 20, false, 1.5f, 2, 0.25f, 0.5f, 0.75f, 1, 0), 1);
    const float k = 1.5f * kS;
    ASSERT_EQ(m_pPainter->m_Glyphs.size(), 2u);
    const tDrawnGlyph& a = m_pPainter->m_Glyphs[0];
    const tDrawnGlyph& i = m_pPainter->m_Glyphs[1];
    EXPECT_EQ(a.code, unsigned('A'));
    // Glyphs are centred in their 64-unit cell. Going back 32 units puts the centre on x, and half
    // of A's width of 20 then moves it right: 10 - 9.6 + 3 = 3.4.
    EXPECT_FLOAT_EQ(a.x, 10 - 32 * k + 10 * k);
    EXPECT_FLOAT_EQ(a.y, 20);
    EXPECT_FLOAT_EQ(a.sx, 1.5f);
    EXPECT_FLOAT_EQ(a.sy, 2);
    EXPECT_EQ(i.code, unsigned('i'));
    // The step between two glyphs is half the width of each: 10 units for A and 3 for i, so 3.4 +
    // 3 + 0.9 = 7.3.
    EXPECT_FLOAT_EQ(i.x, a.x + 10 * k + 3 * k);
    EXPECT_EQ(a.colour, (tColorf{0.25f, 0.5f, 0.75f, 1}));
    const unsigned q = 4 * 'A';
    // For 'A' the strip is 260, 262, 261, 263, which runs top left, bottom left, top right, bottom
    // right.
    EXPECT_EQ(m_pPainter->m_Strips[0], (std::vector<unsigned>{q, q + 2, q + 1, q + 3}));
    EXPECT_EQ(m_pPainter->CallsStartingWith("DrawIndexedArray 6 4").size(), 2u);
    // The combiner goes back to its default afterwards.
    EXPECT_EQ(*m_pPainter->GetTextureCombineState(0), CTextureCombineState());
    EXPECT_EQ(m_pPainter->GetTextureState(0)->GetApplyMode(), CTextureState().GetApplyMode());
    for (const std::string& call : m_pPainter->GetCalls())
        EXPECT_EQ(call.find("force=1"), std::string::npos) << call;
}

TEST_F(BitmapFont, StartsANewLineOneLineHeightLowerAtEachNewline)
{
    m_Font.WriteString("A\nB\nC", 50, 50, false, 1, 1, 1, 1, 1, 1, 0);
    const float h = kA * kS * 64;
    ASSERT_EQ(m_pPainter->m_Glyphs.size(), 5u);  // the newlines' own cells are drawn too
    EXPECT_EQ(m_pPainter->m_Glyphs[1].code, unsigned('\n'));
    // Lines go downwards by lowering y, and each starts at the same x as the first.
    EXPECT_FLOAT_EQ(m_pPainter->m_Glyphs[2].y, 50 - h);
    EXPECT_FLOAT_EQ(m_pPainter->m_Glyphs[4].y, 50 - 2 * h);
    EXPECT_FLOAT_EQ(m_pPainter->m_Glyphs[4].x, m_pPainter->m_Glyphs[0].x);

    tVector3 corners[4];
    // The return value is the drop from the first line to the last, two line heights for three
    // lines, whereas the corners enclose all three.
    EXPECT_FLOAT_EQ(m_Font.GetArea(corners, "A\nB\nC", 1, 1), 2 * h);
    EXPECT_FLOAT_EQ(corners[0].y, 3 * h);
}

TEST_F(BitmapFont, CentredLinesStartHalfTheirWidthLeftOfX)
{
    m_Font.WriteString("AW\nA", 50, 50, true, 1, 1, 1, 1, 1, 1, 0);
    const float k = kS;
    // "AW" is 20 + 40 = 60 units or 12 wide, so the line starts at 44 and the first glyph sits at
    // 50 - 6 + 2 = 46.
    EXPECT_FLOAT_EQ(m_pPainter->m_Glyphs[0].x, 50 - 60 * k / 2 + 10 * k);
    // Index 3 because the newline is drawn as glyph 2. Each line is centred by its own width,
    // giving 50 - 2 + 2 = 50.
    EXPECT_FLOAT_EQ(m_pPainter->m_Glyphs[3].x, 50 - 20 * k / 2 + 10 * k);
}

TEST_F(BitmapFont, MeasuresTheWidestLineAndPadsByHalfTheWidthOfCodeZero)
{
    tVector3 c[4];
    EXPECT_FLOAT_EQ(m_Font.GetArea(c, "Wi\nAAA", 2, 1), 64 * kS * kA);
    // "AAA" with 60 units beats "Wi" with 46. At a horizontal scale of 2 that is 24, and half of
    // code zero's width of 8 adds 1.6, so the right edge is 25.6.
    const float right = 60 * 2 * kS + 8 * 2 * kS * 0.5f;
    EXPECT_FLOAT_EQ(c[1].x, right);
    EXPECT_FLOAT_EQ(c[3].x, right);
    EXPECT_FLOAT_EQ(c[0].x, 0);
    EXPECT_FLOAT_EQ(c[2].y, 0);
    EXPECT_FLOAT_EQ(c[1].y, 2 * 64 * kS * kA);
}

// Turns the drawn glyphs back into text, so that skipped characters can be seen by comparing
// strings.
std::string Codes(const std::vector<tDrawnGlyph>& glyphs)
{
    std::string out;
    for (const tDrawnGlyph& g : glyphs)
        out += static_cast<char>(g.code);
    return out;
}

TEST_F(BitmapFont, WrapsAtTheLimitAndStartsTheNextLineAfterASpace)
{
    // limit 80: "WW" reaches it; the space after it is skipped.
    EXPECT_EQ(m_Font.WriteString("WW iiiiiiiiiiiii", 0, 50, false, 1, 1, 1, 1, 1, 1, 80), 2);
    // Widths are summed in unscaled font units: two W make 40 + 40 = 80 and end the line, while
    // thirteen i make 78 and stay together.
    EXPECT_EQ(Codes(m_pPainter->m_Glyphs), "WWiiiiiiiiiiiii");
    const float h = kA * kS * 64;
    EXPECT_FLOAT_EQ(m_pPainter->m_Glyphs[1].y, 50);
    EXPECT_FLOAT_EQ(m_pPainter->m_Glyphs[2].y, 50 - h);
    // Taking off half a W and adding half an i shows that both lines share one left edge.
    EXPECT_FLOAT_EQ(m_pPainter->m_Glyphs[2].x, m_pPainter->m_Glyphs[0].x - 20 * kS + 3 * kS);

    // A newline ends a wrapped line and is not drawn; a space inside a line is.
    Forget();
    EXPECT_EQ(m_Font.WriteString("ii\nii nnnnnnnnnn", 0, 50, false, 1, 1, 1, 1, 1, 1, 80), 3);
    // Only the newline is missing, so the break before the third line falls inside the run of n
    // and loses no character.
    EXPECT_EQ(Codes(m_pPainter->m_Glyphs), "iiii nnnnnnnnnn");

    // Short enough by the estimate: written as one line.
    Forget();
    EXPECT_EQ(m_Font.WriteString("WWWW", 0, 50, false, 1, 1, 1, 1, 1, 1, 80), 1);
}

TEST_F(BitmapFont, AWrapWidthAtOrLeftOfXGivesOneCharacterALine)
{
    // Once with no room between x and the limit and once with the limit already passed. Each line
    // must still consume a character, or wrapping would never end.
    for (float x : {50.0f, 70.0f}) {
        Forget();
        EXPECT_EQ(m_Font.WriteString("nn nn", x, 50, false, 1, 1, 1, 1, 1, 1, 50), 4) << x;
        EXPECT_EQ(Codes(m_pPainter->m_Glyphs), "nnnn");
    }
}

TEST_F(BitmapFont, CutsWrappedLinesAt1023CharactersAndLongStringsAt1024)
{
    // The limit is never reached within a line buffer: the lines are cut instead.
    const std::string text(20000, 'i');
    // 19 full lines hold 19 * 1023 = 19437 characters, and the remaining 563 make the twentieth.
    EXPECT_EQ(m_Font.WriteString(text.c_str(), 0, 50, false, 1, 1, 1, 1, 1, 1, 100000), 20);
    EXPECT_EQ(m_pPainter->m_Glyphs.size(), 20000u);
    // Glyph 1022 is the last on the first line and 1023 opens the second, so nothing is lost at a
    // cut.
    EXPECT_FLOAT_EQ(m_pPainter->m_Glyphs[1022].y, m_pPainter->m_Glyphs[0].y);
    EXPECT_LT(m_pPainter->m_Glyphs[1023].y, m_pPainter->m_Glyphs[0].y);

    Forget();
    EXPECT_EQ(m_Font.WriteString(std::string(1500, 'A').c_str(), 0, 50, false, 1, 1, 1, 1, 1, 1, 0), 1);
    // Without wrapping the text is truncated instead: the 476 characters past 1024 are not drawn.
    EXPECT_EQ(m_pPainter->m_Glyphs.size(), 1024u);
    // The combiner must be restored on this shortened path as well.
    EXPECT_EQ(*m_pPainter->GetTextureCombineState(0), CTextureCombineState());
}

}  // namespace
