/*
 * Lays out a bar from its height, in its own space with y growing upwards, and afterwards moves
 * just the thumb. Create sets the ends of the thumb's travel, so it has to run before SetPosition.
 */
#include "CUIScrollBar.h"

CUIScrollBar::CUIScrollBar() : m_fThumbTop(0.0f), m_fArrowSize(0.0f), m_fThumbBottom(0.0f), m_bHasTrack(false) {}

CUIScrollBar::~CUIScrollBar() = default;

void CUIScrollBar::Create(const tVector3& pos, const tVector3& max, const char* up, const char* down, const char* thumb,
                          const char* track)
{
    SetRect(pos, max);
    const float w = GetWidth(), h = GetHeight(), a = h * 0.0625f;
    m_UpArrow.Create({0, h - a, 0}, {w, h, 0}, up);
    m_DownArrow.Create({0, 0, 0}, {w, a, 0}, down);
    m_Thumb.Create({0, h - 2 * a, 0}, {w, h - a, 0}, thumb);
    m_bHasTrack = track != nullptr;
    if (m_bHasTrack)
        m_Track.Create({0, a, 0}, {w, h - a, 0}, track);
    m_fThumbTop = h - 2 * a;
    m_fThumbBottom = a;
    m_fArrowSize = a;
}

void CUIScrollBar::SetPosition(float t)
{
    tVector3 pos = m_Thumb.GetPos(), max = m_Thumb.GetMax();
    // With height 16 the arrows are 1 high and the thumb travels from 14 to 1: t 0.5 gives y 7.5.
    // Nothing clamps t, so the caller keeps it within 0 to 1.
    pos.y = m_fThumbTop - (m_fThumbTop - m_fThumbBottom) * t;
    max.y = pos.y + m_fArrowSize;
    m_Thumb.SetRect(pos, max);
}

void CUIScrollBar::Render(IPainter* renderer, tMatrix4x4& m)
{
    BeginTranslate(renderer, m);
    m_UpArrow.Render(renderer, m);
    m_DownArrow.Render(renderer, m);
    if (m_bHasTrack)
        m_Track.Render(renderer, m);
    m_Thumb.Render(renderer, m);
    EndTranslate(renderer, m);
}
