// The widget kit through the recording renderer: translation, the list window's
// layout, selection and paging, tabs, the highlight, ownership and memory.

#include "UITestSupport.h"

#include "CUIListWindow.h"
#include "CUIPanel.h"
#include "CUIScrollBar.h"
#include "IVertexBuffer.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

namespace {

// Each test builds list windows from small groups, draws them through a recording renderer and
// compares the noted quads and strings with positions worked out by hand. Entries come from the
// memory manager and pass to the window with AddItem, after which the tests keep their pointers
// only to look at them. A frame adds to the painter's lists until Forget empties them, so a test
// that asks about one frame clears them first. Block counts taken before and after a step show
// whether the window gives back what it took.
const tVector3 kLow = {0, 0, 0}, kHigh = {25, 50, 0};

class ListWindow : public RecordedUI {
protected:
    // The window's buffers belong to the plug-in, which goes with the renderer.
    void TearDown() override
    {
        m_Window.Release();
        RecordedUI::TearDown();
    }
    // A window from (0, 0) to (25, 50): a page holds 43.5 units of entries (40 with
    // several pages) and gains a scroll bar at 40 (36.5).
    void Build(unsigned pages, const std::vector<unsigned>& counts, float height = 5.0f)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test
        // carries on with whatever was built. When counts is shorter than pages, the remaining
        // pages stay empty: Build(2, {1}) leaves page 1 without entries.
        ASSERT_TRUE(m_Window.Init(kLow, kHigh, "windowBG.tga", "window.tga", "SelectedImage.bmp", "Grid.tga", pages));
        for (unsigned p = 0; p < counts.size(); ++p)
            for (unsigned i = 0; i < counts[p]; ++i)
                ASSERT_TRUE(m_Window.AddItem(MakeEntry(height), p));
    }
    void Render()
    {
        // The matrix starts as identity on each call, so recorded positions are the window's own
        // coordinates with no outer offset.
        tMatrix4x4 m = Identity();
        m_Window.Render(m);
    }
    // Quads are told apart by the address of their vertex buffer. The search covers everything
    // since the last Forget, so an older frame still in the list would also answer true.
    bool Drawn(const IVertexBuffer* vertices) const
    {
        for (const tDrawnQuad& quad : m_pPainter->m_Quads)
            if (quad.vertices == vertices)
                return true;
        return false;
    }
    // The result points into the painter's vector: the next recorded quad or a Forget may leave it
    // dangling, so read it before drawing again.
    const tDrawnQuad* FindQuad(const IVertexBuffer* vertices) const
    {
        for (const tDrawnQuad& quad : m_pPainter->m_Quads)
            if (quad.vertices == vertices)
                return &quad;
        return nullptr;
    }
    // The cast is unchecked and needs an initialised window whose font really is a CFontResource.
    const CBitmapFont& Font() const { return *static_cast<const CFontResource*>(m_Window.GetFont())->GetFont(); }

    CUIListWindow m_Window;
};

TEST_F(ListWindow, ALabelInAGroupOnAPageIsWrittenAtTheSumOfEveryPosition)
{
    ASSERT_TRUE(m_Window.Init({0, 47, 0}, {25, 96.4f, 0}, "windowBG.tga", "window.tga", "SelectedImage.bmp",
                              "Grid.tga", 1));
    CUIGroup* entry = MakeEntry(6.0f);
    // The font belongs to the window, so the label can be made only after Init.
    entry->AddChild(MakeLabel({0, 3, 0}, {23.9f, 6, 0}, "Ab", m_Window.GetFont()));
    ASSERT_TRUE(m_Window.AddItem(entry, 0));
    tMatrix4x4 m = Identity();
    m[12] = 25.0f;  // the lobby's second slot
    m_Window.Render(m);

    ASSERT_EQ(m_pPainter->m_Texts.size(), 1u);
    const tWrittenText& text = m_pPainter->m_Texts[0];
    EXPECT_EQ(text.text, "Ab");
    // In x the slot gives 25, the entry 2.8 and the label 0, which makes 27.8. TextX turns the
    // recorded first glyph back into the text's origin, since the glyph itself is shifted by its
    // centring.
    EXPECT_NEAR(TextX(text, Font()), 25.0f + 2.8f, 1e-4f);
    // The first entry's top lies 6.5 under the page's top.
    EXPECT_NEAR(text.y, 47.0f + (49.4f - 6.5f - 6.0f) + 3.0f, 1e-4f);
    // Rendering has to undo its translations, or whatever is drawn next with the same matrix would
    // be shifted. The tolerance allows for rounding when offsets are added and taken off again.
    EXPECT_NEAR(m[12], 25.0f, 1e-5f);
    EXPECT_NEAR(m[13], 0.0f, 1e-5f);
    // The place of an entry in the list is applied only while drawing. Its own rectangle must stay
    // at 0 to 6, or the offset would add up frame after frame.
    EXPECT_EQ(entry->GetPos().y, 0.0f);
    EXPECT_EQ(entry->GetMax().y, 6.0f);
}

