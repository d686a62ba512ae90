/*
 * Stacks each page's entries downwards from the top and tracks one selected entry and a visible
 * range from firstVisible to lastVisible. AddItem and RemoveItem reset both to the start of the
 * page; the selection calls move the range only when the page has a scroll bar. FillForward finds
 * the last visible entry from a given first one, FillBackward the first from a given last one.
 * DrawEntries then draws that range, moving each entry's rectangle into place just while it is
 * drawn.
 */
#include "CUIListWindow.h"

#include "IPainter.h"
#include "core/MemManager.h"

#include <iterator>

namespace {

// Room at the top of a page before the first entry, and below the last one.
const float kPageMargin = 6.5f;
// Room for the tab row of a window with several pages.
const float kTabRow = 3.5f;
// A page gains a scroll bar when its entries reach its height less this.
const float kScrollLimitMargin = 10.0f;
const float kEntryGap = 0.2f;
const float kScrollBarNarrowing = 2.0f;

float HeightOf(const CUIElement* item)
{
    // This is the height because entries rest with their lower edge at y 0; DrawEntries restores
    // that after drawing each one.
    return item->GetMax().y;
}

}  // namespace

tListPage::tListPage()
    : selected(items.end()), firstVisible(items.end()), lastVisible(items.end()), tab(nullptr), scrollBar(nullptr),
      count(0), selectedIndex(0)
{
}

CUIListWindow::CUIListWindow() : m_pPages(nullptr), m_nPageCount(0), m_nCurrentPage(0), m_bActive(true) {}

CUIListWindow::~CUIListWindow()
{
    Release();
}

bool CUIListWindow::Init(const tVector3& pos, const tVector3& max, const char* background, const char* overlay,
                         const char* highlight, const char* font, unsigned pages)
{
    Release();
    m_AlphaState.SetEnabled(true);
    m_bActive = true;
    // On failure the page count is still 0 from Release, so AddItem and the page changes refuse to
    // work.
    if (pages == 0 || !CUIWindow::Init(pos, max, background, overlay, font))
        return false;
    m_nCurrentPage = 0;
    CMemManager::GetInstance()->AllocateObjectDirect(m_pPages, static_cast<int>(pages));
    // Set after the allocation, since Release walks this many pages.
    m_nPageCount = pages;
    for (unsigned p = 0; p < pages; ++p) {
        m_pPages[p].group.SetRect(pos, max);
        m_pPages[p].highlight.Create(pos, max, highlight);
    }
    return true;
}

bool CUIListWindow::Rebuild(const tVector3& pos, const tVector3& max, const char* background, const char* overlay,
                            const char* highlight, const char* font, unsigned pages)
{
    Release();
    return Init(pos, max, background, overlay, highlight, font, pages);
}

void CUIListWindow::Release()
{
    ReleaseBase();
    CMemManager* memory = CMemManager::GetInstance();
    for (unsigned p = 0; p < m_nPageCount; ++p) {
        tListPage& page = m_pPages[p];
        // The window owns its entries. They, the bar and the tab go before the page array, which
        // holds the only pointers to them here.
        while (!page.items.empty()) {
            CUIElement* item = page.items.front();
            page.items.pop_front();
            memory->DeleteObject(item);
        }
        memory->DeleteObject(page.scrollBar);
        memory->DeleteObject(page.tab);
    }
    memory->DeleteObject(m_pPages);
    m_nPageCount = 0;
    m_nCurrentPage = 0;
}

float CUIListWindow::UsableHeight(const tListPage& page) const
{
    return page.group.GetHeight() - kPageMargin - (m_nPageCount > 1 ? kTabRow : 0.0f);
}

// The entry walked from is always shown, even when it is taller than the page.
void CUIListWindow::FillForward(tListPage& page, tListPage::tItems::iterator from) const
{
    page.lastVisible = from;
    float remaining = UsableHeight(page);
    for (auto it = from; it != page.items.end(); ++it) {
        const float h = HeightOf(*it);
        // The margin is kept free at the bottom too. On a single page 40 high, entries of 5 start
        // with 33.5 and use 5.2 each, so five fit; the sixth would leave 2.5.
        if (remaining - h < kPageMargin)
            break;
        page.lastVisible = it;
        remaining -= h + kEntryGap;
    }
}

