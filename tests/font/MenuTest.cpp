// The menu widget on the recording renderer: focus moves, labels, hot areas, the
// colours of the labels and the highlight quad.

#include "CFontResource.h"
#include "CMenu.h"
#include "CScrollingFont.h"
#include "FontTestSupport.h"
#include "IVertexBuffer.h"

#include <string>
#include <type_traits>

namespace {

// A font, scroller or menu owns its buffers and resources: none can be copied.
template <typename T>
constexpr bool kSingleOwner = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T>;
static_assert(kSingleOwner<CBitmapFont> && kSingleOwner<CScrollingFont> && kSingleOwner<CMenu>);

// 64 × 0.2 is 12.8, and times 4/3 about 17.07: the height the tests expect of one text line at
// scale 1.
const float kLineHeight = 64 * 0.2f * 4.0f / 3.0f;

class Menu : public RecordedDrawing {
protected:
    void TearDown() override
    {
        // The menu goes first, while the resource manager and the renderer still exist; the base
        // class then closes both.
        m_Menu.Destroy();
        RecordedDrawing::TearDown();
    }
    // Adds labels "Entry 0", "Entry 1" and so on at x 10, each 10 below the one before: y is 80,
    // 70, 60. Tests rely on these positions and on the seven characters of a label, which holds
    // for up to ten entries.
    void Fill(bool wrap, unsigned count, bool highlight = false, bool coloured = true)
    {
        m_Menu.Create("Arial.dds", wrap, highlight, coloured, 1, 1);
        for (unsigned i = 0; i < count; ++i)
            m_Menu.AddElement(false, ("Entry " + std::to_string(i)).c_str(), 10, 80 - 10.0f * i);
    }
    CMenu m_Menu;
};

// With five entries the last index is 4. Without wrapping, a move past either end stays there;
// with it, up from 0 lands on 4 and down from 4 on 0. With no focus and no wrapping, down lands on
// the last entry and up on the first.
TEST_F(Menu, MovesTheFocusAndWrapsOnlyWhenAsked)
{
    // From no focus, or from a focused index, one move: the index it lands on (-1: none).
    const struct {
        bool wrap;
        int from;
        bool up;
        int to;
    } cases[] = {
        {false, -1, false, 4}, {false, -1, true, 0}, {false, 0, true, 0}, {true, 0, true, 4},
        {false, 4, false, 4},  {true, 4, false, 0},  {false, 2, true, 1}, {false, 2, false, 3},
    };
    for (const auto& c : cases) {
        // A fresh menu for each case, so no focus carries over; a from of -1 then just skips
        // SetFocus.
        m_Menu.Destroy();
        Fill(c.wrap, 5);
        if (c.from >= 0) {
            ASSERT_TRUE(m_Menu.SetFocus(static_cast<unsigned>(c.from)));
        }
        c.up ? m_Menu.MoveUp() : m_Menu.MoveDown();
        // GetSelectionIndex also gives 0 when nothing is focused, so Confirm has to show first
        // that there is a focus; otherwise the cases that land on 0 could pass without one.
        ASSERT_NE(m_Menu.Confirm(), nullptr);
        EXPECT_EQ(m_Menu.GetSelectionIndex(), static_cast<unsigned>(c.to))
            << "wrap " << c.wrap << " from " << c.from << (c.up ? " up" : " down");
        EXPECT_EQ(m_Menu.Confirm(), m_Menu.GetElement(m_Menu.GetSelectionIndex()));
    }
}

TEST_F(Menu, RefusesFocusOnAMissingIndexOrTextAndKeepsTheOldOne)
{
    Fill(false, 5);
    ASSERT_TRUE(m_Menu.SetFocus(3u));
    // The valid indices end at 4. Both refused calls must leave the focus on 3.
    EXPECT_FALSE(m_Menu.SetFocus(5u));
    EXPECT_FALSE(m_Menu.SetFocus("entry 1"));  // exact, case-sensitive
    EXPECT_EQ(m_Menu.GetSelectionIndex(), 3u);
    EXPECT_TRUE(m_Menu.SetFocus("Entry 1"));
    EXPECT_EQ(m_Menu.GetSelectionIndex(), 1u);
    EXPECT_STREQ(m_Menu.Confirm()->text, "Entry 1");
    m_Menu.ClearSelection();
    EXPECT_EQ(m_Menu.Confirm(), nullptr);
    EXPECT_EQ(m_Menu.GetSelectionIndex(), 0u);
    EXPECT_EQ(m_Menu.GetElement(5u), nullptr);
    EXPECT_EQ(m_Menu.GetElement("Nothing"), nullptr);
    // Gives Clear a focus to drop, since ClearSelection has already removed the earlier one.
    m_Menu.MoveDown();
    m_Menu.Clear();
    EXPECT_EQ(m_Menu.Confirm(), nullptr);
    EXPECT_EQ(m_Menu.GetNumElements(), 0u);
    m_Menu.MoveUp();  // nothing to focus
    EXPECT_EQ(m_Menu.Confirm(), nullptr);
}

TEST_F(Menu, CutsLabelsOf64OrMoreCharactersTo63)
{
    m_Menu.Create("Arial.dds", false, false, true, 1, 1);
    const std::string longLabel(100, 'x');
    m_Menu.AddElement(true, longLabel.c_str(), 0, 0);
    m_Menu.AddElement(false, std::string(63, 'y').c_str(), 0, 0);
    EXPECT_EQ(std::string(m_Menu.GetElement(0u)->text), std::string(63, 'x'));
    EXPECT_EQ(std::string(m_Menu.GetElement(1u)->text), std::string(63, 'y'));
    // The whole array is filled, with no terminator, so SetElement has to end the text itself and
    // keeps 63 characters.
    tMenuElement unterminated;
    std::fill(std::begin(unterminated.text), std::end(unterminated.text), 'z');
    EXPECT_TRUE(m_Menu.SetElement(1, unterminated));
    EXPECT_EQ(std::string(m_Menu.GetElement(1u)->text), std::string(63, 'z'));
    // Only indices 0 and 1 exist: SetElement replaces an element and does not append one.
    EXPECT_FALSE(m_Menu.SetElement(2, unterminated));
}

// The corners are 0 top left, 1 top right, 2 bottom left and 3 bottom right, with y growing
// upwards. The label's position is corner 2.
TEST_F(Menu, PlacesTheHotAreaAtTheLabelAndConstrainsItFromACorner)
{
    Fill(false, 1);
    const tMenuElement* e = m_Menu.GetElement(0u);
    const CBitmapFont* font =
        static_cast<const CFontResource*>(CResourceManager::GetInstance()->LoadResource("Arial.dds", RESOURCE_FONT))
            ->GetFont();
    tVector3 area[4];
    font->GetArea(area, "Entry 0", 1, 1);
    EXPECT_FLOAT_EQ(e->hotArea[2].x, 10);
    EXPECT_FLOAT_EQ(e->hotArea[2].y, 80);
    EXPECT_FLOAT_EQ(e->hotArea[1].x, 10 + area[1].x);
    EXPECT_FLOAT_EQ(e->hotArea[0].y, 80 + kLineHeight);

    tMenuElement* m = m_Menu.GetElement(0u);
    // The sides move in turn, each from the result before: right = 10 + 30 = 40, left = 40 - 20 =
    // 20, top = 80 + 5 = 85, bottom = 85 - 10 = 75. The height is added with its sign, so lowering
    // the bottom takes a negative one.
    m_Menu.ConstrainHotArea(2, 30, 0, m);  // even corner: the right side moves
    EXPECT_FLOAT_EQ(m->hotArea[1].x, 40);
    EXPECT_FLOAT_EQ(m->hotArea[3].x, 40);
    m_Menu.ConstrainHotArea(1, 20, 0, m);  // odd corner: the left side moves
    EXPECT_FLOAT_EQ(m->hotArea[0].x, 20);
    EXPECT_FLOAT_EQ(m->hotArea[2].x, 20);
    m_Menu.ConstrainHotArea(3, 0, 5, m);  // corner 3: the top from the bottom
    EXPECT_FLOAT_EQ(m->hotArea[0].y, 85);
    m_Menu.ConstrainHotArea(0, 0, -10, m);  // others: the bottom from the top
    EXPECT_FLOAT_EQ(m->hotArea[2].y, 75);
    // A copy, not a pointer, so it still holds the old corners if the call with corner 4, outside
    // 0 to 3, changes the element.
    const tMenuElement before = *m;
    m_Menu.ConstrainHotArea(4, 99, 99, m);
    EXPECT_FLOAT_EQ(m->hotArea[0].x, before.hotArea[0].x);
}

TEST_F(Menu, DrawsTheFocusedLabelInTheSelectedColourOnlyWhenColoured)
{
    for (bool coloured : {true, false}) {
        m_Menu.Destroy();
        Fill(false, 3, false, coloured);
        m_Menu.SetFocus(1u);
        // Drops what was recorded while the menu was built, so only the glyphs of this Draw are
        // counted.
        Forget();
        m_Menu.Draw();
        const tColorf red{1, 0, 0, 1}, blue{0, 0, 1, 1};
        for (const tDrawnGlyph& g : m_pPainter->m_Glyphs) {
            // Entry 1 sits at 80 - 10 = 70, so the glyph's y tells which label it belongs to.
            const bool focused = g.y == 70;
            EXPECT_EQ(g.colour, coloured && focused ? red : blue) << coloured << " y " << g.y;
        }
        // Seven glyphs for each of three labels: the space in "Entry 0" is drawn too.
        EXPECT_EQ(m_pPainter->m_Glyphs.size(), 3u * 7u);
        EXPECT_TRUE(m_pPainter->m_QuadViewY.empty());
        EXPECT_EQ(*m_pPainter->GetAlphaState(), CAlphaState());
    }
}

TEST_F(Menu, DrawsTheHighlightQuadOverTheFocusedHotAreaLoweredByItsExtraLines)
{
    m_Menu.Create("Arial.dds", false, true, true, 1, 1);
    m_Menu.AddElement(false, "One line", 10, 60);
    // The true makes this entry the focused one, so the first Draw has a quad to place without a
    // call to SetFocus. Its second line gives it one extra line height.
    m_Menu.AddElement(true, "Two\nlines", 10, 40);
    EXPECT_FLOAT_EQ(m_Menu.GetExtraHeight(1), kLineHeight);
    Forget();
    m_Menu.Draw();
    ASSERT_EQ(m_pPainter->m_QuadViewY.size(), 1u);
    EXPECT_FLOAT_EQ(m_pPainter->m_QuadViewY[0], -kLineHeight);
    EXPECT_EQ(m_pPainter->CallsStartingWith("DrawIndexedPrimitive 6 4").size(), 1u);

    // A repaint keeps the stored colour; the quad follows the focus.
    m_Menu.SetHighlightColour(0x80FF0000u);
    EXPECT_EQ(m_Menu.GetHighlightColour(), 0xFFFFFFFFu);
    m_Menu.SetFocus(0u);
    Forget();
    m_Menu.Draw();
    // "One line" has no extra lines, so its quad is not lowered.
    EXPECT_FLOAT_EQ(m_pPainter->m_QuadViewY[0], 0);
}

}  // namespace
