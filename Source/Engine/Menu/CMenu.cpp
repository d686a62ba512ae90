/*
 * Keeps a list of labels, each with a measured hot area, and draws them with an optional quad
 * behind the focused one. Create comes first, because AddElement measures each label with the font
 * and sizes it stores. SetFocus is the one place that copies a hot area into the quad, so an area
 * changed later shows there only after focusing again. Draw reads the extra height by focus index,
 * which is why m_Elements and m_ExtraHeights must grow and empty together.
 */
#include "CMenu.h"

#include "CFontResource.h"
#include "CRendererFactory.h"
#include "CTextureResource.h"
#include "IIndexBuffer.h"
#include "IPainter.h"
#include "IVertexBuffer.h"
#include "RenderStates.h"
#include "core/MemManager.h"

#include <cstring>

namespace {

const unsigned kQuadVertices = 1024;

// Source-alpha blending; the default record already passes every fragment and
// blends source alpha over one minus source alpha.
CAlphaState BlendingState()
{
    CAlphaState alpha;
    alpha.SetEnabled(true);
    return alpha;
}

// A null text gives an empty label. The length stops at 63, so a 70-character text fills indices 0
// to 62 and the terminator takes index 63.
void CopyLabel(char (&out)[64], const char* text)
{
    const size_t length = text ? strnlen(text, sizeof out - 1) : 0;
    if (length != 0)
        std::memcpy(out, text, length);
    out[length] = '\0';
}

}  // namespace

CMenu::CMenu()
    : m_pRenderer(nullptr), m_pFocused(nullptr), m_nFocusIndex(0), m_pFont(nullptr), m_fFontXSize(0.0f),
      m_fFontYSize(0.0f), m_bWrap(false), m_pHighlightTexture(nullptr), m_pHighlightIndices(nullptr),
      m_pHighlightVertices(nullptr), m_bHighlighted(false), m_bColored(false), m_nHighlightColor(0xFFFFFFFFu)
{
}

CMenu::~CMenu()
{
    Destroy();
}

void CMenu::Create(const char* fontFile, bool wrap, bool highlight, bool coloured, float fontX, float fontY)
{
    m_bWrap = wrap;
    m_bHighlighted = highlight;
    m_bColored = coloured;
    m_fFontXSize = fontX;
    m_fFontYSize = fontY;
    // Each Create resets both label colours to red and blue, so a page sets its own colours
    // afterwards. Elements that stay keep the areas measured with the earlier font and sizes.
    m_SelectedColor = tColorf{1.0f, 0.0f, 0.0f, 1.0f};
    m_UnselectedColor = tColorf{0.0f, 0.0f, 1.0f, 1.0f};
    m_pFocused = nullptr;
    m_nFocusIndex = 0;
    m_pFont = static_cast<const CFontResource*>(m_Bucket.LoadResource(fontFile, RESOURCE_FONT));
    m_pRenderer = CRendererFactory::GetInstance()->GetRenderer();
    if (highlight)
        MakeHighlightQuad();
}

void CMenu::MakeHighlightQuad()
{
    DestroyHighlightQuad();
    if (m_pRenderer == nullptr)
        return;
    m_pHighlightVertices = m_pRenderer->CreateVertexBuffer();
    m_pHighlightVertices->Create(VERTEX_POSITION | VERTEX_COLOR | VERTEX_TEXCOORD0, kQuadVertices, true);
    // The corners follow the hotArea order, with the texture's v growing downward from the top
    // edge. Positions are left to SetFocus.
    const float coords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    for (unsigned v = 0; v < 4; ++v) {
        m_pHighlightVertices->SetTexCoord(0, v, coords[v]);
        m_pHighlightVertices->SetColor(v, m_nHighlightColor);
    }
    m_pHighlightVertices->Update();
    m_pHighlightIndices = m_pRenderer->CreateIndexBuffer();
    // As a strip this gives the triangles 0-2-1 and 2-1-3, the two halves of the quad that share
    // the diagonal from bottom-left to top-right.
    const unsigned strip[4] = {0, 2, 1, 3};
    m_pHighlightIndices->Create(4, nullptr, true);
    m_pHighlightIndices->SetIndices(strip, 4);
    m_pHighlightIndices->SetCacheDirty(true);
    m_pHighlightIndices->Update();
}

void CMenu::DestroyHighlightQuad()
{
    CMemManager* memory = CMemManager::GetInstance();
    if (m_pHighlightIndices != nullptr) {
        m_pHighlightIndices->Destroy();
        memory->DeleteObject(m_pHighlightIndices);
    }
    if (m_pHighlightVertices != nullptr) {
        m_pHighlightVertices->Destroy();
        memory->DeleteObject(m_pHighlightVertices);
    }
}