// The label has to remember that it is translated: a repeated begin leaves the offset at (3, 4)
// instead of (6, 8), and a repeated end must not go below zero.
TEST_F(ListWindow, ASecondBeginTranslateAddsNothing)
{
    CUILabel label;
    label.SetRect({3, 4, 0}, {10, 6, 0});
    tMatrix4x4 m = Identity();
    label.BeginTranslate(m_pPainter, m);
    label.BeginTranslate(m_pPainter, m);
    EXPECT_EQ(m[12], 3.0f);
    EXPECT_EQ(m[13], 4.0f);
    EXPECT_EQ(m_pPainter->GetMatrix(MATRIX_VIEW)[12], 3.0f);
    label.EndTranslate(m_pPainter, m);
    label.EndTranslate(m_pPainter, m);
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(m[13], 0.0f);
}

// The entry heights are summed without the gaps between entries, and reaching the limit exactly is
// enough. With one page, seven entries of 5 make 35 and get no bar, while the eighth makes 40 and
// does. With three pages the sum goes from 31.5 to 36.5 on the last entry.
TEST_F(ListWindow, AScrollBarAppearsWhenTheEntriesReachThePageLessTenAndNarrowsThePage)
{
    const struct {
        unsigned pages;
        std::vector<float> heights;  // the bar comes with the last one
    } cases[] = {
        {1, {5, 5, 5, 5, 5, 5, 5, 5}},       // 40 = 50 - 10
        {3, {6.5f, 5, 5, 5, 5, 5, 5}},       // 36.5 = 50 - 13.5
        {1, {40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heights.size());
        // Rebuild serves the first pass, where nothing was set up yet, as well as the later ones,
        // which replace the window of the case before.
        ASSERT_TRUE(m_Window.Rebuild(kLow, kHigh, "windowBG.tga", "window.tga", "SelectedImage.bmp", "Grid.tga",
                                     c.pages));
        std::vector<CUIGroup*> entries;
        for (size_t i = 0; i < c.heights.size(); ++i) {
            EXPECT_EQ(m_Window.GetPage(0)->scrollBar, nullptr);
            entries.push_back(MakeEntry(c.heights[i]));
            ASSERT_TRUE(m_Window.AddItem(entries.back(), 0));
        }
        const tListPage& page = *m_Window.GetPage(0);
        ASSERT_NE(page.scrollBar, nullptr);
        // The page gives up 2 of its 25 units to the bar. A second narrowing on the next AddItem
        // would leave 21, which the check after the extra entry rules out.
        EXPECT_EQ(page.group.GetMax().x, 23.0f);
        EXPECT_EQ(page.scrollBar->GetPos().x, 22.75f);
        EXPECT_EQ(page.scrollBar->GetPos().y, 8.0f);
        EXPECT_FLOAT_EQ(page.scrollBar->GetMax().x, 24.7f);
        EXPECT_EQ(page.scrollBar->GetMax().y, 42.0f);
        m_Window.AddItem(MakeEntry(5), 0);
        EXPECT_EQ(page.group.GetMax().x, 23.0f);  // narrowed once
        // Adding the bar must leave the entries' own rectangles alone, because their heights feed
        // the sum that decides on the bar.
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i]->GetPos().x, 2.8f);
            EXPECT_EQ(entries[i]->GetPos().y, 0.0f);
            EXPECT_EQ(entries[i]->GetMax().y, c.heights[i]);
        }
    }
}