void CUIListWindow::FillBackward(tListPage& page, tListPage::tItems::iterator from) const
{
    page.firstVisible = from;
    // The loop below reads an entry before it tests for an end, so it cannot start from end().
    if (from == page.items.end())
        return;
    float remaining = UsableHeight(page);
    for (auto it = from;; --it) {
        const float h = HeightOf(*it);
        if (remaining - h < kPageMargin)
            break;
        page.firstVisible = it;
        remaining -= h + kEntryGap;
        // Tested before the step back, because a list iterator must not go below begin().
        if (it == page.items.begin())
            break;
    }
}

// On true the window owns the item and will delete it; on false it stays with the caller. Each
// added entry also moves the page's selection and view back to the top.
bool CUIListWindow::AddItem(CUIElement* item, unsigned page)
{
    if (page >= m_nPageCount || item == nullptr)
        return false;
    tListPage& p = m_pPages[page];
    ++p.count;
    p.selectedIndex = 0;
    p.items.push_back(item);
    // A bar, once made, stays until Release, even if RemoveItem shortens the page.
    if (p.scrollBar == nullptr)
        AddScrollBarIfFull(p);
    p.firstVisible = p.items.begin();
    FillForward(p, p.firstVisible);
    p.selected = p.items.begin();
    return true;
}

void CUIListWindow::AddScrollBarIfFull(tListPage& page)
{
    // The gaps between entries are not counted. A single page 40 high has a limit of 30, so six
    // entries of 5 get a bar and five do not.
    const float limit = page.group.GetHeight() - kScrollLimitMargin - (m_nPageCount > 1 ? kTabRow : 0.0f);
    float sum = 0.0f;
    for (const CUIElement* item : page.items)
        sum += HeightOf(item);
    if (sum < limit)
        return;
    // References into the group: the bar has to be placed from the old right edge before SetRect
    // moves that edge in.
    const tVector3& pos = page.group.GetPos();
    const tVector3& max = page.group.GetMax();
    CMemManager::GetInstance()->AllocateObjectDirect(page.scrollBar, 1);
    page.scrollBar->Create({max.x - 2.25f, pos.y + 8.0f, 0}, {max.x - 0.3f, max.y - 8.0f, 0}, "ArrowUp.tga",
                           "ArrowDown.tga", "SliderBar.tga", nullptr);
    page.group.SetRect(pos, {max.x - kScrollBarNarrowing, max.y, max.z});
}

void CUIListWindow::RemoveItem(unsigned page, unsigned index)
{
    if (page >= m_nPageCount)
        return;
    tListPage& p = m_pPages[page];
    // An index past the end deletes nothing, but the selection and view still return to the top.
    for (auto it = p.items.begin(); it != p.items.end(); ++it, --index)
        if (index == 0) {
            CUIElement* item = *it;
            p.items.erase(it);
            CMemManager::GetInstance()->DeleteObject(item);
            break;
        }
    p.count = static_cast<uint32_t>(p.items.size());
    // The page's iterators may point at the erased entry, so they are reset before anything reads
    // them.
    SelectFirst(p, true);
    // Without a bar SelectFirst leaves lastVisible alone, so it is set here; an empty list has no
    // entry before end().
    if (p.scrollBar == nullptr)
        p.lastVisible = p.items.empty() ? p.items.end() : std::prev(p.items.end());
}

// The selection on the page's first entry; with scrollToTop (or a scroll bar) the
// visible window starts there too.
void CUIListWindow::SelectFirst(tListPage& page, bool scrollToTop) const
{
    if (scrollToTop || page.scrollBar != nullptr) {
        page.firstVisible = page.items.begin();
        if (page.scrollBar != nullptr)
            FillForward(page, page.firstVisible);
    }
    // On an empty page begin() equals end(), which GetSelectedItem reports as null.
    page.selected = page.items.begin();
    page.selectedIndex = 0;
}

