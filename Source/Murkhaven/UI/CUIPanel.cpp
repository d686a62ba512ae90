#include "CUIPanel.h"

#include "IPainter.h"

CUIPanel::CUIPanel() = default;

CUIPanel::~CUIPanel()
{
    Release();
}

void CUIPanel::Render(tMatrix4x4& m)
{
    if (m_pRenderer == nullptr)
        return;
    m_Group.BeginTranslate(m_pRenderer, m);
    DrawBackground();
    m_Group.RenderChildren(m_pRenderer, m);
    // The children's text reset the view; the overlay must lie exactly over the background.
    m_pRenderer->SetMatrix(MATRIX_VIEW, m);
    CAlphaState blending;
    blending.SetEnabled(true);
    m_pRenderer->SetAlphaState(blending, false);
    DrawOverlay();
    m_Group.EndTranslate(m_pRenderer, m);
}

void CUIPanel::ClearChildren()
{
    m_Group.ReleaseChildren();
}

void CUIPanel::Release()
{
    ReleaseBase();
    ClearChildren();
}
