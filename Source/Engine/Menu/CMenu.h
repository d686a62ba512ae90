#pragma once
// A vertical list of text labels behind a menu page: the game adds the labels with
// their screen positions (per cent, y upward), moves the focus from its input, asks
// Confirm for the focused entry and Draws the list every frame under its own 2D
// projection. The focused label can have a colour of its own and a quad behind it.

#include "CResourceBucket.h"
#include "MathTypes.h"
#include "tColorf.h"

#include <cstdint>
#include <vector>

class IPainter;
class IIndexBuffer;
class IVertexBuffer;
class CFontResource;
class CTextureResource;

struct tMenuElement {
    // Labels longer than 63 characters are cut.
    char text[64];
    // Top-left, top-right, bottom-left, bottom-right; bottom-left is the label's position.
    tVector3 hotArea[4];
};

class CMenu {
public:
    CMenu();
    virtual ~CMenu();
    // A menu owns its elements, buffers and resources; nothing copies one.
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Loads the font; with highlight, makes the quad drawn behind the focused label.
    // Elements already added stay.
    void Create(const char* fontFile, bool wrap, bool highlight, bool coloured, float fontX, float fontY);
    void AddElement(bool focus, const char* text, float x, float y);

    // --- Focus: false and no change for an index past the end or an unknown text.
    bool SetFocus(unsigned index);
    bool SetFocus(const char* text);
    // Wrap around at the ends only when the menu was made with wrap; without a focus,
    // MoveUp focuses the first element and MoveDown the last.
    void MoveUp();
    void MoveDown();
    tMenuElement* Confirm() const { return m_pFocused; }
    void ClearSelection();
    unsigned GetSelectionIndex() const { return m_nFocusIndex; }

    // --- Elements: null (false) past the end or for an unknown text (exact match).
    tMenuElement* GetElement(unsigned index) const;
    tMenuElement* GetElement(const char* text) const;
    bool SetElement(unsigned index, const tMenuElement& element);
    unsigned GetNumElements() const { return static_cast<unsigned>(m_Elements.size()); }
    // Resizes the hot area of element by moving the sides away from corner (0 to 3).
    void ConstrainHotArea(unsigned corner, float width, float height, tMenuElement* element);

    // --- Looks
    void SetSelectedColor(float r, float g, float b, float a) { m_SelectedColor = tColorf{r, g, b, a}; }
    void SetSelectedColor(const float* rgba) { SetSelectedColor(rgba[0], rgba[1], rgba[2], rgba[3]); }
    void SetUnselectedColor(float r, float g, float b, float a) { m_UnselectedColor = tColorf{r, g, b, a}; }
    void SetUnselectedColor(const float* rgba) { SetUnselectedColor(rgba[0], rgba[1], rgba[2], rgba[3]); }
    void SetSelectedColour(float r, float g, float b, float a) { SetSelectedColor(r, g, b, a); }
    void SetSelectedColour(const float* rgba) { SetSelectedColor(rgba); }
    void SetUnselectedColour(float r, float g, float b, float a) { SetUnselectedColor(r, g, b, a); }
    void SetUnselectedColour(const float* rgba) { SetUnselectedColor(rgba); }
    const tColorf& GetSelectedColor() const { return m_SelectedColor; }
    const tColorf& GetUnselectedColor() const { return m_UnselectedColor; }
    // Repaints the quad only; the next SetFocus paints it with the stored colour again.
    void SetHighlightColour(unsigned colour);
    unsigned GetHighlightColor() const { return m_nHighlightColor; }
    unsigned GetHighlightColour() const { return m_nHighlightColor; }
    // Null removes the texture and the quad; a file turns the quad on when the menu
    // has one.
    void SetHighlightTexture(const char* file);
    bool IsHighlighted() const { return m_bHighlighted; }
    bool IsColored() const { return m_bColored; }
    bool IsColoured() const { return m_bColored; }
    float GetFontXSize() const { return m_fFontXSize; }
    float GetFontYSize() const { return m_fFontYSize; }
    float GetExtraHeight(unsigned index) const { return index < m_ExtraHeights.size() ? m_ExtraHeights[index] : 0.0f; }

    void Draw();
    void Update() {}
    // Deletes every element and clears the focus; the font stays.
    void Clear();
    void Destroy();

private:
    void MakeHighlightQuad();
    void DestroyHighlightQuad();
    void PaintHighlight(unsigned colour);
    void ReleaseHighlightTexture();

    IPainter* m_pRenderer;
    CResourceBucket m_Bucket;
    std::vector<tMenuElement*> m_Elements;
    std::vector<float> m_ExtraHeights;
    tMenuElement* m_pFocused;
    uint32_t m_nFocusIndex;
    const CFontResource* m_pFont;
    float m_fFontXSize;
    float m_fFontYSize;
    bool m_bWrap;
    CTextureResource* m_pHighlightTexture;
    IIndexBuffer* m_pHighlightIndices;
    IVertexBuffer* m_pHighlightVertices;
    bool m_bHighlighted;
    bool m_bColored;
    uint32_t m_nHighlightColor;
    tColorf m_SelectedColor;
    tColorf m_UnselectedColor;
};