void CMenu::AddElement(bool focus, const char* text, float x, float y)
{
    tMenuElement* element = nullptr;
    CMemManager::GetInstance()->AllocateObjectDirect(element, 1);
    CopyLabel(element->text, text);
    const CBitmapFont* font = m_pFont ? m_pFont->GetFont() : nullptr;
    float extra = 0.0f;
    if (font != nullptr)
        extra = font->GetArea(element->hotArea, element->text, m_fFontXSize, m_fFontYSize);
    // Pushed even without a font, as 0, so that the index of an element also fits its extra
    // height.
    m_ExtraHeights.push_back(extra);
    // The area is measured around the origin and moved to the label's place here: a bottom-left of
    // (0, 0) added at (10, 40) ends at (10, 40).
    for (tVector3& corner : element->hotArea) {
        corner.x += x;
        corner.y += y;
    }
    // The element must be in the list before it is focused, since SetFocus refuses an index equal
    // to the size.
    m_Elements.push_back(element);
    if (focus)
        SetFocus(static_cast<unsigned>(m_Elements.size() - 1));
}

bool CMenu::SetFocus(unsigned index)
{
    if (index >= m_Elements.size())
        return false;
    m_nFocusIndex = index;
    // The list holds pointers, so this one stays valid when the vector grows; it ends with the
    // element, in Clear.
    m_pFocused = m_Elements[index];
    if (m_bHighlighted && m_pHighlightVertices != nullptr) {
        for (unsigned v = 0; v < 4; ++v) {
            m_pHighlightVertices->SetPosition(v, m_pFocused->hotArea[v]);
            m_pHighlightVertices->SetColor(v, m_nHighlightColor);
        }
        m_pHighlightVertices->Update();
    }
    return true;
}

// The match is exact and case-sensitive, and the first of several equal labels wins.
bool CMenu::SetFocus(const char* text)
{
    for (size_t i = 0; text != nullptr && i < m_Elements.size(); ++i)
        if (std::strcmp(m_Elements[i]->text, text) == 0)
            return SetFocus(static_cast<unsigned>(i));
    return false;
}

void CMenu::MoveUp()
{
    if (m_Elements.empty())
        return;
    // The check for an empty list comes first because size() - 1 would wrap to a huge index.
    const unsigned last = static_cast<unsigned>(m_Elements.size() - 1);
    // The u suffix is needed: a plain 0 converts equally well to unsigned and to const char*,
    // which makes the overloaded call ambiguous.
    if (m_pFocused == nullptr)
        SetFocus(0u);
    else if (m_nFocusIndex > 0)
        SetFocus(m_nFocusIndex - 1);
    else if (m_bWrap)
        SetFocus(last);
}

void CMenu::MoveDown()
{
    if (m_Elements.empty())
        return;
    const unsigned last = static_cast<unsigned>(m_Elements.size() - 1);
    if (m_pFocused == nullptr)
        SetFocus(last);
    else if (m_nFocusIndex < last)
        SetFocus(m_nFocusIndex + 1);
    else if (m_bWrap)
        SetFocus(0u);
}

// The index goes back to 0, the same value as for a focused first element, so only a null from
// Confirm tells that nothing is focused.
void CMenu::ClearSelection()
{
    m_pFocused = nullptr;
    m_nFocusIndex = 0;
}

tMenuElement* CMenu::GetElement(unsigned index) const
{
    return index < m_Elements.size() ? m_Elements[index] : nullptr;
}

tMenuElement* CMenu::GetElement(const char* text) const
{
    for (tMenuElement* element : m_Elements)
        if (text != nullptr && std::strcmp(element->text, text) == 0)
            return element;
    return nullptr;
}

bool CMenu::SetElement(unsigned index, const tMenuElement& element)
{
    tMenuElement* target = GetElement(index);
    if (target == nullptr)
        return false;
    *target = element;
    // The copied text may fill all 64 bytes without a terminator, and strcmp and the font need
    // one.
    target->text[sizeof target->text - 1] = '\0';
    return true;
}

void CMenu::ConstrainHotArea(unsigned corner, float width, float height, tMenuElement* element)
{
    if (element == nullptr || corner > 3)
        return;
    tVector3* area = element->hotArea;
    // A width of 0 leaves the sides alone. Odd corners are the right-hand ones, so the right side
    // stays and the left moves: corner 1 with the right side at 30 and width 10 puts the left side
    // at 20.
    if (width != 0.0f) {
        if (corner % 2 == 1)
            area[0].x = area[2].x = area[1].x - width;
        else
            area[1].x = area[3].x = area[0].x + width;
    }
    if (height != 0.0f) {
        if (corner == 3)
            area[0].y = area[1].y = area[3].y + height;
        else
            area[2].y = area[3].y = area[1].y + height;
    }
}