// Parts are placed relative to the bar, and the arrows are as high as the bar is wide, 12 - 10 =
// 2. The thumb travels from 28 at position 0 down to 2 at position 1, so 0.5 gives 28 - 0.5 * 26 =
// 15.
TEST_F(ListWindow, ScrollBarPartsAndThumbFollowTheArrowSize)
{
    CUIScrollBar bar;
    bar.Create({10, 20, 0}, {12, 52, 0}, "ArrowUp.tga", "ArrowDown.tga", "SliderBar.tga", nullptr);
    // H = 32, arrows 2 high.
    EXPECT_EQ(bar.GetUpArrow().GetPos().y, 30.0f);
    EXPECT_EQ(bar.GetUpArrow().GetMax().y, 32.0f);
    EXPECT_EQ(bar.GetDownArrow().GetPos().y, 0.0f);
    EXPECT_EQ(bar.GetDownArrow().GetMax().y, 2.0f);
    EXPECT_EQ(bar.GetThumb().GetPos().y, 28.0f);
    EXPECT_EQ(bar.GetThumb().GetMax().x, 2.0f);
    EXPECT_FALSE(bar.HasTrack());
    bar.SetPosition(0.5f);
    EXPECT_EQ(bar.GetThumb().GetPos().y, 15.0f);
    EXPECT_EQ(bar.GetThumb().GetMax().y, 17.0f);
    tMatrix4x4 m = Identity();
    bar.Render(m_pPainter, m);
    // No track texture was given, so there is no fourth quad. The recorded positions add the bar's
    // origin: the thumb's 15 becomes 20 + 15 = 35.
    ASSERT_EQ(m_pPainter->m_Quads.size(), 3u);  // up, down, thumb
    EXPECT_EQ(m_pPainter->m_Quads[0].y, 50.0f);
    EXPECT_EQ(m_pPainter->m_Quads[1].y, 20.0f);
    EXPECT_EQ(m_pPainter->m_Quads[2].y, 35.0f);
    EXPECT_EQ(m_pPainter->m_Quads[2].x, 10.0f);
    EXPECT_EQ(m[12], 0.0f);
}

// The comparisons are exact: selecting the last of ten entries has to bring the thumb fully to its
// end, with no rounding gap or overlap at the arrow.
TEST_F(ListWindow, TheThumbSitsUnderTheUpArrowAtTheTopAndOverTheDownArrowAtTheEnd)
{
    Build(1, {10});
    const CUIScrollBar& bar = *m_Window.GetPage(0)->scrollBar;
    Render();
    EXPECT_EQ(bar.GetThumb().GetMax().y, bar.GetUpArrow().GetPos().y);
    m_Window.SetSelection(9);
    Render();
    EXPECT_EQ(bar.GetThumb().GetPos().y, bar.GetDownArrow().GetMax().y);
}

// One entry of 45 passes the limit of 40, so a bar exists although there is nowhere to scroll. A
// position taken as index / (count - 1) would be 0 / 0 and spread NaN into the thumb's rectangle.
TEST_F(ListWindow, ASingleEntryWithAScrollBarKeepsTheThumbAtTheTop)
{
    Build(1, {1}, 45.0f);
    const CUIScrollBar& bar = *m_Window.GetPage(0)->scrollBar;
    Render();
    EXPECT_EQ(bar.GetThumb().GetMax().y, bar.GetUpArrow().GetPos().y);
    EXPECT_FALSE(std::isnan(bar.GetThumb().GetPos().y));
}

// Operations: n SelectNext, p SelectPrevious, N NextPage, P PreviousPage, s<k>
// SetSelection(k), i the window made inactive.
void Apply(CUIListWindow& window, const char* ops)
{
    // Operations are separated by blanks, so an empty string runs none and checks the state
    // straight after building. FAIL returns from the function, which is why this helper has to
    // return void.
    std::istringstream in(ops);
    std::string op;
    while (in >> op) {
        if (op == "n")
            window.SelectNext();
        else if (op == "p")
            window.SelectPrevious();
        else if (op == "N")
            window.NextPage();
        else if (op == "P")
            window.PreviousPage();
        else if (op == "i")
            window.SetActive(false);
        else if (op[0] == 's')
            window.SetSelection(static_cast<unsigned>(std::stoul(op.substr(1))));
        else
            FAIL() << "unknown operation " << op;
    }
}

