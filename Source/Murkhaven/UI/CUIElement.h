#pragma once
// The base of the 2D widget kit's elements: a rectangle in the caller's 2D space (pos
// is the lower left corner and the element's origin, max the upper right) that draws
// itself relative to the matrix its parent hands down. Parents add their own position
// to that matrix before drawing their children and take it off again afterwards, so
// offsets add up from the outermost parent to the innermost child.

#include "MathTypes.h"

#include <cstdint>

class IPainter;

class CUIElement {
public:
    CUIElement();
    virtual ~CUIElement();
    CUIElement(const CUIElement&) = delete;
    CUIElement& operator=(const CUIElement&) = delete;

    // m holds every parent's translation; an element leaves it as it found it.
    virtual void Render(IPainter* renderer, tMatrix4x4& m) = 0;
    // Frees what the element made; the element can be set up again afterwards.
    virtual void Release() = 0;

    void SetRect(const tVector3& pos, const tVector3& max);
    const tVector3& GetPos() const { return m_Pos; }
    const tVector3& GetMax() const { return m_Max; }
    float GetWidth() const { return m_Max.x - m_Pos.x; }
    float GetHeight() const { return m_Max.y - m_Pos.y; }
    uint32_t GetID() const { return m_nID; }

    // Adds pos to m's x and y translation and applies m as the view matrix; a second
    // call before EndTranslate does nothing.
    void BeginTranslate(IPainter* renderer, tMatrix4x4& m);
    // Takes pos off m again without applying it: the next matrix set, translation or
    // font End decides what the renderer uses.
    void EndTranslate(IPainter* renderer, tMatrix4x4& m);
    bool IsTranslated() const { return m_bTranslated; }

protected:
    tVector3 m_Pos;
    tVector3 m_Max;
    uint32_t m_nID;
    bool m_bTranslated;

private:
    static uint32_t s_nNextID;
};