void CUIListWindow::SetPageTab(const char* texture, unsigned page)
{
    if (m_nPageCount == 1 || page >= m_nPageCount)
        return;
    tListPage& p = m_pPages[page];
    if (p.tab == nullptr) {
        CMemManager::GetInstance()->AllocateObjectDirect(p.tab, 1);
        // The tab's picture spans the whole window rectangle, not just the tab row.
        p.tab->Create(m_Pos, m_Max, texture);
    } else {
        p.tab->SetTexture(texture);
    }
}

void CUIListWindow::SetHighlightColor(unsigned page, float r, float g, float b, float a)
{
    if (page < m_nPageCount)
        m_pPages[page].highlight.SetColor(r, g, b, a);
}

bool CUIListWindow::CanSelect() const
{
    const tListPage* page = Current();
    // The count test lets the selection calls rely on a first and a last entry being there.
    return m_bActive && page != nullptr && page->count != 0;
}

unsigned CUIListWindow::GetSelectedIndex() const
{
    const tListPage* page = Current();
    return page != nullptr ? page->selectedIndex : 0;
}

CUIElement* CUIListWindow::GetSelectedItem() const
{
    const tListPage* page = Current();
    return page != nullptr && page->selected != page->items.end() ? *page->selected : nullptr;
}

unsigned CUIListWindow::PositionOf(const tListPage& page, tListPage::tItems::const_iterator it)
{
    // Counts steps along the list, so the cost grows with the position; end() gives the number of
    // entries.
    return static_cast<unsigned>(std::distance(page.items.begin(), it));
}

unsigned CUIListWindow::GetFirstVisibleIndex() const
{
    const tListPage* page = Current();
    return page != nullptr ? PositionOf(*page, page->firstVisible) : 0;
}

unsigned CUIListWindow::GetLastVisibleIndex() const
{
    const tListPage* page = Current();
    return page != nullptr ? PositionOf(*page, page->lastVisible) : 0;
}

void CUIListWindow::SelectPrevious()
{
    if (!CanSelect())
        return;
    tListPage& p = *Current();
    if (p.selected != p.items.begin()) {
        // Stepping up from the top visible entry scrolls by one first, so the new selection is in
        // view.
        if (p.scrollBar != nullptr && p.selected == p.firstVisible) {
            --p.firstVisible;
            FillForward(p, p.firstVisible);
        }
        --p.selected;
        --p.selectedIndex;
        return;
    }
    if (p.scrollBar != nullptr && p.count >= 2) {
        // Wrapping to the last entry puts it at the bottom: with six entries and room for five,
        // the view becomes 1 to 5.
        p.lastVisible = std::prev(p.items.end());
        FillBackward(p, p.lastVisible);
    }
    p.selected = std::prev(p.items.end());
    p.selectedIndex = p.count - 1;
}

void CUIListWindow::SelectNext()
{
    if (!CanSelect())
        return;
    tListPage& p = *Current();
    if (p.selected != p.items.end()) {
        if (p.scrollBar != nullptr && p.selected == p.lastVisible) {
            ++p.lastVisible;
            // Past the last entry lastVisible is end() only for a moment; the wrap below sends the
            // page through SelectFirst, which fills the view again.
            if (p.lastVisible != p.items.end())
                FillBackward(p, p.lastVisible);
        }
        ++p.selectedIndex;
        ++p.selected;
    }
    if (p.selected == p.items.end())
        SelectFirst(p, false);
}

void CUIListWindow::SetSelection(unsigned n)
{
    if (!CanSelect())
        return;
    tListPage& p = *Current();
    p.selected = p.items.begin();
    p.selectedIndex = 0;
    // Stops on the last entry when n is too large: 9 on a page of six selects index 5.
    for (unsigned step = 0; step < n && std::next(p.selected) != p.items.end(); ++step) {
        ++p.selected;
        ++p.selectedIndex;
    }
    if (p.scrollBar == nullptr)
        return;
    // Scroll just far enough: the selection becomes the first visible entry when it lay
    // above the window, the last when it lay below.
    if (p.selectedIndex < PositionOf(p, p.firstVisible)) {
        p.firstVisible = p.selected;
        FillForward(p, p.firstVisible);
    } else if (p.selectedIndex > PositionOf(p, p.lastVisible)) {
        p.lastVisible = p.selected;
        FillBackward(p, p.lastVisible);
    }
}