// The vertex buffer must exist; SetHighlightColour checks that before calling.
void CMenu::PaintHighlight(unsigned colour)
{
    for (unsigned v = 0; v < 4; ++v)
        m_pHighlightVertices->SetColor(v, colour);
    m_pHighlightVertices->Update();
}

void CMenu::SetHighlightColour(unsigned colour)
{
    if (m_pHighlightVertices != nullptr)
        PaintHighlight(colour);
}

void CMenu::ReleaseHighlightTexture()
{
    if (m_pHighlightTexture != nullptr)
        static_cast<IResource*>(m_pHighlightTexture)->Release();  // the class hides Release
    m_pHighlightTexture = nullptr;
}

void CMenu::SetHighlightTexture(const char* file)
{
    ReleaseHighlightTexture();
    // Null only switches the highlight off. The quad's buffers stay and serve again when a file is
    // set later.
    if (file == nullptr) {
        m_bHighlighted = false;
        return;
    }
    // This texture comes straight from the resource manager and not through m_Bucket, so
    // ReleaseHighlightTexture has to give it back separately.
    m_pHighlightTexture = static_cast<CTextureResource*>(CResourceManager::GetInstance()->LoadResource(file, RESOURCE_TEXTURE));
    // A menu made without the quad gets one now, so the texture shows.
    if (m_pHighlightVertices == nullptr)
        MakeHighlightQuad();
    m_bHighlighted = true;
    // Focusing the same element again moves a newly made quad onto it. The flag must already be
    // set, because SetFocus skips the quad otherwise.
    if (m_pFocused != nullptr)
        SetFocus(m_nFocusIndex);
}

void CMenu::Draw()
{
    const CBitmapFont* font = m_pFont ? m_pFont->GetFont() : nullptr;
    if (m_pRenderer == nullptr || font == nullptr)
        return;
    m_pRenderer->SetAlphaState(BlendingState(), false);
    if (m_bHighlighted && m_pFocused != nullptr && m_pHighlightVertices != nullptr) {
        const float extra = m_ExtraHeights[m_nFocusIndex];
        tMatrix4x4 view = m_pRenderer->GetMatrix(MATRIX_VIEW);
        // Element 13 is the view's y translation. Lowering it by the extra height shifts the quad
        // alone; it is raised again before the text, so with an extra of 2 the labels stay 2 units
        // above where the quad's shift would put them.
        view[13] -= extra;
        m_pRenderer->SetMatrix(MATRIX_VIEW, view);
        if (m_pHighlightTexture != nullptr)
            m_pRenderer->SetTexture(0, const_cast<ITexture*>(m_pHighlightTexture->GetTexture()));
        m_pRenderer->DrawIndexedPrimitive(m_pHighlightIndices, m_pHighlightVertices, PRIMITIVE_TRIANGLE_STRIP);
        view[13] += extra;
        m_pRenderer->SetMatrix(MATRIX_VIEW, view);
    }
    // The text follows the quad so that the labels blend over it.
    font->Begin(nullptr);
    for (const tMenuElement* element : m_Elements) {
        const tColorf& colour = m_bColored && element == m_pFocused ? m_SelectedColor : m_UnselectedColor;
        font->WriteString(element->text, element->hotArea[2].x, element->hotArea[2].y, false, m_fFontXSize,
                          m_fFontYSize, colour.r, colour.g, colour.b, colour.a, 0);
    }
    font->End();
    // Sets the default alpha state, not whatever the caller had before Draw.
    m_pRenderer->SetAlphaState(CAlphaState(), false);
}

void CMenu::Clear()
{
    for (tMenuElement*& element : m_Elements)
        CMemManager::GetInstance()->DeleteObject(element);
    m_Elements.clear();
    m_ExtraHeights.clear();
    // The focus pointer still names a deleted element at this point and must be dropped with the
    // list.
    ClearSelection();
}

void CMenu::Destroy()
{
    Clear();
    ReleaseHighlightTexture();
    DestroyHighlightQuad();
    m_Bucket.Destroy();
    // The font was loaded through the bucket, so the pointer must not outlive it; while it is
    // null, Draw returns at once and AddElement measures nothing.
    m_pFont = nullptr;
}
