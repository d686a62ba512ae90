// The intro's scrolling story text: reading the lines and drawing those inside the band.

#include "CScrollingFont.h"
#include "FontTestSupport.h"

namespace {

// The scroll folder is fixed; the fixture is reached from it.
const char* const kStory = "../../../tests/fixtures/fonts/Story.txt";
const float kLineHeight = 64 * 0.2f * 4.0f / 3.0f;

class ScrollingFont : public RecordedDrawing {
protected:
    void TearDown() override
    {
        m_Scroll.Destroy();
        RecordedDrawing::TearDown();
    }
    // Scale 1, spacing 10, band from 10 up to 50, x 5, speed 2 per second.
    void CreateStory() { m_Scroll.Create("Arial.dds", kStory, 1, 0.5f, 0.25f, 0, 2, 5, 10, 1, 50, 10); }

    // The first glyph of each line drawn, with its y.
    std::vector<std::pair<char, float>> DrawnLines()
    {
        Forget();
        m_Scroll.Draw();
        std::vector<std::pair<char, float>> lines;
        float lastY = 1e9f;
        for (const tDrawnGlyph& g : m_pPainter->m_Glyphs)
            if (g.y != lastY) {
                lines.emplace_back(static_cast<char>(g.code), g.y);
                lastY = g.y;
            }
        return lines;
    }

    CScrollingFont m_Scroll;
};

TEST_F(ScrollingFont, ReadsTheLinesWithoutLineEndsAndCutsOverlongOnes)
{
    CreateStory();
    const std::vector<std::string>& lines = m_Scroll.GetLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "One");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], std::string(254, 'L'));  // and reading goes on after it
    EXPECT_EQ(lines[5], "Five");
    EXPECT_FLOAT_EQ(m_Scroll.GetLineSpacing(), 10);
}

TEST_F(ScrollingFont, TheIntroStoryGetsALineSpacingOf4Point375)
{
    m_Scroll.Create("Bell MT.dds", "scrolltext.dat", 1.0f, 0, 0, 0, 4.75f, 3.0f, 1.75f, 0.4f, 100.0f, -5.0f);
    EXPECT_FLOAT_EQ(m_Scroll.GetLineSpacing(), 4.375f);
    ASSERT_GT(m_Scroll.GetLines().size(), 10u);
    for (const std::string& line : m_Scroll.GetLines())
        EXPECT_EQ(line.find('\r'), std::string::npos);
}

TEST_F(ScrollingFont, DrawsTheLinesInsideTheBandAsTheyMoveUp)
{
    CreateStory();
    // Offset 0: lines at h, h - 10, h - 20 ...; drawn down to bottom - h.
    auto lines = DrawnLines();
    ASSERT_EQ(lines.size(), 2u);  // the empty third line draws no glyph
    EXPECT_EQ(lines[0].first, 'O');
    EXPECT_FLOAT_EQ(lines[0].second, kLineHeight);
    EXPECT_EQ(lines[1].first, 'T');
    EXPECT_FLOAT_EQ(lines[1].second, kLineHeight - 10);
    EXPECT_EQ(m_pPainter->m_Glyphs[0].colour, (tColorf{0.5f, 0.25f, 0, 1}));

    // Offset 40: the first line (y = 40 + h) has passed the top.
    m_Scroll.Update(20);
    EXPECT_FLOAT_EQ(m_Scroll.GetScrollOffset(), 40);
    lines = DrawnLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].first, 'T');
    EXPECT_FLOAT_EQ(lines[0].second, 30 + kLineHeight);
    EXPECT_EQ(lines[1].first, 'L');
    EXPECT_FLOAT_EQ(lines[2].second, kLineHeight);
    EXPECT_EQ(lines[3].first, 'F');
    EXPECT_FLOAT_EQ(lines[3].second, kLineHeight - 10);  // still above bottom - h
    EXPECT_EQ(*m_pPainter->GetAlphaState(), CAlphaState());
}

TEST_F(ScrollingFont, AMissingTextFileGivesNoLinesAndDrawsNothing)
{
    m_Scroll.Create("Arial.dds", "NoSuchStory.dat", 1, 1, 1, 1, 1, 0, 1, 1, 100, 0);
    EXPECT_TRUE(m_Scroll.GetLines().empty());
    Forget();
    m_Scroll.Draw();
    EXPECT_TRUE(m_pPainter->GetCalls().empty());
    m_Scroll.Destroy();
    EXPECT_EQ(CResourceManager::GetInstance()->GetNumberOfResources(), 0u);
}

}  // namespace