// The visible range moves only when the selection leaves it, and then by the least that brings it
// back. From 0 to 6, selecting 7 gives 1 to 7; from 3 to 9, selecting 2 gives 2 to 8, while
// selecting 5 moves nothing. Stepping past either end wraps round, an index too large is cut to
// the last entry, and changing the page starts again at entry 0.
TEST_F(ListWindow, SelectionAndPagingMoveTheVisibleWindowJustFarEnough)
{
    const struct {
        unsigned pages;
        std::vector<unsigned> counts;
        const char* ops;
        // Both ends of the range are inclusive, so 0 to 6 means seven entries. An empty page also
        // reports 0 and 0, just like a page showing its first entry alone, so the entry count has
        // to tell them apart.
        unsigned page, selected, first, last;
    } cases[] = {
        // Ten entries of 5: seven are visible, a scroll bar is there.
        {1, {10}, "", 0, 0, 0, 6},
        {1, {10}, "n", 0, 1, 0, 6},
        {1, {10}, "s6 n", 0, 7, 1, 7},
        {1, {10}, "s6 n n", 0, 8, 2, 8},
        {1, {10}, "s9", 0, 9, 3, 9},
        {1, {10}, "s9 n", 0, 0, 0, 6},
        {1, {10}, "p", 0, 9, 3, 9},
        {1, {10}, "s99", 0, 9, 3, 9},
        {1, {10}, "s9 s2", 0, 2, 2, 8},
        {1, {10}, "s9 s5", 0, 5, 3, 9},
        {1, {10}, "s9 s3 p", 0, 2, 2, 8},
        // Three entries and no scroll bar.
        {1, {3}, "p", 0, 2, 0, 2},
        {1, {3}, "s2 n", 0, 0, 0, 2},
        {1, {3}, "s7", 0, 2, 0, 2},
        // An empty page: nothing to select, nothing to show.
        {1, {0}, "n p s3 n", 0, 0, 0, 0},
        // Three pages (six of ten visible on page 0, page 1 empty).
        {3, {10, 0, 3}, "N", 1, 0, 0, 0},
        {3, {10, 0, 3}, "N n p s2", 1, 0, 0, 0},
        {3, {10, 0, 3}, "P", 2, 0, 0, 2},
        {3, {10, 0, 3}, "s9 N N N", 0, 0, 0, 5},
        {3, {10, 0, 3}, "s9 P", 2, 0, 0, 2},
        {3, {10, 0, 3}, "s9 P N", 0, 0, 0, 5},
        // Inactive: nothing moves.
        {3, {10, 0, 3}, "s4 i n p s0 N P", 0, 4, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, \"" + c.ops + "\"");
        // Releasing first keeps pages and selection of the previous case out of this one.
        m_Window.Release();
        Build(c.pages, c.counts);
        Apply(m_Window, c.ops);
        EXPECT_EQ(m_Window.GetCurrentPage(), c.page);
        EXPECT_EQ(m_Window.GetSelectedIndex(), c.selected);
        EXPECT_EQ(m_Window.GetFirstVisibleIndex(), c.first);
        EXPECT_EQ(m_Window.GetLastVisibleIndex(), c.last);
        // Without this, highlights drawn in earlier cases would still be in the list that Drawn
        // searches.
        m_pPainter->Forget();
        Render();
        const tListPage& page = *m_Window.GetPage(c.page);
        // The highlight needs both an active window and an entry to mark; an empty page must not
        // show a bar.
        EXPECT_EQ(Drawn(page.highlight.GetVertexBuffer()), m_Window.IsActive() && page.count != 0);
    }
}