void CUIListWindow::NextPage()
{
    if (!m_bActive || m_nPageCount == 0)
        return;
    m_nCurrentPage = (m_nCurrentPage + 1) % m_nPageCount;
    SelectFirst(*Current(), false);
}

void CUIListWindow::PreviousPage()
{
    if (!m_bActive || m_nPageCount == 0)
        return;
    // The page count is added before the subtraction so the unsigned value cannot wrap: from page
    // 0 of 3, (0 + 3 - 1) % 3 gives 2.
    m_nCurrentPage = (m_nCurrentPage + m_nPageCount - 1) % m_nPageCount;
    SelectFirst(*Current(), false);
}

void CUIListWindow::Render(tMatrix4x4& m)
{
    tListPage* page = Current();
    if (m_pRenderer == nullptr || page == nullptr)
        return;
    page->group.BeginTranslate(m_pRenderer, m);
    m_pRenderer->SetAlphaState(m_AlphaState, false);
    DrawBackground();
    // The tabs carry the window's position themselves, so the group's translation comes off before
    // they are drawn and would otherwise count twice.
    page->group.EndTranslate(m_pRenderer, m);
    for (unsigned p = 0; m_nPageCount > 1 && p < m_nPageCount; ++p)
        if (p != m_nCurrentPage && m_pPages[p].tab != nullptr)
            m_pPages[p].tab->Render(m_pRenderer, m);
    page->group.BeginTranslate(m_pRenderer, m);
    DrawEntries(*page, m);
    // Entries set their own view matrices and do not put the old one back, so the group's is
    // applied again for the overlay.
    m_pRenderer->SetMatrix(MATRIX_VIEW, m);
    m_pRenderer->SetAlphaState(m_AlphaState, false);
    DrawOverlay();
    page->group.EndTranslate(m_pRenderer, m);
    if (page->scrollBar != nullptr) {
        m_pRenderer->SetAlphaState(m_AlphaState, false);
        // A single entry has no range to divide: its thumb stays at the top.
        const float t = page->count > 1 ? static_cast<float>(page->selectedIndex) /
                                              static_cast<float>(page->count - 1)
                                        : 0.0f;
        page->scrollBar->SetPosition(t);
        page->scrollBar->Render(m_pRenderer, m);
    }
}

void CUIListWindow::DrawEntries(tListPage& page, tMatrix4x4& m)
{
    // The top edge of the next entry, relative to the group. On a single page 40 high the first
    // entry of 5 spans 28.5 to 33.5 and the next begins at 28.3.
    float cursor = page.group.GetHeight() - kPageMargin - (m_nPageCount > 1 ? kTabRow : 0.0f);
    for (auto it = page.firstVisible; it != page.items.end(); ++it) {
        CUIElement* item = *it;
        // Copies, because SetRect below overwrites the rectangle they are needed to restore.
        const tVector3 pos = item->GetPos(), max = item->GetMax();
        const float h = max.y;
        item->SetRect({pos.x, cursor - h, pos.z}, {max.x, cursor, max.z});
        // The bar is drawn before the entry so that it lies behind the entry's content; an
        // inactive window shows none.
        if (it == page.selected && m_bActive) {
            page.highlight.FitToRect(item->GetPos(), item->GetMax());
            m_pRenderer->SetAlphaState(m_AlphaState, false);
            page.highlight.Render(m_pRenderer, m);
        }
        item->Render(m_pRenderer, m);
        item->SetRect({pos.x, 0.0f, pos.z}, {max.x, h, max.z});
        cursor -= h + kEntryGap;
        // Tested after drawing, so the first visible entry appears even when it is also the last.
        if (it == page.lastVisible)
            break;
    }
}
