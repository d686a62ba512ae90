#pragma once
// A window of pages of selectable entries: the current page shows the part of its
// entries that fits (the visible window), a highlight bar over the selected entry, a
// scroll bar once the entries overflow, and the tab images of the other pages. The
// list window owns its entries (memory-manager objects), tabs and scroll bars.
//
// Entries keep pos.y 0 and max.y their height; the window stacks them from the top
// only while it draws them.

#include "CAlphaState.h"
#include "CUIImage.h"
#include "CUIScrollBar.h"
#include "CUIWindow.h"

#include <list>

struct tListPage {
    typedef std::list<CUIElement*> tItems;

    tListPage();

    tItems items;
    // The list's end when nothing is selected (an empty page).
    tItems::iterator selected;
    // The drawn part: first through last, both included.
    tItems::iterator firstVisible;
    tItems::iterator lastVisible;
    // No children: the page's rectangle and translation.
    CUIGroup group;
    CUIImage highlight;
    CUIImage* tab;
    CUIScrollBar* scrollBar;
    uint32_t count;
    uint32_t selectedIndex;
};

class CUIListWindow : public CUIWindow {
public:
    CUIListWindow();
    ~CUIListWindow() override;

    // Makes pages empty pages over the rectangle, each with a highlight image. False,
    // with nothing made, for no pages or no renderer.
    bool Init(const tVector3& pos, const tVector3& max, const char* background, const char* overlay,
              const char* highlight, const char* font, unsigned pages);
    // Release, then Init with the new arguments.
    bool Rebuild(const tVector3& pos, const tVector3& max, const char* background, const char* overlay,
                 const char* highlight, const char* font, unsigned pages);

    // Takes ownership and selects the page's first entry. False for a page out of
    // range (or a null item): the caller keeps the item.
    bool AddItem(CUIElement* item, unsigned page);
    // Deletes the index-th entry (none past the end) and lays the page out again.
    void RemoveItem(unsigned page, unsigned index);
    // Ignored on a one-page window and for a page out of range.
    void SetPageTab(const char* texture, unsigned page);
    // Components clamped to 0..1; ignored for a page out of range.
    void SetHighlightColor(unsigned page, float r, float g, float b, float a);

    // --- Selection on the current page; nothing while inactive or on an empty page.
    // The index of the selected entry; 0 on an empty page.
    unsigned GetSelectedIndex() const;
    CUIElement* GetSelectedItem() const;
    // Stops at the last entry.
    void SetSelection(unsigned n);
    void SelectPrevious();
    void SelectNext();
    // Both wrap and select the new page's first entry.
    void NextPage();
    void PreviousPage();

    unsigned GetPageCount() const { return m_nPageCount; }
    unsigned GetCurrentPage() const { return m_nCurrentPage; }
    // Null past the page count.
    const tListPage* GetPage(unsigned page) const { return page < m_nPageCount ? &m_pPages[page] : nullptr; }
    // Positions of the visible window's ends on the current page (count when none).
    unsigned GetFirstVisibleIndex() const;
    unsigned GetLastVisibleIndex() const;

    void Render(tMatrix4x4& m) override;
    void ClearChildren() override {}
    // Frees the quad, then every page's entries, scroll bar and tab, then the pages.
    void Release() override;

    // The owner may switch selection and the highlight off; Init switches them on.
    void SetActive(bool active) { m_bActive = active; }
    bool IsActive() const { return m_bActive; }

private:
    tListPage* Current() const { return m_nPageCount != 0 ? &m_pPages[m_nCurrentPage] : nullptr; }
    bool CanSelect() const;
    // The height the page's entries may fill.
    float UsableHeight(const tListPage& page) const;
    void FillForward(tListPage& page, tListPage::tItems::iterator from) const;
    void FillBackward(tListPage& page, tListPage::tItems::iterator from) const;
    void AddScrollBarIfFull(tListPage& page);
    void DrawEntries(tListPage& page, tMatrix4x4& m);
    void SelectFirst(tListPage& page, bool scrollToTop) const;
    static unsigned PositionOf(const tListPage& page, tListPage::tItems::const_iterator it);

    CAlphaState m_AlphaState;
    tListPage* m_pPages;
    uint32_t m_nPageCount;
    uint32_t m_nCurrentPage;
    bool m_bActive;
};