// Index 3 is the first one past three entries. The call frees nothing, yet the new layout takes
// the selection from 2 back to 0, so callers cannot count on a failed removal leaving the
// selection as it was.
TEST_F(ListWindow, RemovingAnEntryPastTheEndRemovesNothingAndLaysThePageOutAgain)
{
    Build(1, {0});
    std::vector<CUIElement*> entries;
    for (int i = 0; i < 3; ++i) {
        entries.push_back(MakeEntry(5));
        m_Window.AddItem(entries.back(), 0);
    }
    m_Window.SetSelection(2);
    // The count is taken after the entries are in place, so any later difference comes from
    // RemoveItem alone.
    const unsigned before = CountMemoryObjects();
    m_Window.RemoveItem(0, 3);
    m_Window.RemoveItem(1, 0);  // no such page
    EXPECT_EQ(CountMemoryObjects(), before);
    EXPECT_EQ(m_Window.GetPage(0)->count, 3u);
    EXPECT_EQ(m_Window.GetSelectedIndex(), 0u);
    EXPECT_EQ(m_Window.GetSelectedItem(), entries[0]);

    // The entry has no children and is a single block, so exactly one block must go. The others
    // close up in their old order, which puts entries[2] at index 1.
    m_Window.RemoveItem(0, 1);
    EXPECT_EQ(CountMemoryObjects(), before - 1);
    const tListPage& page = *m_Window.GetPage(0);
    EXPECT_EQ(page.count, 2u);
    EXPECT_EQ(std::vector<CUIElement*>(page.items.begin(), page.items.end()),
              (std::vector<CUIElement*>{entries[0], entries[2]}));
    EXPECT_EQ(m_Window.GetLastVisibleIndex(), 1u);
}

TEST_F(ListWindow, AnEntryForAPageOutOfRangeStaysWithTheCaller)
{
    Build(2, {});
    CUIGroup* entry = MakeEntry(5);
    EXPECT_FALSE(m_Window.AddItem(entry, 2));
    EXPECT_FALSE(m_Window.AddItem(nullptr, 0));
    EXPECT_EQ(m_Window.GetPage(0)->count + m_Window.GetPage(1)->count, 0u);
    // A refused entry was not taken over, so the test has to delete it itself. Had the window
    // freed it already, this would be a second delete.
    EXPECT_NO_THROW(CMemManager::GetInstance()->DeleteObject(entry));
    // Two pages make index 2 the first invalid one. Nothing is compared afterwards: the calls only
    // have to return without touching a page that does not exist.
    m_Window.SetHighlightColor(2, 1, 0, 0, 1);
    m_Window.SetPageTab("tabArmor.tga", 2);
}

// With a single page there is nothing to switch to, so SetPageTab creates no image. With several,
// a second call for the same page keeps the existing image object, and pointers to it stay valid.
TEST_F(ListWindow, ATabCoversTheWindowAndIsDrawnOnlyWhileItsPageIsNotCurrent)
{
    Build(1, {1});
    m_Window.SetPageTab("tabArmor.tga", 0);
    EXPECT_EQ(m_Window.GetPage(0)->tab, nullptr);

    Build(3, {1, 1, 1});
    m_Window.SetPageTab("tabWeapon.tga", 1);
    const CUIImage* tab = m_Window.GetPage(1)->tab;
    ASSERT_NE(tab, nullptr);
    m_Window.SetPageTab("tabArmor.tga", 1);
    EXPECT_EQ(m_Window.GetPage(1)->tab, tab);
    EXPECT_EQ(tab->GetPos(), kLow);
    EXPECT_EQ(tab->GetMax(), kHigh);
    // The tab belongs to page 1, so it shows on pages 0 and 2. NextPage at the end of each pass
    // keeps the current page equal to p.
    const bool drawnOnPage[3] = {true, false, true};
    for (unsigned p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        m_pPainter->Forget();
        Render();
        EXPECT_EQ(Drawn(tab->GetVertexBuffer()), drawnOnPage[p]);
        m_Window.NextPage();
    }
}

