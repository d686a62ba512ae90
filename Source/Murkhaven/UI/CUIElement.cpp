/*
 * Numbers each element as it is made and lets it shift a shared matrix by its position, with one
 * flag pairing a begin with its end.
 */
#include "CUIElement.h"

#include "IPainter.h"
#include "PainterTypes.h"

uint32_t CUIElement::s_nNextID = 0;

CUIElement::CUIElement() : m_nID(s_nNextID++), m_bTranslated(false) {}

CUIElement::~CUIElement() = default;

void CUIElement::SetRect(const tVector3& pos, const tVector3& max)
{
    m_Pos = pos;
    m_Max = max;
}

void CUIElement::BeginTranslate(IPainter* renderer, tMatrix4x4& m)
{
    if (m_bTranslated)
        return;
    m_bTranslated = true;
    m[12] += m_Pos.x;
    m[13] += m_Pos.y;
    if (renderer != nullptr)
        renderer->SetMatrix(MATRIX_VIEW, m);
}

void CUIElement::EndTranslate(IPainter*, tMatrix4x4& m)
{
    if (!m_bTranslated)
        return;
    m_bTranslated = false;
    // Subtracts the position held now, so SetRect must not move the element between the two calls.
    m[12] -= m_Pos.x;
    m[13] -= m_Pos.y;
}