// Entries are stacked from the top with a gap of 0.2: the first spans 43.5 to 38.5, the second
// 38.3 to 33.3. The bar takes the entry's position and its width less four, 23.9 - 4 = 19.9.
TEST_F(ListWindow, TheHighlightIsFourUnitsNarrowerThanItsEntry)
{
    Build(1, {3});
    m_Window.SelectNext();
    Render();
    const CUIImage& highlight = m_Window.GetPage(0)->highlight;
    // The second entry is drawn from 43.5 - 5 - 0.2 - 5 up.
    EXPECT_FLOAT_EQ(highlight.GetPos().y, 33.3f);
    EXPECT_EQ(highlight.GetPos().x, 2.8f);
    IVertexBuffer* vertices = highlight.GetVertexBuffer();
    // Corners are relative to the bar's position, in the order upper left, lower left, upper
    // right, lower right.
    const float expected[4][2] = {{0, 5}, {0, 0}, {19.9f, 5}, {19.9f, 0}};
    for (unsigned v = 0; v < 4; ++v) {
        tVector3 position;
        vertices->GetPosition(position, v);
        EXPECT_NEAR(position.x, expected[v][0], 1e-5f);
        EXPECT_NEAR(position.y, expected[v][1], 1e-5f);
    }
    const tDrawnQuad* quad = FindQuad(vertices);
    ASSERT_NE(quad, nullptr);
    EXPECT_TRUE(quad->blending);
}

// Channels are scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and so 0x7F, 0.25 gives
// 63.75 and so 0x3F. NaN has to become 0 before the conversion, because it slips through plain
// comparisons and turning it into an integer is undefined.
TEST_F(ListWindow, ColoursAreClampedBeforeTheyArePacked)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float r, g, b, a;
        uint32_t packed;  // alpha << 24 | blue << 16 | green << 8 | red
    } cases[] = {
        {1, 0, 0, 0.5f, 0x7F0000FFu},
        {0.5f, 0.25f, 1, 0, 0x00FF3F7Fu},
        {2, -1, nan, 1, 0xFF0000FFu},
        {nan, 7, -0.1f, -nan, 0x0000FF00u},
    };
    Build(2, {1});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packed);
        EXPECT_EQ(CUIImage::PackColor(c.r, c.g, c.b, c.a), c.packed);
        // Page 1 is empty and not current, which shows that the highlight exists and takes a
        // colour without any entry. All four vertices must agree, or the bar would show a
        // gradient.
        m_Window.SetHighlightColor(1, c.r, c.g, c.b, c.a);
        IVertexBuffer* vertices = m_Window.GetPage(1)->highlight.GetVertexBuffer();
        for (unsigned v = 0; v < 4; ++v)
            EXPECT_EQ(vertices->GetColor(v), c.packed);
    }
}

TEST_F(ListWindow, ThousandFramesOfDrawingAndSelectingAllocateNothing)
{
    Build(3, {10, 0, 3});
    CUIGroup* entry = MakeEntry(5);
    entry->AddChild(MakeLabel({0, 1, 0}, {20, 4, 0}, "Entry", m_Window.GetFont()));
    m_Window.AddItem(entry, 0);
    m_Window.SetPageTab("tabWeapon.tga", 1);
    // One frame is drawn before measuring, so that anything set up on first use is not counted as
    // growth.
    Render();
    const unsigned objects = CountMemoryObjects();
    const unsigned bytes = CMemManager::GetInstance()->GetTotalBytes();
    // The uneven strides mix the steps across pages of 11, 0 and 3 entries. SetSelection receives
    // 0 to 12, which goes past the last index of even the fullest page, 10.
    for (int frame = 0; frame < 1000; ++frame) {
        Render();
        m_Window.SelectNext();
        if (frame % 7 == 0)
            m_Window.SelectPrevious();
        if (frame % 53 == 0)
            m_Window.NextPage();
        if (frame % 31 == 0)
            m_Window.SetSelection(static_cast<unsigned>(frame % 13));
        m_pPainter->Forget();
    }
    EXPECT_EQ(CountMemoryObjects(), objects);
    // The byte total catches what the block count cannot, a block replaced by a larger one.
    EXPECT_EQ(CMemManager::GetInstance()->GetTotalBytes(), bytes);
}

// Three kinds of page content are set up for the release: an entry with a child, enough entries
// for a scroll bar, and a tab. The block count has to return to its start after both Release and
// the end of the window's scope.
TEST_F(ListWindow, ReleaseAndRebuildCanBeRepeatedAndFreeEverythingOnce)
{
    const unsigned before = CountMemoryObjects();
    {
        CUIListWindow window;
        window.Release();  // never set up
        ASSERT_TRUE(window.Init(kLow, kHigh, "windowBG.tga", "window.tga", "SelectedImage.bmp", "Grid.tga", 3));
        CUIGroup* entry = MakeEntry(5);
        entry->AddChild(MakeLabel({0, 1, 0}, {20, 4, 0}, "Entry", window.GetFont()));
        window.AddItem(entry, 0);
        for (int i = 0; i < 10; ++i)
            window.AddItem(MakeEntry(5), 1);
        window.SetPageTab("tabArmor.tga", 2);
        ASSERT_NE(window.GetPage(1)->scrollBar, nullptr);
        window.Release();
        // The second call must find nothing left to free.
        window.Release();
        EXPECT_EQ(CountMemoryObjects(), before);
        EXPECT_EQ(window.GetPageCount(), 0u);
        EXPECT_EQ(window.GetSelectedIndex(), 0u);
        // A released window has no page to work on, so selecting, paging and drawing must all do
        // nothing.
        window.SelectNext();
        window.NextPage();
        tMatrix4x4 m = Identity();
        window.Render(m);
        EXPECT_TRUE(window.Rebuild(kLow, kHigh, "windowBG.tga", "window.tga", "SelectedImage.bmp", "Grid.tga", 1));
        window.AddItem(MakeEntry(5), 0);
        // This time the window is still alive and holds an entry, so Rebuild has to free the old
        // pages before it makes the new ones; the final count would show any left over.
        EXPECT_TRUE(window.Rebuild(kLow, kHigh, "windowBG.tga", "window.tga", "SelectedImage.bmp", "Grid.tga", 2));
        EXPECT_EQ(window.GetPageCount(), 2u);
        window.Release();
    }
    EXPECT_EQ(CountMemoryObjects(), before);
}

// Init refuses zero pages and must leave no block behind. The later calls check that a window that
// failed to initialise can still be used like a released one.
TEST_F(ListWindow, AWindowWithoutPagesBuildsNothing)
{
    const unsigned before = CountMemoryObjects();
    EXPECT_FALSE(m_Window.Init(kLow, kHigh, "windowBG.tga", "window.tga", "SelectedImage.bmp", "Grid.tga", 0));
    EXPECT_EQ(m_Window.GetPageCount(), 0u);
    m_Window.NextPage();
    m_Window.SetSelection(3);
    Render();
    m_Window.Release();
    EXPECT_EQ(CountMemoryObjects(), before);
}

TEST_F(ListWindow, APanelDrawsBackgroundChildrenAndTheOverlayInItsTranslation)
{
    const unsigned before = CountMemoryObjects();
    CUIPanel panel;
    ASSERT_TRUE(panel.Init({0, 2, 0}, {25, 45, 0}, "windowBG.tga", "window.tga", "Grid.tga"));
    // The group takes the label over, so the panel's Release has to free it for the final count to
    // match.
    panel.GetGroup().AddChild(MakeLabel({1, 40, 0}, {24, 43, 0}, "Armor:", panel.GetFont()));
    tMatrix4x4 m = Identity();
    panel.Render(m);
    // The two quads are the background first and the overlay last, both at the panel's origin (0,
    // 2). The label's y of 40 is added to that origin and gives 42.
    ASSERT_EQ(m_pPainter->m_Quads.size(), 2u);
    for (const tDrawnQuad& quad : m_pPainter->m_Quads) {
        EXPECT_EQ(quad.x, 0.0f);
        EXPECT_EQ(quad.y, 2.0f);
    }
    EXPECT_TRUE(m_pPainter->m_Quads[1].blending);
    ASSERT_EQ(m_pPainter->m_Texts.size(), 1u);
    EXPECT_EQ(m_pPainter->m_Texts[0].text, "Armor:");
    EXPECT_EQ(m_pPainter->m_Texts[0].y, 42.0f);
    EXPECT_EQ(m[13], 0.0f);
    panel.Release();
    panel.Release();
    EXPECT_EQ(CountMemoryObjects(), before);
}

}  // namespace
